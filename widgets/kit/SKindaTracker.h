// The hot-rectangle trackers of the activity pane. An SKindaTracker follows the pointer inside
// one hot rectangle while the pointer is there (the activity makes it when the pointer enters
// the rectangle, and the pane deletes it when the pointer leaves); a press inside the rectangle
// makes an SRealTracker, the mouse tracker of that gesture, which hands the gesture on to it.
// Every event a hot tracker gets has its point in the rectangle's coordinates.
#pragma once
#include "framework/core/XRect.h"
#include "framework/display/XEvent.h"
#include "framework/display/XTracker.h"

class SKindaPane;
class SRealTracker;

class SKindaTracker {
 public:
  // Becomes the current hot tracker (one current before is replaced, not deleted).
  SKindaTracker(const XRect& rect, SKindaPane* pane);
  // No longer the current hot tracker. A press tracker of its own that is still the current
  // mouse tracker is deleted with it (unless its release is being handled, after which the
  // tracking protocol deletes it); no other mouse tracker is touched.
  virtual ~SKindaTracker();
  SKindaTracker(const SKindaTracker&) = delete;
  SKindaTracker& operator=(const SKindaTracker&) = delete;

  // The gesture of a press in the rectangle: the pane's TrackBegin, TrackMove and TrackEnd with
  // the press tracker.
  virtual void Begin(const XEvent& event);
  virtual void Drag(const XEvent& event);
  virtual void End(const XEvent& event);
  // The pointer entered, moved in, left the rectangle: the pane's OnHotTrackerEnter, Move and
  // Leave with this tracker.
  virtual void Enter(const XEvent& event);
  virtual void Move(const XEvent& event);
  virtual void Leave(const XEvent& event);

  const XRect& GetRect() const { return rect_; }
  SKindaPane* GetPane() const { return pane_; }
  SRealTracker* GetPressTracker() const { return pressTracker_; }
  bool IsInside() const { return inside_ != 0; }
  const XEvent& GetFirst() const { return first_; }
  const XEvent& GetPrevious() const { return previous_; }
  const XEvent& GetCurrent() const { return current_; }
  // The event with its point moved into the rectangle's coordinates.
  XEvent ToRect(const XEvent& event) const;

 private:
  friend class SKindaPane;
  friend class SRealTracker;

  XRect rect_;
  XEvent first_;
  XEvent previous_;
  XEvent current_;
  SKindaPane* pane_;
  SRealTracker* pressTracker_ = nullptr;
  int inside_ = 0;
};

// The mouse tracker of a press in a hot rectangle: its begin, moves and end go, with the point
// in the rectangle's coordinates, to the hot tracker's Begin, Drag and End.
class SRealTracker : public XTracker {
 public:
  explicit SRealTracker(SKindaTracker* hot);
  // Its hot tracker forgets it.
  ~SRealTracker() override;

  void OnBegin(const XEvent& event) override;
  void OnMove(const XEvent& event) override;
  int OnEnd(const XEvent& event) override;

  SKindaTracker* GetHotTracker() const { return hot_; }
  // Its release is being handled: the pane's MouseUp deletes it afterwards.
  bool IsEnding() const { return ending_; }

 private:
  friend class SKindaTracker;
  SKindaTracker* hot_;
  bool ending_ = false;
};

// The current hot-rectangle tracker, or null. The framework owns it while it is current; its
// maker may still delete it first.
SKindaTracker* GetCurrentHotTracker();
// Deletes the current hot tracker (nothing without one).
void DeleteCurrentHotTracker();
