// A resizable array of pointers on a shared heap block. The array owns its slots, not the
// objects pointed at. It grows by its step, or in automatic mode (step -1) by count / 8
// clamped to 4..128 slots at a time.
#pragma once
#include "framework/core/ZPointer.h"
#include "platform/base/WinTypes.h"

#include <memory>

class XPtrArray {
 public:
  XPtrArray() = default;
  XPtrArray(const XPtrArray&) = delete;
  XPtrArray& operator=(const XPtrArray&) = delete;
  ~XPtrArray() = default;

  LONG GetCount() const { return count_; }
  LONG GetSpare() const { return spare_; }
  LONG GetCapacity() const { return storage_.IsNull() ? 0 : count_ + spare_; }
  bool IsEmpty() const { return count_ == 0; }
  // Slots added at a time; negative means automatic.
  void SetStep(LONG step) { step_ = step; }
  LONG GetStep() const { return step_; }

  void* GetAt(LONG index) const { return data_[index]; }
  void SetAt(LONG index, void* ptr) { data_[index] = ptr; }
  void* operator[](LONG index) const { return data_[index]; }
  void** GetData() const { return data_; }
  // The first index holding `ptr`, or -1.
  LONG IndexOf(const void* ptr) const;

  // Inserts n copies of `ptr` at index (0 <= index <= count). A failed allocation leaves the
  // array unchanged and passes the exception on.
  void InsertAt(LONG index, void* ptr, LONG n = 1);
  LONG Add(void* ptr) {
    InsertAt(count_, ptr, 1);
    return count_ - 1;
  }
  // Removes n slots from index; the slots after them move down.
  void RemoveAt(LONG index, LONG n = 1);
  // Removes the first slot holding `ptr`; false when there is none.
  bool Remove(const void* ptr);
  // Empties the array and shrinks its storage to one step.
  void RemoveAll();
  // The count becomes n (new slots null) when n fits in count + spare; the storage then moves
  // to a block of exactly n + step slots whenever n did not fit or the spare exceeds the step.
  void SetSize(LONG n);
  // The slots the next growth adds: the fixed step, or count / 8 clamped to 4..128.
  LONG GetGrowthStep() const { return GrowthStep(); }

  // Moves to a block of newCount + newSpare slots when either differs; slots beyond the old
  // count are null.
  void Reallocate(LONG newCount, LONG newSpare);
  // Makes the first block of count + spare slots, the used ones null.
  void Allocate();

 private:
  LONG GrowthStep() const;

  ZPointer storage_;
  void** data_ = nullptr;
  LONG count_ = 0;
  LONG spare_ = 4;
  LONG step_ = -1;
};

// An owned block of elements with a virtual destructor.
template <typename T>
class SArray {
 public:
  SArray() = default;
  explicit SArray(LONG count) { SetSize(count); }
  SArray(const SArray&) = delete;
  SArray& operator=(const SArray&) = delete;
  virtual ~SArray() = default;

  // Replaces the block with `count` default elements (none for 0).
  void SetSize(LONG count) {
    elements_ = count > 0 ? std::make_unique<T[]>(static_cast<size_t>(count)) : nullptr;
    count_ = count > 0 ? count : 0;
  }
  LONG GetCount() const { return count_; }
  T* GetData() const { return elements_.get(); }
  T& operator[](LONG index) { return elements_[index]; }
  const T& operator[](LONG index) const { return elements_[index]; }

 protected:
  std::unique_ptr<T[]> elements_;
  LONG count_ = 0;
};
