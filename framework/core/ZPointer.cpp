/*
 * Allocates a shared block's raw bytes, at least one, and frees them with the block object.
 */
#include "framework/core/ZPointer.h"

#include <cstring>
#include <new>

ZPointerRef::ZPointerRef(size_t size, bool zeroFill) : size_(size) {
  data_ = ::operator new(size == 0 ? 1 : size);
  if (zeroFill) std::memset(data_, 0, size);
}

ZPointerRef::~ZPointerRef() { ::operator delete(data_); }
