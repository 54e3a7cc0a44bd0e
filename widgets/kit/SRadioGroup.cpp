/*
 * Keeps at most one button of a set selected and posts the group's notices. A click arrives
 * through GetCommand and a program change through SetOn or Select; all but Select(-1) meet in
 * SetSelection, which turns the old button off but leaves flipping the new one to its caller. The
 * buttons hold a reference to the group that owns them, so one deleted from outside takes itself
 * out through ForgetButton.
 */
#include "widgets/kit/SRadioGroup.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XPostedCallback.h"

#include <algorithm>

// --- SRadioButton ---

SRadioButton::SRadioButton(const SToggleSpec& spec, SRadioGroup& group, XCmdTarget* target, XAnimationHost* layer)
    : SToggleButton(spec, target, layer), group_(group) {}

SRadioButton::~SRadioButton() { group_.ForgetButton(this); }

LONG SRadioButton::GetCommand() {
  group_.SetSelection(this);
  return Toggle();
}

void SRadioButton::SetOn(int on) {
  // Any nonzero value becomes 1, so that it can be compared with the button's state.
  on = on != 0 ? 1 : 0;
  if (on == GetState()) return;
  group_.SetSelection(this);
  if (on != GetState()) ToggleAndNotify();
}

// --- SRadioGroup ---

SRadioGroup::SRadioGroup(XCmdTarget* target, int lockSelected) : target_(target), lockSelected_(lockSelected) {}

SRadioGroup::SRadioGroup(int count, const SToggleSpec* specs, XCmdTarget* target, int lockSelected)
    : SRadioGroup(target, lockSelected) {
  for (int i = 0; i < count; ++i) AddButton(std::make_unique<SRadioButton>(specs[i], *this, target, nullptr));
}

SRadioGroup::~SRadioGroup() {
  selected_ = nullptr;
  // Each button's destructor calls ForgetButton; the flag makes that return at once, so buttons_
  // is not changed while clear() is emptying it.
  deleting_ = true;
  buttons_.clear();
}

void SRadioGroup::ForgetButton(SRadioButton* button) {
  if (deleting_) return;
  if (selected_ == button) selected_ = nullptr;
  // The button is already being destroyed, so its unique_ptr has to release it; erasing the entry
  // while it still owned the button would delete it a second time.
  for (auto& owned : buttons_)
    if (owned.get() == button) static_cast<void>(owned.release());
  buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), nullptr), buttons_.end());
}

SRadioButton* SRadioGroup::AddButton(std::unique_ptr<SRadioButton> button) {
  buttons_.push_back(std::move(button));
  return buttons_.back().get();
}

int SRadioGroup::IndexOf(const SRadioButton* button) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].get() == button) return static_cast<int>(i);
  return -1;
}

void SRadioGroup::Attach(LONG dx, LONG dy, XAnimationLayer* layer) {
  layer_ = layer;
  offset_ = XPoint(dx, dy);
  for (auto& button : buttons_) {
    button->MoveBy(dx, dy);
    button->AttachToLayer(layer, 1);
    button->Invalidate(1);
  }
}

// Undoes Attach. Only the last offset is kept, so an Attach needs its Detach before the next one,
// or the buttons do not come back to where they began.
void SRadioGroup::Detach() {
  for (auto& button : buttons_) {
    button->Invalidate(0);
    button->AttachToLayer(nullptr, 0);
    button->MoveBy(-offset_.x, -offset_.y);
  }
  layer_ = nullptr;
  offset_ = XPoint(0, 0);
}

void SRadioGroup::NotifyFirst(int) {
  if (target_ != nullptr) PostCommand(target_, kFirstCommand);
}

void SRadioGroup::NotifyChange(int) {
  if (target_ != nullptr) PostCommand(target_, kChangeCommand);
}

void SRadioGroup::NotifyCleared() {
  if (target_ != nullptr) PostCommand(target_, kClearCommand);
}

void SRadioGroup::SetSelection(SRadioButton* button) {
  if (button == nullptr) return;
  // Choosing the selected button again deselects it, which is how a click turns it off; the caller
  // flips the button afterwards.
  if (selected_ == button) {
    selected_ = nullptr;
    NotifyCleared();
    return;
  }
  if (selected_ != nullptr) {
    SRadioButton* old = selected_;
    if (lockSelected_ != 0) {
      old->SetAcceptsClicks(1);
      button->SetAcceptsClicks(0);
    }
    if (old->IsOn()) old->ToggleAndNotify();
    selected_ = button;
    NotifyChange(IndexOf(button));
    return;
  }
  selected_ = button;
  if (lockSelected_ != 0) {
    button->SetAcceptsClicks(0);
  } else {
    NotifyFirst(IndexOf(button));
  }
}

void SRadioGroup::Select(int index) {
  if (index == -1) {
    if (selected_ == nullptr) return;
    SRadioButton* old = selected_;
    if (old->IsOn()) old->ToggleAndNotify();
    if (lockSelected_ != 0) old->SetAcceptsClicks(1);
    selected_ = nullptr;
    NotifyCleared();
    return;
  }
  if (index < 0 || index >= GetButtonCount()) return;
  SRadioButton* button = GetButton(index);
  // Without this test SetSelection would take the selected button as a request to clear the
  // selection.
  if (button == selected_) return;
  SetSelection(button);
  if (!button->IsOn()) button->ToggleAndNotify();
}

int SRadioGroup::GetSelectedIndex() const { return IndexOf(selected_); }

void SRadioGroup::SelectNext() { Step(1); }
void SRadioGroup::SelectPrevious() { Step(-1); }

void SRadioGroup::Step(int direction) {
  const int count = GetButtonCount();
  if (count == 0) return;
  const int current = GetSelectedIndex();
  int index = current == -1 ? (direction > 0 ? 0 : count - 1) : current + direction;
  // With four buttons, a step back from 0 gives -1, which wraps to (-1 + 4) % 4 = 3. Disabled
  // buttons are passed over. Coming round to the current button ends the search; with nothing
  // selected, the count of tries ends it.
  for (int tried = 0; tried < count; ++tried, index += direction) {
    index = (index % count + count) % count;
    if (index == current) return;
    if (GetButton(index)->IsEnabled()) {
      Select(index);
      return;
    }
  }
}
