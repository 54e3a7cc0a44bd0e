/*
 * Keeps a button's shown picture, its opposite state's picture and its place in step. ShowSprite
 * refreshes the opposite picture after each change, and HitTest reads both, so the clickable area
 * holds steady while an enabled button flips. A press goes to the subclass's StartTracking first,
 * then sounds the click.
 */
#include "widgets/kit/SButtonBase.h"

#include "platform/base/Exceptions.h"
#include "widgets/kit/SWidgetSound.h"

// The picture getters are pure virtual, so a subclass constructor calls UpdateOtherSprite itself
// once its ids are stored, as SButton does.
SButtonBase::SButtonBase(XCmdTarget* target, XAnimationHost* layer) : XSpriteAnimation(layer), target_(target) {}

SButtonBase::~SButtonBase() = default;

void SButtonBase::SetOnStage(int onStage) {
  onStage = onStage != 0 ? 1 : 0;
  if (onStage == onStage_) return;
  onStage_ = onStage;
  if (onStage != 0) {
    MoveBy(kOffStageOffset.x, kOffStageOffset.y);
  } else {
    // A relative move: from (40, 30) to (-15960, -15970), and a move made while off stage survives
    // the return.
    MoveBy(-kOffStageOffset.x, -kOffStageOffset.y);
  }
}

void SButtonBase::SetEnabled(int enabled) {
  enabled = enabled != 0 ? 1 : 0;
  if (enabled == enabled_) return;
  enabled_ = enabled;
  ShowCurrent();
}

LONG SButtonBase::GetCurrentSprite() { return GetUpSprite(); }

LONG SButtonBase::GetCommand() { return 0; }

void SButtonBase::ShowSprite(LONG imageId) {
  ChangeSprite(imageId);
  UpdateOtherSprite();
}

void SButtonBase::ShowCurrent() { ShowSprite(enabled_ != 0 ? GetCurrentSprite() : disabledSprite_); }

void SButtonBase::UpdateOtherSprite() {
  const LONG shown = GetSpriteId();
  const LONG up = GetUpSprite();
  const LONG down = GetDownSprite();
  // With up 10 and down 11, showing 10 gives 11, showing 11 gives 10, and a disabled picture 12
  // gives 12.
  const LONG other = shown == up ? down : shown == down ? up : shown;
  if (other == otherSprite_.GetId()) return;
  try {
    otherSprite_ = XSprite(other);
  } catch (const CException&) {
    otherSprite_ = XSprite();
  }
}

bool SButtonBase::HitTest(LONG x, LONG y) {
  if (XSpriteAnimation::HitTest(x, y)) return true;
  return enabled_ != 0 && otherSprite_.HasImage() &&
         otherSprite_->HitTestScaled(x - position_.x, y - position_.y, scaleX_, scaleY_);
}

int SButtonBase::OnMouseDown(const XEvent& event) {
  if (enabled_ == 0 || acceptsClicks_ == 0) return 1;
  StartTracking(event);
  PlayClickSound();
  return 1;
}

void SButtonBase::PlayClickSound() { PlayWidgetSound(clickSound_, pooledChannel_, soundChannel_); }
