/*
 * Draws the buffer at its own place on the layer and invalidates that place when it goes.
 */
#include "models/base/KMoreBufferAnimation.h"

#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"

KMoreBufferAnimation::KMoreBufferAnimation(XAnimationHost* layer, const XRect& rect) : XAnimation(layer), buffer_(rect) {}

KMoreBufferAnimation::~KMoreBufferAnimation() { Invalidate(0); }

void KMoreBufferAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  const XPixelMap* map = buffer_.GetPixelMap();
  if (map == nullptr) return;
  const XRect& rect = buffer_.GetRect();
  // The source starts at (0, 0) because the map has its own coordinates; only the target lies on
  // the layer.
  drawer.DrawPixelMap(*map, XRect(0, 0, rect.Width(), rect.Height()), rect, &clip, 1);
}
