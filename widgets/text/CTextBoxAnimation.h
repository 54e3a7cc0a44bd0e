// The animation that shows a text box on its layer: a text sprite whose pixel map the box
// draws into. It is hit anywhere in its rectangle (transparent pixels too) and hands presses
// to its box. The box owns it (see CTextSpriteAnimation for the rule with the layer).
#pragma once
#include "widgets/text/CTextSpriteAnimation.h"

class CTextBox;

class CTextBoxAnimation : public CTextSpriteAnimation {
 public:
  // Its own blank map of the rectangle's size.
  CTextBoxAnimation(XAnimationHost* layer, const XRect& rect, CTextBox* box);
  // Drawing a given map at the rectangle's top-left corner.
  CTextBoxAnimation(XAnimationHost* layer, const XRect& rect, XPixelMap* map, CTextBox* box);

  // Visible and inside the rectangle (left and top included), without a pixel test.
  bool HitTest(LONG x, LONG y) override;
  // When visible, the box's answer to the press; else 0.
  int OnMouseDown(const XEvent& event) override;

  CTextBox* GetBox() const { return box_; }

 private:
  CTextBox* box_;
};
