/*
 * Holds an image resource's picture and makes it again from the stored id when needed.
 */
#include "engine3d/textures/RPcxTexture.h"

bool RPcxTexture::Load(LONG id) {
  if (id != imageId_) {
    if (!IsUnloaded()) Purge();
    imageId_ = id;
  }
  { XLocker load(*this); }
  return pixelMap_ != nullptr;
}

void RPcxTexture::Reload() { CreatePixels(width_, height_, imageId_); }
