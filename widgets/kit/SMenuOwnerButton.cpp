/*
 * Turns one press into a whole menu gesture: the button switches on, opens its menu and starts a
 * drag over the items. Button and menu point at each other, and each destructor clears the other's
 * pointer. Closing the menu switches the button off; an owned menu then reports a changed choice
 * through the virtual SetIndex, which in a state button also updates the picture.
 */
#include "widgets/kit/SMenuOwnerButton.h"

#include "framework/display/XAnimationLayer.h"
#include "widgets/kit/SKindaPane.h"

// --- SMenuActivationButton ---

SMenuActivationButton::SMenuActivationButton(const SToggleSpec& spec, XCmdTarget* target, XAnimationHost* layer)
    : SToggleButton(spec, target, layer) {}

SMenuActivationButton::~SMenuActivationButton() {
  if (menu_ != nullptr) menu_->ForgetOwner();
}

int SMenuActivationButton::OnMouseDown(const XEvent&) {
  if (menu_ == nullptr) return 0;
  if (!IsEnabled()) return 1;
  // A button still on from an earlier click stays on here; the menu's Unregister turns it off.
  if (!IsOn()) ToggleAndNotify();
  if (menu_->GetLayer() == nullptr) menu_->SetLayer(dynamic_cast<XAnimationLayer*>(GetLayer()));
  menu_->Open(0);
  menu_->GetItems().StartDrag(dynamic_cast<XAnimationLayer*>(GetLayer()));
  return 1;
}

// --- SMenuOwnerButton ---

SMenuOwnerButton::SMenuOwnerButton(LONG onCommand, LONG offCommand, LONG x, LONG y, LONG disabledSprite,
                                   const SMenuSpec& menuSpec, SKindaPane* pane, XAnimationHost* layer)
    : SMenuActivationButton(onCommand, offCommand, x, y, disabledSprite, pane, layer),
      ownedMenu_(std::make_unique<SOwnedMenu>(menuSpec, pane, dynamic_cast<XAnimationLayer*>(layer), *this)) {}

// The menu's destructor calls back into this button to clear its menu pointer, so it must run
// while the base part still exists.
SMenuOwnerButton::~SMenuOwnerButton() { ownedMenu_.reset(); }

void SMenuOwnerButton::SetIndex(int index) { currentIndex_ = index; }

// --- SMenuStateButton ---

SMenuStateButton::SMenuStateButton(const SMenuStateSpec& stateSpec, const SMenuSpec& menuSpec, SKindaPane* pane,
                                   XAnimationHost* layer)
    : SMenuOwnerButton(stateSpec.onCommand, stateSpec.offCommand, stateSpec.x, stateSpec.y, stateSpec.disabledSprite,
                       menuSpec, pane, layer) {
  // A negative count becomes 0; cast directly it would be huge and read past the arrays. Each
  // non-null array must hold itemCount entries.
  const auto count = std::size_t(menuSpec.itemCount > 0 ? menuSpec.itemCount : 0);
  if (stateSpec.pressedImages != nullptr) pressedImages_.assign(stateSpec.pressedImages, stateSpec.pressedImages + count);
  if (stateSpec.normalImages != nullptr) normalImages_.assign(stateSpec.normalImages, stateSpec.normalImages + count);
  currentIndex_ = stateSpec.initialIndex;
  ShowCurrent();
}

LONG SMenuStateButton::ImageOf(const std::vector<LONG>& images) const {
  // Index -1, or 3 with three pictures, gives 0.
  if (currentIndex_ < 0 || std::size_t(currentIndex_) >= images.size()) return 0;
  return images[std::size_t(currentIndex_)];
}

// With index 1, a closed button answers normal image 1 and an open one pressed image 1, so it
// looks held down while its menu is open.
LONG SMenuStateButton::GetUpSprite() { return ImageOf(IsOn() ? pressedImages_ : normalImages_); }

LONG SMenuStateButton::GetDownSprite() { return ImageOf(IsOn() ? normalImages_ : pressedImages_); }

void SMenuStateButton::SetIndex(int index) {
  SMenuOwnerButton::SetIndex(index);
  ShowCurrent();
}
