#include "widgets/kit/SFastSprite.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XBasicPane.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XPortDrawer.h"

#include <algorithm>

namespace {

// Rectangles that overlap or share an edge or a corner.
bool Touch(const XRect& a, const XRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

SFastSprite::SFastSprite(XAnimationHost* layer) : XSpriteAnimation(layer) {}

SFastSprite::~SFastSprite() = default;

XAnimationLayer* SFastSprite::GetAnimationLayer() const { return dynamic_cast<XAnimationLayer*>(layer_); }

XRect SFastSprite::GetPaneRect() const {
  XAnimationLayer* layer = GetAnimationLayer();
  return layer != nullptr ? layer->GetBufferRect() : XRect(0, 0, 0, 0);
}

void SFastSprite::BeginDirectDrawing() {
  direct_ = 1;
  XAnimation::Invalidate(0);
  if (XBasicPane* pane = GetLayerPane(); pane != nullptr) pane->UpdateNow();
}

void SFastSprite::EndDirectDrawing() {
  direct_ = 0;
  Invalidate(0);
}

void SFastSprite::EnsureSavedSize(const XSize& size) {
  if (size.cx <= 0 && size.cy <= 0) return;
  if (saved_ != nullptr) {
    const XSize have = saved_->GetSize();
    if (have.cx >= size.cx && have.cy >= size.cy) return;
    saved_ = std::make_unique<XPixelMap>(XSize(std::max(have.cx, size.cx), std::max(have.cy, size.cy)));
    return;
  }
  saved_ = std::make_unique<XPixelMap>(size);
}

void SFastSprite::SaveBackground(const XRect& area) {
  XAnimationLayer* layer = GetAnimationLayer();
  if (layer == nullptr) return;
  const XRect place = GetBounds().Intersect(GetPaneRect());
  EnsureSavedSize(GetSize());
  if (saved_ == nullptr || place.IsEmpty()) {
    savedRect_ = XRect(0, 0, 0, 0);
    return;
  }
  // A new place saves all of it; the same place only the part drawn again now.
  const XRect part = place == savedRect_ ? place.Intersect(area) : place;
  savedRect_ = place;
  if (part.IsEmpty()) return;
  layer->GetBuffer().CopyRectTo(part.left, part.top, part.Width(), part.Height(), *saved_, part.left - place.left,
                                part.top - place.top, nullptr, 0);
}

void SFastSprite::Draw(XDrawer& drawer, const XRect& clip) {
  if (direct_ != 0) SaveBackground(clip);
  XSpriteAnimation::Draw(drawer, clip);
}

void SFastSprite::Invalidate(int ownOnly) {
  if (direct_ == 0) XSpriteAnimation::Invalidate(ownOnly);
}

void SFastSprite::MoveBy(LONG dx, LONG dy) {
  if (direct_ != 0 && saved_ != nullptr) {
    if (dx == 0 && dy == 0) return;
    position_.x += dx;
    position_.y += dy;
    if (autoRedraw_ != 0) RedrawDirect();
    return;
  }
  XSpriteAnimation::MoveBy(dx, dy);
}

void SFastSprite::SetSprite(XSprite* sprite, LONG x, LONG y) {
  if (direct_ == 0) {
    XSpriteAnimation::SetSprite(sprite, x, y);
    return;
  }
  sprite_.reset(sprite != nullptr ? sprite : MakeSprite(0));
  MoveTo(x, y);
}

void SFastSprite::RestoreBackground() {
  XAnimationLayer* layer = GetAnimationLayer();
  if (layer == nullptr || saved_ == nullptr || savedRect_.IsEmpty()) return;
  saved_->CopyRectTo(0, 0, savedRect_.Width(), savedRect_.Height(), layer->GetBuffer(), savedRect_.left,
                     savedRect_.top, nullptr, 0);
}

void SFastSprite::RedrawDirect() {
  lastCopies_ = 0;
  XAnimationLayer* layer = GetAnimationLayer();
  if (layer == nullptr) return;
  RestoreBackground();
  const XRect oldArea = saved_ != nullptr ? savedRect_ : XRect(0, 0, 0, 0);
  const XRect pane = GetPaneRect();
  {
    XPixelMapDrawer drawer(layer->GetBuffer());
    SaveBackground(pane);
    XSpriteAnimation::Draw(drawer, pane);
  }
  const XRect newArea = savedRect_;
  CopyToWindow(oldArea, newArea);
}

void SFastSprite::CopyToWindow(const XRect& oldArea, const XRect& newArea) {
  if (oldArea.IsEmpty() && newArea.IsEmpty()) return;
  XBasicPane* pane = GetLayerPane();
  if (pane == nullptr) return;
  if (!oldArea.IsEmpty() && !newArea.IsEmpty() && Touch(oldArea, newArea)) {
    lastCopy_[0] = oldArea.Union(newArea);
    lastCopies_ = 1;
  } else {
    for (const XRect& area : {oldArea, newArea})
      if (!area.IsEmpty()) lastCopy_[lastCopies_++] = area;
  }
  XPortDrawer window(pane);
  const XPixelMap& buffer = GetAnimationLayer()->GetBuffer();
  for (int i = 0; i < lastCopies_; ++i) window.DrawPixelMap(buffer, lastCopy_[i], lastCopy_[i], nullptr, 0);
}
