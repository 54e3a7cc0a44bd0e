/*
 * Moves the demo's sprites and turns mouse presses into drags and module switches. The sprite
 * constructors set their depth, join the layer and then show a picture at their place. Both balls
 * keep themselves going, as every Step ends by scheduling the next. A press on the star or the
 * arrow creates a tracker, whose OnEnd logs the drop or requests the other module.
 */
#include "framework/demo/DemoSprites.h"

#include "framework/demo/DemoIds.h"
#include "framework/services/XSoundServices.h"
#include "framework/demo/DemoLog.h"
#include "framework/display/XApplication.h"

#include <cmath>
#include <numbers>
#include <string>

namespace demo {
namespace {

// Speeds count pixels per step, so this sets the pace too: 6 pixels every 20 ms is 300 a second.
constexpr LONG kStepMs = 20;
constexpr LONG kGravity = 1;  // pixels per step, per step
constexpr LONG kLeftWall = 0, kRightWall = 600;  // the ball's picture inside the grey frame

std::string Where(const XPoint& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

void RequestSwitch(LONG module, const char* how) {
  XApplication* app = GetApplication();
  // While a request is pending, further presses are dropped without a log line.
  if (app == nullptr || app->GetPendingModuleRequestCount() > 0) return;
  const char* name = module == kGallery ? "the gallery" : "the playground";
  Say(std::string(how) + ": switching to " + name);
  app->RequestModule(module);
}

BouncingBall::BouncingBall(XAnimationHost* layer, LONG x, LONG y, LONG z) {
  SetZ(z);  // before joining the layer, so it is placed among its z
  AttachToLayer(layer, 1);
  ChangeSpriteAt(kBall, x, y);
}

void BouncingBall::Step() {
  vy_ += kGravity;
  LONG x = position_.x + vx_;
  LONG y = position_.y + vy_;
  // The step is taken again from the old x, so the ball stays within the walls: from 598 at speed
  // 6, 604 is refused and it goes to 592.
  if (x < kLeftWall || x > kRightWall) {
    vx_ = -vx_;
    x = position_.x + vx_;
  }
  if (y > kFloor) {
    // Back up as fast as it came down: the ball always reaches the same height.
    y = kFloor - (y - kFloor);
    vy_ = -vy_ + kGravity;
    ++GetTally().bounces;
  }
  MoveTo(x, y);
  ScheduleIn(kStepMs);
}

CirclingBall::CirclingBall(XAnimationHost* layer, LONG cx, LONG cy, LONG radius, LONG z)
    : cx_(cx), cy_(cy), radius_(radius) {
  SetZ(z);
  AttachToLayer(layer, 1);
  // This is the point at angle 0, where angle_ starts, so the first step doesn't jump.
  ChangeSpriteAt(kBall, cx + radius, cy);
}

void CirclingBall::Step() {
  // Three degrees a step makes a turn of 120 steps, 2.4 s. Positions are worked out from the
  // centre, so rounding errors don't add up.
  angle_ = (angle_ + 3) % 360;
  const double a = angle_ * std::numbers::pi / 180.0;
  MoveTo(cx_ + LONG(std::lround(radius_ * std::cos(a))), cy_ + LONG(std::lround(radius_ * std::sin(a))));
  ScheduleIn(kStepMs);
}

DraggableStar::DraggableStar(XAnimationHost* layer, LONG x, LONG y, LONG z) {
  SetZ(z);
  AttachToLayer(layer, 1);
  ChangeSpriteAt(kStar, x, y);
}

int DraggableStar::OnMouseDown(const XEvent& event) {
  auto* tracker = new StarTracker(this, event, false);
  tracker->SetBounds(XRect(0, 0, 640, 480));
  // Counts presses, even if the star is never moved.
  ++GetTally().drags;
  Say("the star is picked up at " + Where(GetPosition()));
  return 1;
}

int StarTracker::OnEnd(const XEvent& event) {
  const int r = XAnimationTracker::OnEnd(event);
  Say("the star is dropped at " + Where(animation_->GetPosition()));
  return r;
}

SwitchButton::SwitchButton(XAnimationHost* layer, LONG x, LONG y, LONG target) : target_(target) {
  SetZ(1000);  // in front of everything but a dragged star
  AttachToLayer(layer, 1);
  ChangeSpriteAt(kArrow, x, y);
}

int SwitchButton::OnMouseDown(const XEvent&) {
  PlayPooledSound(kClick);  // the click of a press, as the program's buttons make it
  new SwitchButtonTracker(this);
  return 1;
}

SwitchButtonTracker::SwitchButtonTracker(SwitchButton* button)
    : XAnimationButtonTracker(button, kArrow, kBadgePcx), button_(button) {}

int SwitchButtonTracker::OnEnd(const XEvent& event) {
  // Read before the base class ends the tracking, so the choice rests on the state at release.
  const bool pressed = IsPressed() != 0;
  const int r = XAnimationButtonTracker::OnEnd(event);
  if (pressed) {
    ++GetTally().buttonPresses;
    RequestSwitch(button_->GetTarget(), "the arrow button");
  }
  return r;
}

Parade::Parade(XAnimationHost* layer, LONG x, LONG y) : XSequenceAnimation(layer, 4) {
  MoveTo(x, y);
  QueueSequence('ANIM', kParade, 1);
}

void Parade::OnStateChange(int code) {
  // Other codes are ignored; queueing on each end keeps the parade running.
  if (code == kSequenceEnded) {
    ++GetTally().paradesPlayed;
    QueueSequence('ANIM', kParade, 0);
  }
}

}  // namespace demo
