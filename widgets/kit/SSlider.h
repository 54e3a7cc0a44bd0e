// A horizontal slider of two sprites: the track, and a thumb that moves along it. An integer
// range maps onto the thumb's offset at a fixed number of pixels per unit; a press on the track
// makes the thumb jump there and snap to the nearest value, and the thumb can be dragged.
// Subclasses hear of changes through OnValueChanged and OnThumbMoved (the movie maker's
// timeline is one).
//
// The values a press, a drag or a release give are kept inside the range, also where half a
// unit past the last value's offset would round to max + 1; SetValue stores what it is given.
// A range of one value (or a track too short for the thumb and its margins) has no pixels per
// unit: the thumb stays at its home and every press gives the range's min.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/display/XTracker.h"

#include <memory>

class SSlider;
class XWindow;

// The thumb: a press on it starts the slider's drag. It tells its slider when it goes first
// (its layer deleting it), so the slider never deletes it twice.
class SSliderThumb : public XSpriteAnimation {
 public:
  SSliderThumb(XAnimationHost* layer, SSlider* slider);
  ~SSliderThumb() override;
  int OnMouseDown(const XEvent& event) override;
  void ForgetSlider() { slider_ = nullptr; }

 private:
  SSlider* slider_;
};

class SSlider : public XSpriteAnimation {
 public:
  // The track at `position`, the thumb on the same layer at home = position + thumbOffset;
  // thumbOffset.x is the margin kept free at each end of the track.
  SSlider(XAnimationHost* layer, const XPoint& position, LONG trackSprite, LONG thumbSprite, const XPoint& thumbOffset);
  // Deletes the thumb unless its layer did first.
  ~SSlider() override;

  // Nothing when both ends are the present ones; else stores them, works out the pixels per
  // unit, pulls a value outside the new range to its nearer end (OnValueChanged) and places
  // the thumb.
  void SetRange(LONG min, LONG max);
  // Nothing for the present value; else stores it (not clamped), pins the thumb into the track
  // and calls OnValueChanged.
  void SetValue(LONG value);

  // A press on the track: the thumb centred under the pointer, the value it points at, the
  // thumb snapped to that value. Answers 1; starts no drag.
  int OnMouseDown(const XEvent& event) override;
  // The thumb is damaged with the track.
  void Invalidate(int ownOnly) override;

  // Starts the drag of the thumb on the slider's pane. Answers 1.
  virtual int StartDrag();
  virtual void OnValueChanged(LONG value);
  virtual void OnThumbMoved();

  // One step of a drag or its release, with the point in the pane's coordinates: the thumb
  // centred under it, the value updated; on the release the thumb snaps to the value.
  void DragTo(LONG x, bool release);

  LONG GetValue() const { return value_; }
  LONG GetMin() const { return min_; }
  LONG GetMax() const { return max_; }
  float GetPixelsPerUnit() const { return pixelsPerUnit_; }
  LONG GetMargin() const { return margin_; }
  const XPoint& GetHome() const { return home_; }
  // Null once the thumb's layer deleted it.
  SSliderThumb* GetThumb() const { return thumb_.get(); }
  // The thumb's offset from home.
  LONG GetThumbOffset() const;

  // The offset of a value (0 at min, the track's width at max) and an offset pinned into
  // 0 .. the largest thumb offset.
  LONG ThumbOffsetOf(LONG value) const;
  LONG ClampOffset(LONG offset) const;
  // The value the thumb at x (pane coordinates) points at, half a unit rounding up, kept in
  // the range.
  LONG ValueAt(LONG thumbX) const;

 private:
  friend class SSliderThumb;
  LONG TrackWidth() const { return GetSize().cx; }
  LONG ThumbWidth() const;
  LONG Limit() const { return TrackWidth() - ThumbWidth() - margin_; }
  void PlaceThumbAtOffset(LONG offset);
  // The thumb centred under the pointer's x; the value it gives, OnValueChanged when it changed.
  void FollowPointer(LONG x);
  void SnapThumb();

  std::unique_ptr<SSliderThumb> thumb_;  // owned by its layer too, which may delete it first
  LONG trackSprite_;
  LONG thumbSprite_;
  XPoint home_;
  LONG margin_;
  LONG marginY_;
  LONG value_ = 0;
  LONG min_ = 0;
  LONG max_ = 0;
  float pixelsPerUnit_ = 0.0f;
};

// The drag of a slider's thumb, every move reported.
class SSliderTracker : public XTracker {
 public:
  explicit SSliderTracker(SSlider* slider);
  void OnMove(const XEvent& event) override;
  int OnEnd(const XEvent& event) override;
  // The slider is going away: the rest of the gesture does nothing.
  void ForgetSlider(const SSlider* slider);

 private:
  SSlider* slider_;
};

// The pointer's position in the client coordinates of a window (the current module's when
// none is given); screen coordinates when there is no window.
XPoint GetCursorClientPos(XWindow* window = nullptr);
