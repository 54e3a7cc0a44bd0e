// The pointer as a speed control: a track rectangle of the pane split into 3 by 3 zones. While
// the pointer is inside, it is kept in the rectangle and drawn by the program with the zone's
// picture, and every move becomes a horizontal and a vertical speed, interpolated across the
// zone, which the subclass applies in Move. The Plaza's and the maze's pointer controllers
// derive from it.
//
// Zone k = 3 x column + row: columns left, middle, right; rows top, middle, bottom. The left and
// right columns are a share `a` of the width each, the middle row `b` and the bottom row `c` of
// the height. A point on a border belongs to the zone before it. A zone of no width or height
// gives the fraction 0 across it.
//
// The Plaza's and the maze's controllers know the calls by other names: SetPointing for
// SetEnabled, OnButtonDown and OnButtonUp for SetPaused, OnTrackEnter with a point for
// OnTrackBegin.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/display/XSprite.h"
#include "widgets/kit/SCursor.h"
#include "widgets/kit/SCursorTracker.h"

#include <array>
#include <memory>
#include <vector>

class SCheese;
class SKindaPane;
class XAnimationHost;

struct SCheeseZone {
  LONG speedXLeft = 0;    // 16.16 horizontal speed at the zone's left edge
  LONG speedXRight = 0;   // ... at its right edge
  LONG speedYBottom = 0;  // 16.16 vertical speed at its bottom edge
  LONG speedYTop = 0;     // ... at its top edge
  LONG idleImage = 0;     // pointer picture while disabled
  LONG activeImage = 0;   // pointer picture while enabled
  LONG anchor = 0;        // the pointer's hot-spot code
};

// The hot-rectangle tracker of the track rectangle: the pointer is confined to the rectangle
// during a press, and every move reaches the controller.
class SCheeseTracker : public SCursorTracker {
 public:
  SCheeseTracker(const XRect& track, SKindaPane* pane, SCheese* cheese);
  // The controller forgets it; the confinement ends.
  ~SCheeseTracker() override;

  void Begin(const XEvent& event) override;
  void Move(const XEvent& event) override;
  void End(const XEvent& event) override;
  void Enter(const XEvent& event) override;
  SCursor* GetCursor() override;
  // The pointer's present place relative to the track rectangle (the cursor moved there).
  XPoint ConvertPoint() override;

 private:
  void Confine(bool on);
  SCheese* cheese_;
};

class SCheese : private SCursorHolder {
 public:
  static constexpr int kZones = 9;
  // Move's directions.
  static constexpr int kLeft = 2, kRight = 3, kUp = 0, kDown = 1;

  SCheese();
  // Ends the pictures' use, frees the pointer, deletes the cursor and the tracker.
  virtual ~SCheese();
  SCheese(const SCheese&) = delete;
  SCheese& operator=(const SCheese&) = delete;

  // A new program pointer on the layer (hiding the system pointer) and the pane it drives.
  void SetPane(SKindaPane* pane, XAnimationHost* layer);
  void SetZoneFractions(float a, float b, float c, bool recompute);
  void SetTrackRect(const XRect& rect, bool recompute);
  // Holds every pointer picture (idle, active, then the extra images) in use, so the cache
  // never purges them while the controller lives.
  void BuildZoneSprites();
  void StartTracking();
  virtual void StopTracking();
  // Clearing the pause applies the last pointer position at once.
  virtual void SetPaused(int paused);
  virtual void SetEnabled(int enabled);
  virtual void OnTrackBegin(const XEvent& event);
  virtual void OnTrackEnter();
  virtual void OnTrackLeave();
  virtual void OnCursorMove(LONG x, LONG y);
  // The hot tracker of the track rectangle, held by the controller (and by its pane while it
  // is the current hot tracker: whichever deletes it first, the other lets go).
  virtual std::unique_ptr<SCheeseTracker> MakeTracker();
  // The subclass applies the speeds: directions kRight or kLeft, kUp or kDown, magnitudes in
  // 16.16. Nothing here.
  virtual void Move(int horizontal, int vertical, LONG speedX, LONG speedY);
  // While tracking, the next picture of the extra images with that hot-spot code.
  void NextCursorFrame(int anchor);

  // The zone and the 16.16 fractions across it of a point relative to the rectangle.
  struct ZoneHit {
    int zone;
    LONG fx;
    LONG fy;
  };
  ZoneHit FindZone(const XPoint& point) const;

  SCheeseZone& Zone(int k) { return zones_[std::size_t(k)]; }
  std::vector<LONG>& ExtraImages() { return extraImages_; }
  LONG GetLeftBorder() const { return leftBorder_; }
  LONG GetRightBorder() const { return rightBorder_; }
  LONG GetTopBorder() const { return topBorder_; }
  LONG GetBottomBorder() const { return bottomBorder_; }
  const XRect& GetTrackRect() const { return track_; }
  const XPoint& GetPointer() const { return pointer_; }
  int IsPaused() const { return paused_; }
  int IsEnabled() const { return enabled_; }
  SCursor* GetCursor() const { return cursor_.get(); }
  SKindaPane* GetPane() const { return pane_; }
  SCheeseTracker* GetTracker() const { return tracker_.get(); }
  std::size_t GetImageCount() const { return images_.size(); }

 private:
  friend class SCheeseTracker;
  void ComputeBorders();
  void UpdateZone();
  void ReleaseImages();
  void OnCursorDeleted(SCursor* cursor) override;
  void DeleteCursor();

  std::array<SCheeseZone, kZones> zones_{};
  float a_ = 0.0f, b_ = 0.0f, c_ = 0.0f;
  std::vector<std::unique_ptr<XSprite>> images_;
  std::vector<LONG> extraImages_;
  std::size_t frameIndex_ = 0;
  int paused_ = 0;
  int enabled_ = 0;
  XPoint pointer_{0, 0};
  XRect track_{0, 0, 0, 0};
  LONG width_ = 0, height_ = 0;
  LONG leftBorder_ = 0, rightBorder_ = 0, bottomBorder_ = 0, topBorder_ = 0;
  SKindaPane* pane_ = nullptr;
  std::unique_ptr<SCursor> cursor_;  // owned by its layer too, which may delete it first
  std::unique_ptr<SCheeseTracker> tracker_;
};
