#include "widgets/kit/SButton.h"

#include "widgets/kit/SButtonTracker.h"

SButton::SButton(const SButtonSpec& spec, XCmdTarget* target, XAnimationHost* layer)
    : SButtonBase(target, layer), command_(spec.command), upSprite_(spec.upSprite), downSprite_(spec.downSprite) {
  SetDisabledSprite(spec.disabledSprite);
  ChangeSpriteAt(upSprite_, spec.x, spec.y);
  UpdateOtherSprite();
}

// The tracker becomes the current one; the pane begins it with this press.
void SButton::StartTracking(const XEvent&) { new SButtonTracker(*this); }

void SRepeatButton::StartTracking(const XEvent&) { new SRepeatButtonTracker(*this); }
