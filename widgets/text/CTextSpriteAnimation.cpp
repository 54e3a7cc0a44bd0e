/*
 * Shows a pixel map at a rectangle of an animation layer, and moves, clips, resizes, hides and
 * drags it there. map_ is what gets drawn: it points either at ownMap_ or at a map handed in, and
 * ownsMap_ tells which. Changes of place, clip, size and visibility damage the layer through
 * Invalidate, which does nothing while the sprite is hidden or has no map, so the order of damage
 * and change matters. A press that passes DragModeAllows starts a CTextSpriteTracker, which then
 * moves the sprite through MoveTo.
 */
#include "widgets/text/CTextSpriteAnimation.h"

#include "framework/display/XEvent.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "widgets/text/CTextSpriteTracker.h"
#include "widgets/text/PixelMapLines.h"

#include <cstring>

namespace {

void ClearMap(XPixelMap& map) {
  XPixelMapBits bits(map, 1);
  if (!bits.IsValid()) return;
  for (LONG y = 0; y < bits.Height(); ++y) std::memset(bits.Row(y), 0, static_cast<size_t>(bits.Width()));
}

// Keeps a map from having an empty side: 0 by 5 becomes 1 by 5.
XSize AtLeastOne(const XSize& size) { return XSize(size.cx > 0 ? size.cx : 1, size.cy > 0 ? size.cy : 1); }

}  // namespace

CTextSpriteAnimation::CTextSpriteAnimation(XAnimationHost* layer, const XRect& rect, int draggable, int dragMode)
    : XAnimation(layer), draggable_(draggable), rect_(rect), host_(layer), dragMode_(dragMode) {
  rect_.Normalize();
  auto map = std::make_unique<XPixelMap>(AtLeastOne(rect_.Size()));
  ClearMap(*map);
  TakeOwnMap(std::move(map));
}

CTextSpriteAnimation::CTextSpriteAnimation(XAnimationHost* layer, const XPoint& at, LONG pictureId, int draggable,
                                           int dragMode)
    : XAnimation(layer), draggable_(draggable), host_(layer), dragMode_(dragMode) {
  TakeOwnMap(std::make_unique<XPixelMap>(pictureId));
  rect_ = XRect(at, map_->GetSize());
}

CTextSpriteAnimation::CTextSpriteAnimation(XAnimationHost* layer, const XPoint& at, XPixelMap* map, int draggable,
                                           int dragMode)
    : XAnimation(layer), draggable_(draggable), host_(layer), dragMode_(dragMode) {
  if (map != nullptr) {
    map_ = map;
  } else {
    auto own = std::make_unique<XPixelMap>(XSize(1, 1));
    ClearMap(*own);
    TakeOwnMap(std::move(own));
  }
  rect_ = XRect(at, map_->GetSize());
}

CTextSpriteAnimation::~CTextSpriteAnimation() {
  if (visible_ != 0 && ownsMap_ != 0) Invalidate(0);
  // The current tracker may be of another kind or drag another sprite; the cast and the comparison
  // in ForgetTextSprite leave those alone.
  if (auto* drag = dynamic_cast<CTextSpriteTracker*>(GetCurrentTracker())) drag->ForgetTextSprite(this);
  if (holder_ != nullptr) holder_->OnTextSpriteDeleted(this);
}

void CTextSpriteAnimation::TakeOwnMap(std::unique_ptr<XPixelMap> map) {
  // Deletes the previous own map; a shared one is merely no longer pointed at.
  ownMap_ = std::move(map);
  map_ = ownMap_.get();
  ownsMap_ = 1;
}

void CTextSpriteAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  if (map_ == nullptr || visible_ == 0) return;
  XRect box = clip;
  if (!clip_.IsEmpty()) box = box.Intersect(clip_);
  if (box.IsEmpty()) return;
  drawer.DrawPixelMap(*map_, XRect(XPoint(), map_->GetSize()), rect_, &box, copyFlags_);
}

void CTextSpriteAnimation::Invalidate(int ownOnly) {
  if (map_ != nullptr && visible_ != 0) XAnimation::Invalidate(ownOnly);
}

void CTextSpriteAnimation::MoveBy(LONG dx, LONG dy) {
  if (dx == 0 && dy == 0) return;
  // The old place is damaged together with the layers below, which show again there; the new place
  // needs only this layer. clip_ does not move along, so a clipped sprite slides behind a fixed
  // window.
  Invalidate(0);
  rect_ = rect_.OffsetBy(XPoint(dx, dy));
  Invalidate(1);
}

void CTextSpriteAnimation::MoveTo(LONG x, LONG y) {
  if (x != rect_.left || y != rect_.top) MoveBy(x - rect_.left, y - rect_.top);
}

XRect CTextSpriteAnimation::GetBounds() {
  if (map_ == nullptr || visible_ == 0) return kEmptyRect;
  return clip_.IsEmpty() ? rect_ : clip_;
}

bool CTextSpriteAnimation::HitTest(LONG x, LONG y) {
  if (map_ == nullptr || visible_ == 0) return false;
  if (!GetBounds().Contains(XPoint(x, y))) return false;
  if (hitMode_ == kHitRect) return true;
  // Layer coordinates become map coordinates: with rect_ at (30, 30), the point (35, 42) tests
  // pixel (5, 12).
  return !map_->IsTransparentAt(XPoint(x - rect_.left, y - rect_.top));
}

bool CTextSpriteAnimation::DragModeAllows(const XEvent& event) const {
  switch (dragMode_) {
    case kDragAny: return true;
    case kDragShift: return event.shift != 0;
    case kDragCtrl: return event.ctrl != 0;
    case kDragAlt: return event.alt != 0;
    default: return false;
  }
}

int CTextSpriteAnimation::OnMouseDown(const XEvent& event) {
  if (draggable_ == 0 || !DragModeAllows(event) || GetLayer() == nullptr || GetLayer()->GetHostPane() == nullptr)
    return 0;
  new CTextSpriteTracker(event, this, true);
  return 1;
}

void CTextSpriteAnimation::SetClipRect(const XRect& rect) {
  Invalidate(0);
  clip_ = rect;
  clip_.Normalize();
  Invalidate(1);
}

void CTextSpriteAnimation::Resize(const XSize& size) {
  if (map_ == nullptr || size == map_->GetSize()) return;
  Invalidate(0);
  // A shared map keeps its size and contents for its owner; the sprite switches to a map of its
  // own.
  if (ownsMap_ == 0) {
    TakeOwnMap(std::make_unique<XPixelMap>(AtLeastOne(size)));
  } else {
    map_->Resize(AtLeastOne(size));
  }
  ClearMap(*map_);
  // Read back from the map, since AtLeastOne may have raised the size asked for.
  rect_.right = rect_.left + map_->GetSize().cx;
  rect_.bottom = rect_.top + map_->GetSize().cy;
  Invalidate(1);
}

XSize CTextSpriteAnimation::GetSize() const { return map_ != nullptr ? map_->GetSize() : XSize(); }

void CTextSpriteAnimation::Hide() {
  // Must come before the flag changes, as Invalidate ignores a hidden sprite; Show sets the flag
  // first for the same reason.
  Invalidate(0);
  visible_ = 0;
}

void CTextSpriteAnimation::Show() {
  visible_ = 1;
  Invalidate(1);
}
