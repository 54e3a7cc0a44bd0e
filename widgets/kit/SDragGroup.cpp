/*
 * Turns the presses, moves and releases of one mouse gesture into a selection and reports to a
 * menu. A press on an enabled button creates a tracker, which passes its events to the group; the
 * group hit-tests its buttons and calls the menu, if it has one. Group and tracker do not own each
 * other, so a dying group finds its tracker and clears the link.
 */
#include "widgets/kit/SDragGroup.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XBasicPane.h"
#include "widgets/kit/SMenu.h"

namespace {

// Null when no tracker is current, or when it is of another kind or follows another group.
SDragTracker* CurrentDragOf(const SDragGroup* group) {
  auto* tracker = dynamic_cast<SDragTracker*>(GetCurrentTracker());
  return tracker != nullptr && tracker->GetGroup() == group ? tracker : nullptr;
}

}  // namespace

// --- SDragTracker ---

SDragTracker::SDragTracker(SDragGroup& group, XBasicPane* pane) : XTracker(pane, false), group_(&group) {}

SDragTracker::~SDragTracker() = default;

void SDragTracker::OnBegin(const XEvent& event) {
  if (group_ != nullptr) group_->OnDragBegin(event);
}

void SDragTracker::OnMove(const XEvent& event) {
  if (group_ != nullptr) group_->OnDragMove(event);
}

int SDragTracker::OnEnd(const XEvent& event) {
  if (group_ != nullptr) group_->OnDragEnd(event);
  return 1;
}

// --- SDragButton ---

SDragButton::SDragButton(const SToggleSpec& spec, SDragGroup& group, XCmdTarget* target, XAnimationHost* layer)
    : SRadioButton(spec, group, target, layer), dragGroup_(group) {}

int SDragButton::OnMouseDown(const XEvent&) {
  if (!IsEnabled()) return 1;
  SetOn(1);
  // Nothing here keeps the pointer; the group finds the drag again through the current tracker.
  new SDragTracker(dragGroup_, GetLayerPane());
  return 1;
}

// --- SDragGroup ---

SDragGroup::SDragGroup(int count, const SToggleSpec* specs, XCmdTarget* target, SMenu* menu)
    : SRadioGroup(target, 0), menu_(menu) {
  for (int i = 0; i < count; ++i) AddButton(std::make_unique<SDragButton>(specs[i], *this, target, nullptr));
}

SDragGroup::~SDragGroup() {
  if (SDragTracker* drag = CurrentDragOf(this)) drag->ForgetGroup();
}

bool SDragGroup::HitTest(LONG x, LONG y) {
  for (int i = 0; i < GetButtonCount(); ++i) {
    SRadioButton* button = GetButton(i);
    if (button->IsOnLayer() && button->HitTest(x, y)) return true;
  }
  return false;
}

int SDragGroup::EnabledButtonAt(const XPoint& point) const {
  for (int i = 0; i < GetButtonCount(); ++i) {
    SRadioButton* button = GetButton(i);
    if (button->IsEnabled() && button->IsOnLayer() && button->HitTest(point.x, point.y)) return i;
  }
  return -1;
}

void SDragGroup::OnDragBegin(const XEvent& event) {
  if (menu_ == nullptr) return;
  // Press and release count disabled buttons as inside, unlike the hover in OnDragMove, which
  // needs an enabled one.
  if (HitTest(event.where.x, event.where.y)) {
    menu_->OnItemPress(event);
  } else {
    menu_->OnMouseDownOutside(event);
  }
}

void SDragGroup::OnDragMove(const XEvent& event) {
  const int index = EnabledButtonAt(event.where);
  if (index != -1) {
    // Leaving the items turns nothing off, so the last one crossed stays selected.
    GetButton(index)->SetOn(1);
    if (menu_ != nullptr) menu_->OnItemHover(event);
  } else if (menu_ != nullptr) {
    menu_->OnItemHoverOff(event);
  }
}

void SDragGroup::OnDragEnd(const XEvent& event) {
  if (menu_ == nullptr) return;
  if (HitTest(event.where.x, event.where.y)) {
    menu_->OnItemRelease(event);
  } else {
    menu_->OnReleaseOutside(event);
  }
}

int SDragGroup::HoverAt(const XEvent& event) {
  const int index = EnabledButtonAt(event.where);
  if (menu_ != nullptr) {
    if (index == -1) {
      menu_->OnItemHoverOff(event);
    } else {
      menu_->OnItemHover(event);
    }
  }
  // Non-zero leaves the selection alone; zero selects the index found, with -1 passed on when the
  // pointer is off the enabled items.
  if (selectOnHover_ != 0) return 0;
  Select(index);
  return 1;
}

void SDragGroup::StartDrag(XAnimationLayer* layer) {
  if (layer == nullptr || CurrentDragOf(this) != nullptr) return;
  new SDragTracker(*this, layer->GetHostPane());
}
