/*
 * Ties a pixel map's lifetime to the texture's locks. The first lock loads, which calls the
 * derived Reload if the pixels were freed, and then locks the pixel map; the last unlock releases
 * it. Derived classes make their picture through CreatePixels, which also fills the pitch and row
 * table.
 */
#include "engine3d/textures/RPixelMapTexture.h"

#include "engine3d/scene/RScene.h"
#include "framework/graphics/XPixelMap.h"

RPixelMapTexture::RPixelMapTexture() : XPurgeable(true) { SetPriority(1); }

RPixelMapTexture::~RPixelMapTexture() { RPixelMapTexture::FreePixels(); }

void RPixelMapTexture::DrawAt(RScene& scene, XPoint point) {
  scene.DrawTexture(*this, point.x, point.y, 0, 0, width_, height_);
}

// Size and image id are kept, so that Reload can make the picture again.
void RPixelMapTexture::FreePixels() {
  if (pixelMap_ && pixelMap_->IsLocked()) pixelMap_->Unlock();
  pixelMap_.reset();
  rowTable_.clear();
  rowTable_.shrink_to_fit();
}

void RPixelMapTexture::Load() {
  // Reload comes first, so if it throws, the base class is not told that the texture is loaded.
  if (IsUnloaded()) Reload();
  XPurgeable::Load();
}

void RPixelMapTexture::Purge() {
  // The virtual call lets a derived class free what it holds besides the pixels.
  FreePixels();
  XPurgeable::Purge();
}

BYTE* RPixelMapTexture::GetPixels() const { return IsLocked() && pixelMap_ ? pixelMap_->GetBits() : nullptr; }

void RPixelMapTexture::OnFirstLock() {
  Load();
  if (pixelMap_) pixelMap_->Lock();
}

void RPixelMapTexture::OnLastUnlock() {
  if (pixelMap_) pixelMap_->Unlock();
}

void RPixelMapTexture::CreatePixels(LONG width, LONG height, LONG imageId) {
  // Qualified on purpose: a virtual call would reach RFlcTexture::FreePixels and delete the
  // resource its Reload is still reading.
  RPixelMapTexture::FreePixels();
  width_ = width;
  height_ = height;
  imageId_ = imageId;
  pitch_ = 0;
  try {
    if (imageId != 0) {
      pixelMap_ = std::make_unique<XPixelMap>(imageId);
      const XSize size = pixelMap_->GetSize();
      width_ = size.cx;
      height_ = size.cy;
    } else if (width > 0 && height > 0) {
      pixelMap_ = std::make_unique<XPixelMap>(XSize(width, height));
      pixelMap_->GetDib()->Fill(0);
    } else {
      return;
    }
    pitch_ = LONG(pixelMap_->GetRowStep());  // signed: rows may run up in memory
    rowTable_.resize(std::size_t(height_));
    // Entries are offsets, not pointers: with a pitch of -64, row 3 is at -192.
    for (LONG i = 0; i < height_; ++i) rowTable_[std::size_t(i)] = i * pitch_;
  } catch (...) {
    RPixelMapTexture::FreePixels();
    throw;
  }
}
