/*
 * Ties a sprite on a layer to its text box: a visible sprite takes hits over its whole rectangle
 * and passes presses on to the box given at construction.
 */
#include "widgets/text/CTextBoxAnimation.h"

#include "widgets/text/CTextBox.h"

CTextBoxAnimation::CTextBoxAnimation(XAnimationHost* layer, const XRect& rect, CTextBox* box)
    : CTextSpriteAnimation(layer, rect), box_(box) {}

CTextBoxAnimation::CTextBoxAnimation(XAnimationHost* layer, const XRect& rect, XPixelMap* map, CTextBox* box)
    : CTextSpriteAnimation(layer, rect.TopLeft(), map), box_(box) {}

bool CTextBoxAnimation::HitTest(LONG x, LONG y) { return IsVisible() && GetRect().Contains(XPoint(x, y)); }

int CTextBoxAnimation::OnMouseDown(const XEvent& event) {
  // Zero tells the caller that the press was not handled.
  if (!IsVisible() || box_ == nullptr) return 0;
  return box_->OnMouseDown(event);
}
