// Drags a sprite inside bounds: the sprite follows the pointer at the offset where it was
// grabbed, stays in front of everything while dragged and goes back to its former z place
// (behind the same neighbour) on the release.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/display/XTracker.h"
#include "framework/display/XZPlacement.h"

class XTrackedSprite;

class XAnimationTracker : public XTracker {
 public:
  // The z a dragged sprite is given: the largest 32-bit value minus 100.
  static constexpr int32_t kDragZ = 2147483547;

  // A tracker on the pane of the sprite's layer; the position may range over +/-32000.
  XAnimationTracker(XTrackedSprite* animation, const XEvent& press, bool hideCursor);
  // A drag deleted before its release (its pane went away) shows the pointer it hid.
  ~XAnimationTracker() override;

  void OnBegin(const XEvent& event) override;
  XEvent& ConvertEvent(XEvent& out, const XEvent& event) override;
  void OnMove(const XEvent& event) override;
  int OnEnd(const XEvent& event) override;
  // A sprite deleted during the drag is let go: the rest of the gesture moves nothing.
  void ForgetSprite(const XTrackedSprite* sprite) override;

  // Keeps the whole picture inside rect (rect in the layer's coordinates).
  virtual void SetBounds(const XRect& rect);
  // Pins a position to the bounds on each axis.
  virtual void Constrain(XPoint& point);
  virtual void SaveZ();
  virtual void RestoreZ();
  virtual void RaiseToFront();
  virtual void ShowCursor(bool show);

  // The allowed range of the sprite's position (right and bottom inclusive).
  const XRect& GetBounds() const { return bounds_; }
  const XPoint& GetGrabOffset() const { return grabOffset_; }
  const XZPlacement& GetSavedZ() const { return savedZ_; }
  // Null once the sprite went away.
  XTrackedSprite* GetSprite() const { return animation_; }

 protected:
  int hideCursor_;
  // The pointer is hidden by this tracker now.
  int cursorHidden_ = 0;
  XRect bounds_{-32000, -32000, 32000, 32000};
  XTrackedSprite* animation_;
  XPoint grabOffset_;
  XZPlacement savedZ_;
};
