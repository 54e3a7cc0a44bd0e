// A growable block of bytes that grows by a fixed step: the storage of a mesh's vertex,
// texture-coordinate and child arrays, so that adding a few vertices at a time does not
// reallocate each time.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <memory>

class RByteBuffer {
 public:
  explicit RByteBuffer(std::size_t step) : step_(step) {}
  RByteBuffer(const RByteBuffer&) = delete;
  RByteBuffer& operator=(const RByteBuffer&) = delete;

  // Room for n bytes, contents not kept: a smaller capacity is replaced by step + n bytes when
  // the step is smaller than n, else by the step. The used size becomes n. Answers the data.
  BYTE* Reserve(std::size_t n);
  // n more bytes, contents kept: a full buffer grows to used + n + step bytes. Answers the
  // start of the data (not of the new bytes).
  BYTE* Append(std::size_t n);
  // Forgets the contents (the capacity stays).
  void Clear() { used_ = 0; }

  BYTE* GetData() const { return data_.get(); }
  std::size_t GetUsed() const { return used_; }
  std::size_t GetCapacity() const { return capacity_; }
  std::size_t GetStep() const { return step_; }

 private:
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::size_t step_;
  std::unique_ptr<BYTE[]> data_;
};
