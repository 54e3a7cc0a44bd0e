/*
 * Runs a pop-up menu as a state machine driven by the presses, hovers and releases its drag group
 * reports. Opening registers the dialog and attaches the items; the state then decides whether a
 * release on the owner keeps the menu open or closes it. The selection must survive closing,
 * because SOwnedMenu reads it after the base has unregistered.
 */
#include "widgets/kit/SMenu.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XEvent.h"
#include "platform/windows/VirtualKeys.h"
#include "widgets/kit/SMenuOwnerButton.h"

// --- SMenu ---

SMenu::SMenu(const SMenuSpec& spec, SKindaPane* pane, XAnimationLayer* layer, SMenuActivationButton* owner)
    : SKindaDialog(pane, layer, spec.backgroundId),
      items_(std::make_unique<SDragGroup>(int(spec.itemCount), spec.items, this, this)),
      owner_(owner) {
  SetPosition(spec.x, spec.y);
  items_->SetSelectOnHover(0);
  if (owner_ != nullptr) owner_->SetMenu(this);
}

SMenu::~SMenu() {
  Abandon();
  if (owner_ != nullptr && owner_->GetMenu() == this) owner_->SetMenu(nullptr);
  items_.reset();
}

void SMenu::Abandon() {
  if (items_ != nullptr && items_->GetLayer() != nullptr) items_->Detach();
  state_ = kIdle;
  SKindaDialog::Abandon();
}

void SMenu::RegisterItems() {
  SKindaDialog::Register();
  if (GetLayer() != nullptr && items_->GetLayer() == nullptr) {
    const XPoint at = GetPosition();
    items_->Attach(at.x, at.y, GetLayer());
  }
}

void SMenu::Register() {
  RegisterItems();
  state_ = kOpened;
}

void SMenu::Unregister() {
  SKindaDialog::Unregister();
  state_ = kIdle;
  if (items_->GetLayer() != nullptr) items_->Detach();
  // Toggling an owner that is already off would turn it on again.
  if (owner_ != nullptr && owner_->IsOn()) owner_->ToggleAndNotify();
}

int SMenu::OnKeyDown(XEvent& event) {
  // The key code travels in where.y.
  if (event.where.y != VK_ESCAPE) return 0;
  DeselectAndClose();
  return 1;
}

int SMenu::OnMouseMove(const XEvent& event) {
  items_->HoverAt(event);
  return 1;
}

void SMenu::DeselectAndClose() {
  items_->Select(-1);
  Close(0, 1);
}

bool SMenu::IsOverOwner(const XPoint& point) const {
  return owner_ != nullptr && owner_->HitTest(point.x, point.y);
}

bool SMenu::OwnerIsFrontMostAt(const XPoint& point) const {
  return owner_ != nullptr && owner_->IsFrontMostAt(point);
}

int SMenu::OnMouseDownOutside(const XEvent& event) {
  const XPoint& at = event.where;
  // Where the menu overlaps its owner, the point counts as the owner's.
  if (HitTest(at.x, at.y) && !IsOverOwner(at)) {
    items_->StartDrag(GetLayer());
    return 1;
  }
  if (OwnerIsFrontMostAt(at)) {
    // An owned menu can arrive here idle, because its Register leaves the state alone. Sticky is
    // kept, so that the release of this second click closes the menu.
    if (state_ == kIdle || state_ == kLeft) {
      items_->Select(-1);
      state_ = kOpened;
    }
    return 1;
  }
  DeselectAndClose();
  return 1;
}

void SMenu::OnItemPress(const XEvent&) {
  if (state_ == kOpened) state_ = kLeft;
}

void SMenu::OnItemHover(const XEvent&) {
  if (state_ == kOpened) state_ = kLeft;
}

void SMenu::OnItemHoverOff(const XEvent& event) {
  if (IsOverOwner(event.where)) {
    // Back on the owner, the drag counts as opened again: a release here leaves the menu open with
    // nothing selected.
    if (state_ == kLeft) {
      items_->Select(-1);
      state_ = kOpened;
    }
    return;
  }
  if (state_ == kOpened) {
    state_ = kLeft;
  } else if (state_ == kLeft || state_ == kSticky) {
    items_->Select(-1);
  }
}

// Closes without deselecting, so that SOwnedMenu::Unregister still finds the chosen item.
void SMenu::OnItemRelease(const XEvent&) { Close(0, 1); }

void SMenu::OnReleaseOutside(const XEvent& event) {
  const XPoint& at = event.where;
  const bool overOwner = IsOverOwner(at);
  // A release on the menu's background leaves it open.
  if (HitTest(at.x, at.y) && !overOwner) return;
  if (overOwner) {
    switch (state_) {
      case kOpened:
        state_ = kSticky;
        break;
      case kLeft:
        items_->Select(-1);
        state_ = kSticky;
        break;
      case kSticky:
        DeselectAndClose();
        break;
      default:
        break;
    }
    return;
  }
  DeselectAndClose();
}

// --- SOwnedMenu ---

SOwnedMenu::SOwnedMenu(const SMenuSpec& spec, SKindaPane* pane, XAnimationLayer* layer, SMenuOwnerButton& ownerButton)
    : SMenu(spec, pane, layer, &ownerButton), ownerButton_(ownerButton) {}

void SOwnedMenu::Register() { RegisterItems(); }

void SOwnedMenu::Unregister() {
  SMenu::Unregister();
  const int index = GetItems().GetSelectedIndex();
  // With index 2 current, choosing 2 or nothing sends no command. Choosing 4 stores 4 first, so a
  // handler of the change command reads the new index.
  if (index == -1 || index == ownerButton_.GetIndex()) return;
  ownerButton_.SetIndex(index);
  SendCommand(ownerButton_.GetChangeCommand());
}
