/*
 * Puts sprites on a layer: XSpriteAnimation draws through an XDrawer with its own scales, while
 * XStaticSprite copies into a pixel map at scale 1. Both hold their picture through an XSprite
 * handle they own. Moving or setting a sprite damages the old area, alters the state, then damages
 * the new area; that order matters because the bounds are computed from the current sprite and
 * position.
 */
#include "framework/display/XSpriteAnimation.h"

#include "platform/base/Exceptions.h"

namespace {
const XFixed kOne = XFixed::FromInt(1);
}

// --- XSpriteAnimation ---

XSpriteAnimation::XSpriteAnimation(XAnimationHost* layer)
    : XAnimation(layer), sprite_(MakeSprite(0)) {}

XSpriteAnimation::~XSpriteAnimation() {
  // Done here because sprite_, which the bounds need, is destroyed before the base destructor
  // runs.
  if (layer_ && sprite_->HasImage()) {
    const XRect bounds = GetBounds();
    if (!bounds.IsEmpty()) layer_->AddDamage(bounds);
  }
}

void XSpriteAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  if (!sprite_->HasImage()) return;
  (*sprite_)->Draw(position_.x, position_.y, drawer, clip, copyMode_, scaleX_, scaleY_);
}

void XSpriteAnimation::Invalidate(int ownOnly) {
  if (sprite_->HasImage()) XAnimation::Invalidate(ownOnly);
}

void XSpriteAnimation::MoveBy(LONG dx, LONG dy) {
  if (dx == 0 && dy == 0) return;
  Invalidate(0);
  position_.x += dx;
  position_.y += dy;
  Invalidate(1);
}

void XSpriteAnimation::MoveTo(LONG x, LONG y) {
  // Goes through MoveBy, so both ways of moving share its damage: from (10, 20) to (15, 18) is
  // MoveBy(5, -2).
  if (x != position_.x || y != position_.y) MoveBy(x - position_.x, y - position_.y);
}

XRect XSpriteAnimation::GetBounds() {
  if (!sprite_->HasImage()) return XRect(position_, XSize(0, 0));
  return (*sprite_)->GetScaledBounds(position_.x, position_.y, scaleX_, scaleY_);
}

bool XSpriteAnimation::HitTest(LONG x, LONG y) {
  return (*sprite_)->HitTestScaled(x - position_.x, y - position_.y, scaleX_, scaleY_);
}

// Takes ownership of sprite. Null becomes the empty sprite, so sprite_ stays non-null and the
// other methods need no test. The new handle exists before the old one is released, so a picture
// common to both keeps a holder throughout.
void XSpriteAnimation::SetSprite(XSprite* sprite, LONG x, LONG y) {
  std::unique_ptr<XSprite> next(sprite ? sprite : MakeSprite(0));
  Invalidate(0);
  sprite_ = std::move(next);
  position_ = XPoint(x, y);
  Invalidate(1);
}

void XSpriteAnimation::SetCopyMode(int mode) {
  if (mode == copyMode_) return;
  copyMode_ = mode;
  // The mode does not affect the bounds, so one call is enough.
  Invalidate(0);
}

// The caller owns the result. An id without a picture gives a handle whose id is 0, not the one
// asked for.
XSprite* XSpriteAnimation::MakeSprite(LONG id) {
  try {
    return new XSprite(id);
  } catch (const CException&) {
    return new XSprite(0);
  }
}

void XSpriteAnimation::ChangeSpriteAt(LONG id, LONG x, LONG y) {
  if (GetSpriteId() == id) {
    MoveTo(x, y);
  } else {
    SetSprite(MakeSprite(id), x, y);
  }
}

void XSpriteAnimation::ChangeSprite(LONG id) {
  if (GetSpriteId() != id) SetSprite(MakeSprite(id), position_.x, position_.y);
}

// Reports no damage, unlike ChangeSprite; a caller that wants the new picture redrawn must
// invalidate for itself.
void XSpriteAnimation::SwapImage(LONG id) {
  if (GetSpriteId() != id) sprite_.reset(MakeSprite(id));
}

XSize XSpriteAnimation::GetSize() const {
  if (!sprite_->HasImage()) return XSize(0, 0);
  return (*sprite_)->GetScaledSize(scaleX_, scaleY_);
}

void XSpriteAnimation::SetZ(LONG z) { XAnimation::SetZ(z); }

XBasicPane* XSpriteAnimation::GetLayerPane() const { return layer_ ? layer_->GetHostPane() : nullptr; }

XZPlacement XSpriteAnimation::GetZPlacement() {
  if (!layer_) return XZPlacement{z_, nullptr, 0};
  return layer_->GetZPlacement(this);
}

void XSpriteAnimation::RestoreZPlacement(const XZPlacement& placement) {
  if (layer_) layer_->RestoreZPlacement(this, placement);
}

void XSpriteAnimation::BringToFront() {
  if (layer_) layer_->BringToFront(this);
}

bool XSpriteAnimation::IsFrontMostAt(const XPoint& point) {
  return layer_ != nullptr && layer_->FindAnimationAt(point) == this;
}

// --- XStaticSprite ---

XStaticSprite::XStaticSprite(XStaticSpriteHost* layer)
    : layer_(layer), sprite_(std::make_unique<XSprite>(0)) {
  // Comes last, so the layer receives an item that already has its sprite.
  if (layer_) layer_->AddItem(this);
}

XStaticSprite::~XStaticSprite() {
  if (layer_) {
    if (GetSpriteId() != 0) {
      const XRect bounds = GetBounds();
      if (!bounds.IsEmpty()) layer_->AddDamage(bounds);
    }
    layer_->RemoveItem(this);
  }
}

void XStaticSprite::Draw(XPixelMap& target, const XRect& clip) {
  if (sprite_) (*sprite_)->DrawInto(position_.x, position_.y, target, clip, copyMode_, kOne, kOne);
}

void XStaticSprite::SetCopyMode(int mode) {
  if (mode == copyMode_) return;
  copyMode_ = mode;
  Invalidate(0);
}

bool XStaticSprite::HitTest(LONG x, LONG y) {
  return sprite_ && (*sprite_)->HitTest(x, y, kOne);
}

int XStaticSprite::OnMouseDown(const XEvent&) { return 0; }

void XStaticSprite::Invalidate(int ownOnly) {
  if (layer_ && GetSpriteId() != 0) DamageBounds(*layer_, GetBounds(), ownOnly);
}

// Unlike MakeSprite, this lets the CResourceException of an id without a picture through. The old
// handle is gone by then and sprite_ stays null, a state that Draw, HitTest, GetBounds and GetSize
// test for.
void XStaticSprite::SetSpriteId(LONG id) {
  if (id == GetSpriteId()) return;
  Invalidate(0);
  sprite_.reset();
  sprite_ = std::make_unique<XSprite>(id);
  Invalidate(1);
}

void XStaticSprite::MoveTo(LONG x, LONG y) {
  if (x == position_.x && y == position_.y) return;
  Invalidate(0);
  position_ = XPoint(x, y);
  Invalidate(1);
}

// Where the picture is drawn, hot spot included, so that damage and drawing cover the same
// pixels.
XRect XStaticSprite::GetBounds() const {
  if (!sprite_) return XRect(position_, XSize(0, 0));
  return (*sprite_)->GetScaledBounds(position_.x, position_.y, kOne, kOne);
}

XSize XStaticSprite::GetSize() const { return sprite_ ? (*sprite_)->GetSize() : XSize(0, 0); }
