// A handle on a shared, reference-counted heap block: the storage of resizable arrays.
#pragma once
#include "framework/core/XReferenceCounted.h"

#include <cstddef>

class ZPointerRef : public XReferenceCounted {
 public:
  // A block of `size` bytes, zero-filled when asked; throws CMemoryException.
  ZPointerRef(size_t size, bool zeroFill);
  ~ZPointerRef() override;

  void* GetData() const { return data_; }
  // The size asked for: 0 for an empty block, although one byte is allocated.
  size_t GetSize() const { return size_; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

// Copies share one block, so bytes written through one handle are seen through the others.
class ZPointer {
 public:
  ZPointer() = default;  // holds no block
  ZPointer(size_t size, bool zeroFill) : ref_(new ZPointerRef(size, zeroFill)) {}
  ZPointer(const ZPointer& other) : ref_(other.ref_) {
    if (ref_) ref_->AddReference();
  }
  // Takes over the reference, so the count does not change and the source is left null.
  ZPointer(ZPointer&& other) noexcept : ref_(other.ref_) { other.ref_ = nullptr; }
  ZPointer& operator=(const ZPointer& other) {
    // Counted before the old block is dropped: on self-assignment the drop could otherwise release
    // the last reference to the block being assigned.
    if (other.ref_) other.ref_->AddReference();
    Drop();
    ref_ = other.ref_;
    return *this;
  }
  ZPointer& operator=(ZPointer&& other) noexcept {
    // Without this test a self-move would drop the handle's own block.
    if (this != &other) {
      Drop();
      ref_ = other.ref_;
      other.ref_ = nullptr;
    }
    return *this;
  }
  ~ZPointer() { Drop(); }

  void* GetData() const { return ref_ ? ref_->GetData() : nullptr; }
  size_t GetSize() const { return ref_ ? ref_->GetSize() : 0; }
  ZPointerRef* GetRef() const { return ref_; }
  bool IsNull() const { return ref_ == nullptr; }

 private:
  void Drop() {
    if (ref_) {
      ZPointerRef* r = ref_;
      // Cleared first, so the handle is already null while the release runs.
      ref_ = nullptr;
      r->ReleaseReference();
    }
  }
  ZPointerRef* ref_ = nullptr;
};
