/*
 * Moves a sprite with the pointer from press to release. The constructor fixes the grab offset;
 * OnBegin saves the z placement, raises the sprite and makes the first move, OnMove pins each
 * position to the bounds, and OnEnd undoes the z and pointer changes. Once ForgetSprite has
 * cleared the sprite pointer, the steps that use it do nothing.
 */
#include "framework/display/XAnimationTracker.h"

#include "framework/display/XBasicPane.h"
#include "framework/display/XTrackedSprite.h"
#include "framework/graphics/XCursorSaver.h"

XAnimationTracker::XAnimationTracker(XTrackedSprite* animation, const XEvent& press, bool hideCursor)
    : XTracker(animation->GetLayerPane(), false),
      hideCursor_(hideCursor ? 1 : 0),
      animation_(animation),
      grabOffset_(press.where - animation->GetPosition()) {}

XAnimationTracker::~XAnimationTracker() {
  if (cursorHidden_ != 0) ForceShowCursor();
}

void XAnimationTracker::OnBegin(const XEvent& event) {
  ShowCursor(false);
  // Has to come before the raise, which overwrites the z being saved.
  SaveZ();
  RaiseToFront();
  OnMove(event);
}

// A sprite on no layer has no pane to convert the events: they are taken as they come.
XEvent& XAnimationTracker::ConvertEvent(XEvent& out, const XEvent& event) {
  if (GetPane() == nullptr) return XBaseTracker::ConvertEvent(out, event);
  return XTracker::ConvertEvent(out, event);
}

void XAnimationTracker::OnMove(const XEvent& event) {
  if (animation_ == nullptr) return;
  XPoint position = event.where - grabOffset_;
  Constrain(position);
  animation_->MoveTo(position.x, position.y);
}

int XAnimationTracker::OnEnd(const XEvent&) {
  RestoreZ();
  ShowCursor(true);
  return 1;
}

void XAnimationTracker::ForgetSprite(const XTrackedSprite* sprite) {
  if (sprite == animation_) animation_ = nullptr;
}

void XAnimationTracker::SetBounds(const XRect& rect) {
  if (animation_ == nullptr) return;
  const XSize size = animation_->GetSize();
  // The bounds limit the position, not the picture, so the size comes off right and bottom: a
  // sprite 100 wide in a rect from 0 to 640 gets x from 0 to 540.
  bounds_ = XRect(rect.left, rect.top, rect.right - size.cx, rect.bottom - size.cy);
}

void XAnimationTracker::Constrain(XPoint& point) {
  if (point.x < bounds_.left) {
    point.x = bounds_.left;
  } else if (point.x > bounds_.right) {
    point.x = bounds_.right;
  }
  if (point.y < bounds_.top) {
    point.y = bounds_.top;
  } else if (point.y > bounds_.bottom) {
    point.y = bounds_.bottom;
  }
}

void XAnimationTracker::SaveZ() {
  if (animation_ == nullptr) return;
  savedZ_ = animation_->GetZPlacement();
  savedZ_.valid = 1;
}

void XAnimationTracker::RestoreZ() {
  if (animation_ != nullptr && savedZ_.valid != 0) animation_->RestoreZPlacement(savedZ_);
}

void XAnimationTracker::RaiseToFront() {
  if (animation_ == nullptr) return;
  // BringToFront reorders only within a z group, so the z changes first.
  animation_->SetZ(kDragZ);
  animation_->BringToFront();
}

void XAnimationTracker::ShowCursor(bool show) {
  // Leaves cursorHidden_ at 0, so the destructor shows no pointer either.
  if (hideCursor_ == 0) return;
  if (show) {
    ForceShowCursor();
  } else {
    ForceHideCursor();
  }
  cursorHidden_ = show ? 0 : 1;
}
