/*
 * Drags a text sprite by turning each pointer position into a top-left corner, pinning it with
 * Constrain and passing it to MoveTo. OnBegin and OnEnd bracket the gesture: what the first
 * changes in z order and pointer, the second puts back. sprite_ becomes null when the sprite dies
 * during the drag, and the methods that use it then do nothing, while the pointer is still
 * restored.
 */
#include "widgets/text/CTextSpriteTracker.h"

#include "framework/display/XAnimationHost.h"
#include "framework/display/XBasicPane.h"
#include "framework/graphics/XCursorSaver.h"
#include "widgets/text/CTextSpriteAnimation.h"

namespace {
XBasicPane* PaneOf(CTextSpriteAnimation* sprite) {
  XAnimationHost* layer = sprite != nullptr ? sprite->GetLayer() : nullptr;
  return layer != nullptr ? layer->GetHostPane() : nullptr;
}
}  // namespace

// The sprite must not be null, as its rectangle is read here. A press at (50, 40) on a sprite at
// (30, 30) gives the offset (20, 10).
CTextSpriteTracker::CTextSpriteTracker(const XEvent& press, CTextSpriteAnimation* sprite, bool hidePointer)
    : XTracker(PaneOf(sprite), true),
      hidePointer_(hidePointer ? 1 : 0),
      sprite_(sprite),
      grabOffset_(press.where - sprite->GetRect().TopLeft()) {}

CTextSpriteTracker::~CTextSpriteTracker() {
  if (pointerHidden_ != 0) ForceShowCursor();
}

void CTextSpriteTracker::OnBegin(const XEvent& event) {
  ShowPointer(false);
  // Has to run before Raise, or the raised placement would be the one restored at the end.
  SaveZ();
  Raise();
  OnMove(event);
}

XEvent& CTextSpriteTracker::ConvertEvent(XEvent& out, const XEvent& event) {
  if (GetPane() == nullptr) return XBaseTracker::ConvertEvent(out, event);
  return XTracker::ConvertEvent(out, event);
}

void CTextSpriteTracker::OnMove(const XEvent& event) {
  if (sprite_ == nullptr) return;
  XPoint corner = event.where - grabOffset_;
  Constrain(corner);
  sprite_->MoveTo(corner.x, corner.y);
}

int CTextSpriteTracker::OnEnd(const XEvent&) {
  RestoreZ();
  ShowPointer(true);
  return 1;
}

void CTextSpriteTracker::SetLimits(const XRect& rect) {
  const XSize size = sprite_ != nullptr ? sprite_->GetRect().Size() : XSize();
  // The limits hold the corner, not the whole sprite: a 30 wide sprite in 0 to 100 gets 0 to 70.
  // The size is taken now, so a later resize needs a new call.
  limits_ = XRect(rect.left, rect.top, rect.right - size.cx, rect.bottom - size.cy);
}

void CTextSpriteTracker::Constrain(XPoint& point) {
  if (point.x < limits_.left) point.x = limits_.left;
  if (point.x > limits_.right) point.x = limits_.right;
  if (point.y < limits_.top) point.y = limits_.top;
  if (point.y > limits_.bottom) point.y = limits_.bottom;
}

void CTextSpriteTracker::SaveZ() {
  if (sprite_ == nullptr || sprite_->GetLayer() == nullptr) return;
  savedZ_ = sprite_->GetLayer()->GetZPlacement(sprite_);
  savedZ_.valid = 1;
}

void CTextSpriteTracker::RestoreZ() {
  if (sprite_ == nullptr || sprite_->GetLayer() == nullptr || savedZ_.valid == 0) return;
  sprite_->GetLayer()->RestoreZPlacement(sprite_, savedZ_);
}

void CTextSpriteTracker::Raise() {
  if (sprite_ == nullptr || sprite_->GetLayer() == nullptr) return;
  sprite_->SetZ(kDragZ);
  sprite_->GetLayer()->BringToFront(sprite_);
}

void CTextSpriteTracker::ShowPointer(bool show) {
  if (hidePointer_ == 0) return;
  // Already in the wanted state: this keeps every hide paired with a single show, also when the
  // destructor follows OnEnd.
  if (show == (pointerHidden_ == 0)) return;
  if (show) {
    ForceShowCursor();
  } else {
    ForceHideCursor();
  }
  pointerHidden_ = show ? 0 : 1;
}

void CTextSpriteTracker::ForgetTextSprite(const CTextSpriteAnimation* sprite) {
  if (sprite == sprite_) sprite_ = nullptr;
}
