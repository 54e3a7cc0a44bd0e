/*
 * Lets a text carry a live sprite: drawing the object paints nothing into the text's map but moves
 * the sprite, which its own layer draws. The handle empties itself if the layer deletes the sprite
 * first, so each use tests it.
 */
#include "widgets/text/EmbedAnimation.h"

#include "framework/display/XAnimationHost.h"

EmbedAnimation::EmbedAnimation() : EmbedObj(kParseMode) {}

EmbedAnimation::EmbedAnimation(CTextSpriteAnimation* animation, SHORT spacing, SHORT offset)
    : EmbedObj(kAnimationTag, kOrdinary, spacing, offset, kReadyMode), animation_(animation) {}

EmbedAnimation::~EmbedAnimation() = default;

// Bounds, not the rectangle: a hidden sprite measures as empty, and a clipped one as its clip
// rectangle.
XSize EmbedAnimation::GetSize() { return animation_ ? animation_->GetBounds().Size() : XSize(0, 0); }

void EmbedAnimation::Draw(const XPoint& at, const XPoint& origin, XPixelMap&, const XRect&) {
  if (!animation_) return;
  const XPoint place = at + origin;
  if (animation_->GetRect().TopLeft() != place) animation_->MoveTo(place.x, place.y);
}

XAnimation* EmbedAnimation::GetAnimation() { return animation_.get(); }

void EmbedAnimation::BringToFront() {
  if (!animation_ || animation_->GetLayer() == nullptr) return;
  animation_->GetLayer()->BringToFront(animation_.get());
}
