// Follows the pointer inside a hot rectangle of an activity pane with the program-drawn
// pointer: entering the rectangle hides the system pointer (when the cursor hides it) and shows
// the program's, every move puts the cursor's hot spot under the pointer, and leaving stands
// the system pointer in for it again (the image is kept and comes back on the next entry).
//
// Limits, worked out when tracking starts: mode 1 the hot rectangle, mode 2 the hot rectangle
// shrunk so that the whole image stays inside it, any other mode the default limits. The hot
// spot is kept inside them (both ends included).
#pragma once
#include "framework/core/XRect.h"
#include "widgets/kit/SKindaTracker.h"

class SCursor;

class SCursorTracker : public SKindaTracker {
 public:
  static constexpr XRect kDefaultLimits{-32000, -32000, 32000, 32000};
  static constexpr int kNoLimits = 0, kHotRectLimits = 1, kWholeImageLimits = 2;

  SCursorTracker(const XRect& hotRect, SKindaPane* pane, int limitsMode);

  // A press: the limits are worked out; nothing goes to the pane.
  void Begin(const XEvent& event) override;
  void Drag(const XEvent& event) override;
  void End(const XEvent& event) override;
  // The program pointer replaces the system pointer.
  void Enter(const XEvent& event) override;
  // The hot spot goes under the event's point.
  void Move(const XEvent& event) override;
  // The system pointer stands in for the program pointer.
  void Leave(const XEvent& event) override;

  // The cursor this tracker moves (null: none).
  virtual SCursor* GetCursor() = 0;
  // Puts the cursor at the pointer's present position in the window's client coordinates and
  // answers that position.
  virtual XPoint ConvertPoint();

  void ComputeLimits();
  const XRect& GetLimits() const { return limits_; }
  int GetLimitsMode() const { return limitsMode_; }

 protected:
  void ShowProgramPointer();
  void ShowSystemPointer();
  // A point in the rectangle's coordinates as a hot-spot place in the pane, kept in the limits.
  XPoint ToPane(const XPoint& rectPoint) const;

 private:
  int limitsMode_;
  XRect limits_ = kDefaultLimits;
};
