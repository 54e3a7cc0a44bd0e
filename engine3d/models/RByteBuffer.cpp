/*
 * Both calls may replace the block, so a pointer taken earlier is valid only until the next
 * Reserve or Append that has to grow.
 */
#include "engine3d/models/RByteBuffer.h"

#include <cstring>

BYTE* RByteBuffer::Reserve(std::size_t n) {
  if (capacity_ < n) {
    const std::size_t size = step_ < n ? step_ + n : step_;
    // The old block is released first, so two are never held together.
    data_.reset();
    capacity_ = 0;
    data_ = std::make_unique<BYTE[]>(size);
    capacity_ = size;
  }
  used_ = n;
  return data_.get();
}

BYTE* RByteBuffer::Append(std::size_t n) {
  if (used_ + n > capacity_) {
    const std::size_t size = used_ + n + step_;
    auto grown = std::make_unique<BYTE[]>(size);
    if (used_ > 0) std::memcpy(grown.get(), data_.get(), used_);
    data_ = std::move(grown);
    capacity_ = size;
  }
  used_ += n;
  return data_.get();
}
