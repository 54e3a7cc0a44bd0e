/*
 * Turns a press on a button into posted commands, in two ways. The plain tracker posts from OnEnd,
 * depending on where the release falls. The repeating one posts from OnBegin, OnMove and its
 * timer's Fire, so its OnEnd only stops the timer and restores the picture. Both go through
 * PostCommandOf, and pressed_ decides whether the repeats run.
 */
#include "widgets/kit/SButtonTracker.h"

#include "framework/display/XPostedCallback.h"
#include "widgets/kit/SButtonBase.h"

// --- SButtonTracker ---

SButtonTracker::SButtonTracker(SButtonBase& button)
    : XAnimationButtonTracker(&button, button.GetUpSprite(), button.GetDownSprite()) {}

SButtonBase* SButtonTracker::GetButton() const { return dynamic_cast<SButtonBase*>(animation_); }

void SButtonTracker::PostCommandOf(SButtonBase& button) {
  // Read before the target check, so a toggle flips even when there is no target; an id of 0 posts
  // nothing.
  const LONG id = button.GetCommand();
  if (button.GetTarget() != nullptr && id != 0) PostCommand(button.GetTarget(), id);
}

void SButtonTracker::RestoreButton() {
  if (SButtonBase* button = GetButton()) button->ShowCurrent();
  UpdatePane();
}

int SButtonTracker::OnEnd(const XEvent& event) {
  SButtonBase* button = GetButton();
  if (button == nullptr) return 1;
  if (IsInside(event.where) != 0) PostCommandOf(*button);
  RestoreButton();
  return 1;
}

// --- SRepeatButtonTracker ---

SRepeatButtonTracker::SRepeatButtonTracker(SButtonBase& button) : SButtonTracker(button) {
  Init(nullptr, kFirstDelayMs);
}

void SRepeatButtonTracker::OnBegin(const XEvent& event) {
  SButtonBase* button = GetButton();
  if (button != nullptr && IsInside(event.where) != 0) PostCommandOf(*button);
  SButtonTracker::OnBegin(event);
  if (pressed_ == 0) Suspend();
}

void SRepeatButtonTracker::OnMove(const XEvent& event) {
  const int wasInside = pressed_;
  SButtonTracker::OnMove(event);
  if (pressed_ == wasInside) return;
  if (pressed_ == 0) {
    Suspend();
    return;
  }
  StampLastFire();
  // The pointer may have left before the first delay ran out, with fires_ still 0, so the short
  // interval is set here as well as in Fire.
  SetInterval(kRepeatMs);
  Resume();
  if (SButtonBase* button = GetButton()) PostCommandOf(*button);
}

int SRepeatButtonTracker::OnEnd(const XEvent&) {
  Suspend();
  RestoreButton();
  return 1;
}

void SRepeatButtonTracker::Fire() {
  if (++fires_ == 1) SetInterval(kRepeatMs);
  if (pressed_ == 0) return;
  if (SButtonBase* button = GetButton()) PostCommandOf(*button);
}
