// Scratch space for a call: N elements inside the object (on the caller's stack) and a heap
// block only for larger counts, freed with the object.
#pragma once
#include <cstddef>
#include <memory>

template <class T, std::size_t N>
class RScratchArray {
 public:
  explicit RScratchArray(std::size_t count)
      : heap_(count > N ? std::make_unique<T[]>(count) : nullptr),
        data_(heap_ ? heap_.get() : fixed_) {}
  RScratchArray(const RScratchArray&) = delete;
  RScratchArray& operator=(const RScratchArray&) = delete;

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* data() { return data_; }
  bool OnHeap() const { return heap_ != nullptr; }

 private:
  T fixed_[N];
  std::unique_ptr<T[]> heap_;
  T* data_;
};
