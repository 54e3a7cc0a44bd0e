/*
 * Applies one action to each rectangle handed in: copy a map, fill, or decode part of an image.
 */
#include "framework/display/XLayerFunctors.h"

#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XImageResource.h"

void XDrawPixelsFunctor::operator()(const XRect& rect) {
  const XSize size = map_.GetSize();
  const XRect whole(0, 0, size.cx, size.cy);
  drawer_.DrawPixelMap(map_, whole, whole, &rect, 0);
}

void XEraseFunctor::operator()(const XRect& rect) { drawer_.FillRect(rect, colour_, 0); }

void XUnpackFunctor::operator()(const XRect& rect) {
  if (rect.IsEmpty()) return;
  // Adding the origin turns map into image coordinates: with origin (100, 50), rect (10, 10)-(30,
  // 20) takes image part (110, 60)-(130, 70).
  image_.DrawPart(target_, POINT{rect.left, rect.top}, rect.OffsetBy(origin_).ToRECT());
}
