/*
 * Puts a button's up image on its layer and turns a press into a command for its target. A press
 * creates a tracker that copies the button's images, command and target; its end decides whether
 * the command is posted. The dimmable kind swallows presses while its dimmed flag is set, and
 * changes image and flag together.
 */
#include "widgets/kit/KSpriteButton.h"

#include "framework/display/XPostedCallback.h"
#include "framework/display/XSprite.h"

KSpriteButton::KSpriteButton(LONG command, XCmdTarget* target, XAnimationHost* layer, const XPoint& position,
                             LONG upImage, LONG downImage)
    : XSpriteAnimation(layer), command_(command), target_(target), upImage_(upImage), downImage_(downImage) {
  ChangeSpriteAt(upImage, position.x, position.y);
}

int KSpriteButton::OnMouseDown(const XEvent&) {
  new KSpriteButtonTracker(this);
  return 1;
}

KDimmableSpriteButton::KDimmableSpriteButton(LONG command, XCmdTarget* target, XAnimationHost* layer,
                                             const XPoint& position, LONG upImage, LONG downImage, LONG dimmedImage,
                                             int dimmed)
    : KSpriteButton(command, target, layer, position, upImage, downImage), dimmedImage_(dimmedImage), dimmed_(dimmed) {
  PreloadSprite(upImage);
  PreloadSprite(downImage);
  // The base constructor has already shown the up image, so only a button made dimmed needs a
  // change here.
  if (dimmed != 0) ChangeSprite(dimmedImage);
  PreloadSprite(dimmedImage);
}

int KDimmableSpriteButton::OnMouseDown(const XEvent& event) {
  // Answers 1 as a live press does, so the caller cannot tell the two apart.
  if (dimmed_ != 0) return 1;
  return KSpriteButton::OnMouseDown(event);
}

void KDimmableSpriteButton::Undim() {
  if (dimmed_ == 0) return;
  ChangeSprite(upImage_);
  dimmed_ = 0;
}

void KDimmableSpriteButton::Dim() {
  if (dimmed_ != 0) return;
  ChangeSprite(dimmedImage_);
  dimmed_ = 1;
}

KSpriteButtonTracker::KSpriteButtonTracker(KSpriteButton* button)
    : XAnimationButtonTracker(button, button->GetUpImage(), button->GetDownImage()),
      command_(button->GetCommand()),
      target_(button->GetTarget()) {}

int KSpriteButtonTracker::OnEnd(const XEvent& event) {
  // The release point is tested before the base class ends the press; the command is posted after
  // that, and a null target gets none.
  const int over = IsInside(event.where);
  const int result = XAnimationButtonTracker::OnEnd(event);
  if (over != 0 && target_ != nullptr) PostCommand(target_, command_);
  return result;
}
