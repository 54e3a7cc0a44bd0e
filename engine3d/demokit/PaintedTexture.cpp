/*
 * Paints a texture texel by texel with the painter it was built with: the constructor loads at
 * once, and each Reload makes the pixels again at the kept size and paints them all.
 */
#include "engine3d/demokit/PaintedTexture.h"

#include "framework/graphics/XPixelMap.h"

RPaintedTexture::RPaintedTexture(std::string_view name, LONG width, LONG height, Painter painter)
    : paintedWidth_(width), paintedHeight_(height), painter_(std::move(painter)) {
  SetName(name);
  RPaintedTexture::Load(0);
}

bool RPaintedTexture::Load(LONG) {
  { XLocker load(*this); }
  return GetPixelMap() != nullptr;
}

void RPaintedTexture::Reload() {
  CreatePixels(paintedWidth_, paintedHeight_, 0);
  if (!pixelMap_) return;
  CDibG* dib = pixelMap_->GetDib();
  for (LONG y = 0; y < height_; ++y) {
    BYTE* row = dib->GetRowPtr(y);
    for (LONG x = 0; x < width_; ++x) row[x] = painter_(x, y);
  }
}
