// An animation that moves with a text ('anim'): a text sprite of its own, placed where the
// text puts the object each time the text is drawn, and raised with the text's box.
//
// Markup names no animation, so an 'anim' field gives an object without one: it measures 0 by
// 0, draws, moves and raises nothing. Animations are embedded by the constructor that takes
// one.
#pragma once
#include "widgets/text/CTextSpriteAnimation.h"
#include "widgets/text/EmbedObj.h"

inline constexpr FourCharCode kAnimationTag = MakeFourCharCode('a', 'n', 'i', 'm');

class EmbedAnimation : public EmbedObj {
 public:
  // Empty, to be parsed: no animation.
  EmbedAnimation();
  // Ready, kind 1, tag 'anim', holding the animation (taken: deleted with the object, unless
  // its layer deletes it first).
  EmbedAnimation(CTextSpriteAnimation* animation, SHORT spacing, SHORT offset);
  ~EmbedAnimation() override;

  // The size of the animation's bounds; 0 by 0 without one.
  XSize GetSize() override;
  // The animation moved to at + origin (its layer's coordinates) when it is not there.
  void Draw(const XPoint& at, const XPoint& origin, XPixelMap& target, const XRect& clip) override;
  XAnimation* GetAnimation() override;
  // Raised in its layer.
  void BringToFront() override;
  int IsAnimation() override { return 1; }

  CTextSpriteAnimation* GetSpriteAnimation() const { return animation_.get(); }

 private:
  CTextSpriteHandle<CTextSpriteAnimation> animation_;
};
