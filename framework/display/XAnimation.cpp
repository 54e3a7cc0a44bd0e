/*
 * Holds an animation's schedule, its link to a layer and its damage, while drawing, moving and
 * bounds are empty here for subclasses to fill. Step does not touch the due time, so a subclass
 * has to schedule its next step or stop, or it stays due.
 */
#include "framework/display/XAnimation.h"

#include "framework/display/XAnimationTime.h"
#include "platform/base/Clock.h"

XAnimation::XAnimation(XAnimationHost* layer) : layer_(layer) {
  if (layer_) {
    // Runs before any subclass constructor and with z still 0, so the animation enters the list
    // among those of z 0.
    layer_->Add(this);
    owned_ = 1;
  }
}

XAnimation::~XAnimation() {
  if (layer_) layer_->Remove(this);
}

void XAnimation::OnStateChange(int) {}

bool XAnimation::IsDue() {
  // Due once the clock has passed the due time, told by the difference so that the clock's
  // passing 2^31 (or wrapping) freezes nothing.
  return dueTime_ != kStopped && platform::TimeDiff(timeGetTime(), static_cast<DWORD>(dueTime_)) > 0;
}

void XAnimation::Step() {}

void XAnimation::Start() {
  if (dueTime_ != kStopped) return;
  SetDueTime(AnimationNow());
  OnStateChange(-2);
}

void XAnimation::Stop() {
  SetDueTime(kStopped);
  OnStateChange(-3);
}

void XAnimation::SetDueTime(LONG time) { dueTime_ = time; }

LONG XAnimation::ScheduleIn(LONG ms) {
  // Written directly, so a subclass's SetDueTime does not see this change.
  dueTime_ = AnimationTime(timeGetTime() + static_cast<DWORD>(ms));
  return dueTime_;
}

void XAnimation::Draw(XDrawer&, const XRect&) {}

void XAnimation::Invalidate(int ownOnly) {
  if (layer_) DamageBounds(*layer_, GetBounds(), ownOnly);
}

void XAnimation::SetScale(XFixed scaleX, XFixed scaleY) {
  if (scaleX == scaleX_ && scaleY == scaleY_) return;
  Invalidate(0);
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  Invalidate(0);
}

void XAnimation::MoveBy(LONG, LONG) {}

void XAnimation::MoveTo(LONG, LONG) {}

XRect XAnimation::GetBounds() { return kEmptyRect; }

void XAnimation::SetZ(LONG z) {
  if (z == z_) return;
  z_ = z;
  // Resort reads the new value through GetZ, so z_ must be set before.
  if (layer_) layer_->Resort(this);
  Invalidate(1);
}

bool XAnimation::HitTest(LONG x, LONG y) { return GetBounds().Contains(XPoint(x, y)); }

int XAnimation::OnMouseDown(const XEvent&) { return 0; }

void XAnimation::AttachToLayer(XAnimationHost* layer, int owned) {
  // On the same layer nothing happens, and the owned argument is not applied either.
  if (layer == layer_) return;
  if (layer_) layer_->Remove(this);
  layer_ = layer;
  if (layer_) {
    layer_->Add(this);
    SetOwned(owned);
  } else {
    SetOwned(0);
  }
}

void XAnimation::OnZOrderChanged(XAnimation*) {}

void XAnimation::SetOwned(int owned) { owned_ = owned; }
