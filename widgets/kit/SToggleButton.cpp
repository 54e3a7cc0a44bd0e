/*
 * A button with two states, each with its own command, sprites and click sound. Toggle only flips
 * state_ and answers the command of the new state, leaving drawing and posting to its caller;
 * ToggleAndNotify does all three.
 */
#include "widgets/kit/SToggleButton.h"

#include "framework/display/XPostedCallback.h"
#include "widgets/kit/SButtonTracker.h"

SToggleButton::SToggleButton(const SToggleSpec& spec, XCmdTarget* target, XAnimationHost* layer)
    : SButtonBase(target, layer),
      onCommand_(spec.onCommand),
      offCommand_(spec.offCommand),
      onUpSprite_(spec.onUpSprite),
      offUpSprite_(spec.offUpSprite),
      offDownSprite_(spec.offDownSprite),
      onDownSprite_(spec.onDownSprite) {
  SetDisabledSprite(spec.disabledSprite);
  ChangeSpriteAt(GetUpSprite(), spec.x, spec.y);
  UpdateOtherSprite();
}

SToggleButton::SToggleButton(LONG onCommand, LONG offCommand, LONG x, LONG y, LONG disabledSprite, XCmdTarget* target,
                             XAnimationHost* layer)
    : SButtonBase(target, layer), onCommand_(onCommand), offCommand_(offCommand) {
  SetDisabledSprite(disabledSprite);
  ChangeSpriteAt(0, x, y);
}

void SToggleButton::StartTracking(const XEvent&) { new SButtonTracker(*this); }

int SToggleButton::OnMouseDown(const XEvent& event) {
  // Chosen before the press can flip the state, so a button that is on gets onClickSound_. If just
  // one of the sounds is set, the other state sets 0.
  if (offClickSound_ != 0 || onClickSound_ != 0) SetClickSound(state_ != 0 ? onClickSound_ : offClickSound_);
  return SButtonBase::OnMouseDown(event);
}

LONG SToggleButton::Toggle() {
  const bool wasOff = state_ == 0;
  state_ = wasOff ? 1 : 0;
  return wasOff ? onCommand_ : offCommand_;
}

void SToggleButton::ToggleAndNotify() {
  const LONG command = Toggle();
  ShowCurrent();
  // A command of 0 posts nothing, but the state and picture have still changed.
  if (GetTarget() != nullptr && command != 0) PostCommand(GetTarget(), command);
}
