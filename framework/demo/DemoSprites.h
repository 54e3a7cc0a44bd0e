// The moving and pressable things of the framework demo, each an animation on a module's
// animation layer: a ball that bounces under gravity, a ball that circles, a star that the
// mouse drags (XAnimationTracker), an arrow push button (XAnimationButtonTracker) that asks
// for another module, and the parade sequence played over and over.
#pragma once
#include "framework/display/XAnimationButtonTracker.h"
#include "framework/display/XAnimationTracker.h"
#include "framework/display/XSequenceAnimation.h"
#include "framework/display/XSpriteAnimation.h"

namespace demo {

// Bounces between the walls and on the floor, losing nothing: a step every 20 ms.
class BouncingBall : public XSpriteAnimation {
 public:
  BouncingBall(XAnimationHost* layer, LONG x, LONG y, LONG z);
  void Step() override;

 private:
  LONG vx_ = 6;
  LONG vy_ = 0;
};

// Goes round a circle, a degree of arc every 20 ms per step.
class CirclingBall : public XSpriteAnimation {
 public:
  CirclingBall(XAnimationHost* layer, LONG cx, LONG cy, LONG radius, LONG z);
  void Step() override;

 private:
  LONG cx_, cy_, radius_;
  int angle_ = 0;
};

// Follows the mouse while held, inside the screen; says where it was dropped.
class DraggableStar : public XSpriteAnimation {
 public:
  DraggableStar(XAnimationHost* layer, LONG x, LONG y, LONG z);
  int OnMouseDown(const XEvent& event) override;
};

class StarTracker : public XAnimationTracker {
 public:
  using XAnimationTracker::XAnimationTracker;
  int OnEnd(const XEvent& event) override;
};

// The arrow button: the badge shows while it is held; let go on it, it asks for `target`.
class SwitchButton : public XSpriteAnimation {
 public:
  SwitchButton(XAnimationHost* layer, LONG x, LONG y, LONG target);
  int OnMouseDown(const XEvent& event) override;
  LONG GetTarget() const { return target_; }

 private:
  LONG target_;
};

class SwitchButtonTracker : public XAnimationButtonTracker {
 public:
  SwitchButtonTracker(SwitchButton* button);
  int OnEnd(const XEvent& event) override;

 private:
  SwitchButton* button_;
};

// The parade sequence, queued again each time it ends.
class Parade : public XSequenceAnimation {
 public:
  Parade(XAnimationHost* layer, LONG x, LONG y);
  void OnStateChange(int code) override;
};

// Asks the application for the module, unless a switch is already on its way.
void RequestSwitch(LONG module, const char* how);

}  // namespace demo
