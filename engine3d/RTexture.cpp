/*
 * Ties a picture's pixels to the texture's lock. The first lock loads them and locks the pixel
 * map, the last unlock releases the map but keeps it, and Purge frees it. Loading after that goes
 * through the derived class's Reload, which for RPcxTexture calls CreatePixels.
 */
#include "engine3d/RTexture.h"

#include "engine3d/RScene.h"
#include "framework/graphics/XPixelMap.h"

RTexture::RTexture() : XPurgeable(true) { SetPriority(1); }

RTexture::~RTexture() { RTexture::FreePixels(); }

void RTexture::DrawAt(RScene& scene, XPoint point) {
  scene.DrawTexture(*this, point.x, point.y, 0, 0, width_, height_);
}

void RTexture::FreePixels() {
  if (pixelMap_ && pixelMap_->IsLocked()) pixelMap_->Unlock();
  pixelMap_.reset();
  rowTable_.clear();
  rowTable_.shrink_to_fit();
}

void RTexture::Load() {
  if (IsUnloaded()) Reload();
  XPurgeable::Load();
}

void RTexture::Purge() {
  FreePixels();
  XPurgeable::Purge();
}

BYTE* RTexture::GetPixels() const { return IsLocked() && pixelMap_ ? pixelMap_->GetBits() : nullptr; }

void RTexture::OnFirstLock() {
  Load();
  if (pixelMap_) pixelMap_->Lock();
}

void RTexture::OnLastUnlock() {
  if (pixelMap_) pixelMap_->Unlock();
}

void RTexture::CreatePixels(LONG width, LONG height, LONG imageId) {
  // The qualified name bypasses an override in a derived class.
  RTexture::FreePixels();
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
    // Entries follow the sign of the pitch: at -640, row 2 lies at -1280.
    for (LONG i = 0; i < height_; ++i) rowTable_[std::size_t(i)] = i * pitch_;
  } catch (...) {
    // A throw halfway leaves neither a map nor a partly filled row table.
    RTexture::FreePixels();
    throw;
  }
}

bool RPcxTexture::Load(LONG id) {
  if (id != imageId_) {
    // Purging before the id changes makes the lock below find the texture unloaded and fetch the
    // new picture.
    if (!IsUnloaded()) Purge();
    imageId_ = id;
  }
  { XLocker load(*this); }
  return pixelMap_ != nullptr;
}

void RPcxTexture::Reload() { CreatePixels(width_, height_, imageId_); }
