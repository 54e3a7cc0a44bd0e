/*
 * Keeps pointers in one heap block of used slots followed by spare ones; data_ points into the
 * block storage_ holds, and once it exists count_ plus spare_ is its length. The block is made
 * when first needed. Growing or shrinking the storage copies the used slots to a new block and
 * then swaps it in, so a pointer taken from GetData goes stale.
 */
#include "framework/core/XPtrArray.h"

#include <algorithm>
#include <cstring>

LONG XPtrArray::GrowthStep() const {
  if (step_ >= 0) return step_;
  return std::clamp<LONG>(count_ / 8, 4, 128);
}

LONG XPtrArray::IndexOf(const void* ptr) const {
  for (LONG i = 0; i < count_; ++i) {
    if (data_[i] == ptr) return i;
  }
  return -1;
}

void XPtrArray::Allocate() {
  ZPointer block(static_cast<size_t>(count_ + spare_) * sizeof(void*), true);
  storage_ = std::move(block);
  data_ = static_cast<void**>(storage_.GetData());
}

void XPtrArray::Reallocate(LONG newCount, LONG newSpare) {
  if (newCount == count_ && newSpare == spare_ && !storage_.IsNull()) return;
  ZPointer block(static_cast<size_t>(newCount + newSpare) * sizeof(void*), true);
  void** slots = static_cast<void**>(block.GetData());
  const LONG keep = std::min(count_, newCount);
  if (keep > 0) std::memcpy(slots, data_, static_cast<size_t>(keep) * sizeof(void*));
  storage_ = std::move(block);
  data_ = slots;
  count_ = newCount;
  spare_ = newSpare;
}

void XPtrArray::InsertAt(LONG index, void* ptr, LONG n) {
  if (n <= 0) return;
  if (storage_.IsNull()) Allocate();
  if (n > spare_) {
    // The new spare replaces the old one instead of adding to it: with 100 used, 2 spare and 3 to
    // insert in automatic mode, GrowthStep gives 12 and the block has 112 slots.
    const LONG newSpare = std::max(n, GrowthStep());
    ZPointer block(static_cast<size_t>(count_ + newSpare) * sizeof(void*), true);
    void** slots = static_cast<void**>(block.GetData());
    if (count_ > 0) std::memcpy(slots, data_, static_cast<size_t>(count_) * sizeof(void*));
    storage_ = std::move(block);
    data_ = slots;
    spare_ = newSpare;
  }
  if (index < count_) {
    std::memmove(data_ + index + n, data_ + index, static_cast<size_t>(count_ - index) * sizeof(void*));
  }
  for (LONG i = 0; i < n; ++i) data_[index + i] = ptr;
  count_ += n;
  spare_ -= n;
}

void XPtrArray::RemoveAt(LONG index, LONG n) {
  if (n <= 0 || index < 0 || index >= count_) return;
  n = std::min(n, count_ - index);
  std::memmove(data_ + index, data_ + index + n,
               static_cast<size_t>(count_ - index - n) * sizeof(void*));
  count_ -= n;
  spare_ += n;
  std::memset(data_ + count_, 0, static_cast<size_t>(n) * sizeof(void*));
}

bool XPtrArray::Remove(const void* ptr) {
  const LONG i = IndexOf(ptr);
  if (i < 0) return false;
  RemoveAt(i);
  return true;
}

void XPtrArray::SetSize(LONG n) {
  n = std::max<LONG>(n, 0);
  if (storage_.IsNull()) Allocate();
  const bool fits = n <= count_ + spare_;
  if (fits) {
    const LONG low = std::min(count_, n), high = std::max(count_, n);
    // On growth this clears slots that RemoveAll may have left filled; on shrinking it clears the
    // ones given up.
    if (high > low) std::memset(data_ + low, 0, static_cast<size_t>(high - low) * sizeof(void*));
    spare_ = count_ + spare_ - n;
    count_ = n;
  }
  // When n did not fit, count_ is still the old count, so the automatic step comes from n: growing
  // to 40 gives a step of 5 and a block of 45 slots.
  const LONG step = fits ? GrowthStep() : (step_ >= 0 ? step_ : std::clamp<LONG>(n / 8, 4, 128));
  if (!fits || spare_ > step) Reallocate(n, step);
}

void XPtrArray::RemoveAll() {
  spare_ += count_;
  count_ = 0;
  if (storage_.IsNull()) return;
  const LONG s = GrowthStep();
  if (spare_ > s) Reallocate(0, s);
}
