/*
 * Moves a sprite over a layer's buffer and window without waiting for the layer to redraw. While
 * direct_ is set, ordinary damage is suppressed and a move runs one fixed sequence: put the saved
 * background back, save the one at the new place, draw the sprite, copy the changed areas to the
 * window. The saved map and savedRect_ must describe the same place throughout, since the next
 * restore relies on both.
 */
#include "widgets/kit/SFastSprite.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XBasicPane.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XPortDrawer.h"
#include "widgets/text/PixelMapLines.h"

#include <algorithm>
#include <optional>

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
  // The base version is named because this class's own Invalidate does nothing once direct_ is
  // set. The update then reaches Draw, which saves the first background.
  XAnimation::Invalidate(0);
  if (XBasicPane* pane = GetLayerPane(); pane != nullptr) pane->UpdateNow();
}

void SFastSprite::EndDirectDrawing() {
  // Cleared first, or the Invalidate below would be ignored.
  direct_ = 0;
  Invalidate(0);
}

void SFastSprite::SaveBackground(const XRect& area) {
  XAnimationLayer* layer = GetAnimationLayer();
  if (layer == nullptr) return;
  // Clipping to the buffer keeps the row and column indexes below in range for a sprite partly
  // outside the pane.
  const XRect place = GetBounds().Intersect(GetPaneRect());
  if (place.IsEmpty()) {
    savedRect_ = XRect(0, 0, 0, 0);
    return;
  }
  const XRect oldRect = savedRect_;
  // The copy is made into the spare map (the two are swapped), which grows only when the
  // place is larger than both.
  std::unique_ptr<XPixelMap> old = std::move(saved_);
  saved_ = std::move(spare_);
  XSize need = place.Size();
  // Taking the larger of each side keeps the two swapped maps from shrinking: a 32 by 32 place
  // after a 40 by 20 map asks for 40 by 32.
  if (old != nullptr) need = XSize(std::max(need.cx, old->GetSize().cx), std::max(need.cy, old->GetSize().cy));
  if (saved_ == nullptr || saved_->GetSize().cx < need.cx || saved_->GetSize().cy < need.cy)
    saved_ = std::make_unique<XPixelMap>(need);
  savedRect_ = place;
  // Inside the area being drawn the buffer holds what lies under the sprite; outside it, where
  // the sprite was drawn before, the buffer holds the sprite and the old copy the background.
  XPixelMapBits buffer(layer->GetBuffer(), 1);
  XPixelMapBits to(*saved_, 1);
  if (!buffer.IsValid() || !to.IsValid()) return;
  std::optional<XPixelMapBits> from;
  if (old != nullptr && !oldRect.IsEmpty()) from.emplace(*old, 1);
  for (LONG y = place.top; y < place.bottom; ++y) {
    for (LONG x = place.left; x < place.right; ++x) {
      const XPoint p(x, y);
      BYTE pixel = buffer.Row(y)[x];
      // With the old copy at (10, 10) to (42, 42) and only x below 20 being drawn, pixel (30, 15)
      // comes from column 20, row 5 of the old copy.
      if (from && from->IsValid() && !area.Contains(p) && oldRect.Contains(p))
        pixel = from->Row(y - oldRect.top)[x - oldRect.left];
      to.Row(y - place.top)[x - place.left] = pixel;
    }
  }
  from.reset();
  spare_ = std::move(old);
}

void SFastSprite::Draw(XDrawer& drawer, const XRect& clip) {
  if (direct_ != 0) SaveBackground(clip);
  XSpriteAnimation::Draw(drawer, clip);
}

void SFastSprite::Invalidate(int ownOnly) {
  if (direct_ == 0) XSpriteAnimation::Invalidate(ownOnly);
}

void SFastSprite::MoveBy(LONG dx, LONG dy) {
  // Without a saved background there is nothing to put back, so the move takes the ordinary path.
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
  // Noted before SaveBackground replaces savedRect_ with the new place.
  const XRect oldArea = saved_ != nullptr ? savedRect_ : XRect(0, 0, 0, 0);
  const XRect pane = GetPaneRect();
  {
    XPixelMapDrawer drawer(layer->GetBuffer());
    // The restore has taken the sprite out of the buffer, so the whole pane can serve as the area
    // and every pixel is read from the buffer.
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
  // A 16 by 16 sprite moved from x 0 to x 16 makes one copy 32 wide; moved to x 100 it makes two
  // copies of 16. The second branch counts up from lastCopies_, which RedrawDirect has set to 0.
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
