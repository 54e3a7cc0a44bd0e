// An animation that shows a drawing buffer: the buffer covers the animation's rectangle and is
// drawn onto the layer whole, index 0 transparent (the layers below show through).
#pragma once
#include "framework/display/XAnimation.h"
#include "models/draw/KMoreDrawingBuffer.h"

class KMoreBufferAnimation : public XAnimation {
 public:
  KMoreBufferAnimation(XAnimationHost* layer, const XRect& rect);
  // Its area drawn again with the layers below.
  ~KMoreBufferAnimation() override;

  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override { return buffer_.GetRect(); }

  KMoreDrawingBuffer& GetBuffer() { return buffer_; }
  const XRect& GetRect() const { return buffer_.GetRect(); }

 private:
  KMoreDrawingBuffer buffer_;
};
