#include "framework/display/XAnimationCheckboxTracker.h"

#include "framework/display/XBasicPane.h"
#include "framework/display/XTimerMgr.h"
#include "framework/display/XTrackedSprite.h"
#include "platform/base/Exceptions.h"

XAnimationCheckboxTracker::XAnimationCheckboxTracker(XTrackedSprite* animation, LONG upImage, LONG downImage)
    : XTracker(animation->GetLayerPane(), false), animation_(animation), upImage_(upImage), downImage_(downImage) {}

void XAnimationCheckboxTracker::OnBegin(const XEvent& event) {
  pressed_ = IsInside(event.where);
  ShowPressed(pressed_);
  UpdatePane();
  BusyWait(kPressedWaitMs);
}

// A sprite on no layer has no pane to convert the events: they are taken as they come.
XEvent& XAnimationCheckboxTracker::ConvertEvent(XEvent& out, const XEvent& event) {
  if (GetPane() == nullptr) return XBaseTracker::ConvertEvent(out, event);
  return XTracker::ConvertEvent(out, event);
}

void XAnimationCheckboxTracker::OnMove(const XEvent& event) {
  const int inside = IsInside(event.where);
  if (inside != pressed_) {
    pressed_ = inside;
    ShowPressed(pressed_);
  }
}

int XAnimationCheckboxTracker::OnEnd(const XEvent& event) {
  if (GetPane() == nullptr) return 1;
  return XTracker::OnEnd(event);
}

void XAnimationCheckboxTracker::ForgetSprite(const XTrackedSprite* sprite) {
  if (sprite == animation_) animation_ = nullptr;
}

int XAnimationCheckboxTracker::IsInside(const XPoint& point) {
  if (animation_ == nullptr || !animation_->IsOnLayer()) return 0;
  if (pressed_ == 0) return animation_->IsFrontMostAt(point) ? 1 : 0;
  // The down face shows; the outline that counts is the up face's, whether the down face is
  // larger or smaller, so the up face is put in without damage for the test.
  int inside = 0;
  try {
    animation_->SwapImage(upImage_);
    inside = animation_->IsFrontMostAt(point) ? 1 : 0;
    animation_->SwapImage(downImage_);
  } catch (const CException&) {
    try {
      animation_->SwapImage(downImage_);
    } catch (const CException&) {
    }
    return 0;
  }
  return inside;
}

void XAnimationCheckboxTracker::ShowPressed(int pressed) {
  if (animation_ != nullptr) animation_->ChangeSprite(pressed != 0 ? downImage_ : upImage_);
}

void XAnimationCheckboxTracker::UpdatePane() {
  if (XBasicPane* pane = GetPane()) pane->UpdateNow();
}
