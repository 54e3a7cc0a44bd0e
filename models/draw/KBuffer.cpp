/*
 * Creates and locks a pixel map on construction, keeps its first row and row step for direct byte
 * access, and unlocks it on destruction.
 */
#include "models/draw/KBuffer.h"

#include "framework/graphics/XPixelMap.h"

#include <algorithm>
#include <cstring>

KBuffer::KBuffer(const XRect& rect) : rect_(rect) {
  if (rect.IsEmpty()) return;
  width_ = std::min(rect.Width(), kMaxSide);
  height_ = std::min(rect.Height(), kMaxSide);
  rect_.right = rect_.left + width_;
  rect_.bottom = rect_.top + height_;
  map_ = std::make_unique<XPixelMap>(XSize(width_, height_));
  map_->Lock();
  first_ = map_->GetFirstRow();
  step_ = map_->GetRowStep();
  // With both sides back at 0, Contains refuses every point, so no null row is written through.
  if (first_ == nullptr) {
    map_->Unlock();
    map_.reset();
    width_ = height_ = 0;
    return;
  }
  Fill(0);
}

KBuffer::~KBuffer() {
  if (map_) map_->Unlock();
}

void KBuffer::Fill(BYTE index) {
  for (LONG y = 0; y < height_; ++y) std::memset(PixelAddress(0, y), index, std::size_t(width_));
}
