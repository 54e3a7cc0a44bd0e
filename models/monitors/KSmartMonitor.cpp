/*
 * Pairs an optional label picture with a live text and moves them as one. The text rectangle stays
 * relative to the picture, so its top-left is added to every new position.
 */
#include "models/monitors/KSmartMonitor.h"

#include "framework/display/XSpriteAnimation.h"
#include "framework/display/XStaticLayer.h"

namespace {

XRect TextRect(const KLayoutRecord& layout) {
  return XRect(layout.text.left, layout.text.top, layout.text.right, layout.text.bottom);
}

}  // namespace

KSmartMonitor::KSmartMonitor(const KLayoutRecord& layout, XStaticLayer* staticLayer, XAnimationLayer* animationLayer,
                             KMonitor::Broadcaster* broadcaster, LONG fontId)
    : textRect_(TextRect(layout)) {
  if (layout.pictureId != 0) {
    picture_ = std::make_unique<XStaticSprite>(staticLayer);
    picture_->SetSpriteId(layout.pictureId);
  }
  text_ = std::make_unique<KMonitor>(animationLayer, textRect_.OffsetBy(kOutOfSight), broadcaster, fontId);
  // MoveTo checks for a picture but uses text_ unchecked, so it can run only once text_ is made.
  MoveTo(kOutOfSight);
}

KSmartMonitor::~KSmartMonitor() = default;

void KSmartMonitor::MoveTo(const XPoint& at) {
  position_ = at;
  if (picture_) picture_->MoveTo(at.x, at.y);
  text_->MoveTo(at + textRect_.TopLeft());
}

XSize KSmartMonitor::GetSize() const { return picture_ ? picture_->GetSize() : XSize(); }
