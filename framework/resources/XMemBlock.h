// The resizable memory block under loaded resource data and rich text, and the lock-counted
// handle through which it is shared.
#pragma once
#include "framework/core/XLockable.h"
#include "platform/base/WinTypes.h"

#include <memory>

// A block of bytes shared by the handles that point to it: the last handle frees it, and its
// data when the block owns them. A size of 0 (or less) gives a block without data.
class XMemBlock {
 public:
  XMemBlock(LONG size, bool zeroFill);
  ~XMemBlock();
  XMemBlock(const XMemBlock&) = delete;
  XMemBlock& operator=(const XMemBlock&) = delete;

  // Keeps the first min(old, new) bytes; with zeroFill the bytes beyond the old size are 0.
  // Nothing happens when the size is unchanged; a size of 0 frees the data.
  void Resize(LONG newSize, bool zeroFill);

  BYTE* GetData() const { return data_.get(); }
  LONG GetSize() const { return size_; }

  DWORD refCount = 1;
  DWORD ownsData = 1;

 private:
  void LetGoOfForeignData();

  std::unique_ptr<BYTE[]> data_;
  LONG size_ = 0;
};

// A lockable handle on a shared block. Copies share the block.
class XMemHandle : public XLockable {
 public:
  XMemHandle(LONG size, bool zeroFill);
  XMemHandle(const XMemHandle& other);
  XMemHandle& operator=(const XMemHandle&) = delete;
  ~XMemHandle() override;

  bool IsUnlocked() const { return !IsLocked(); }
  LONG GetSize() const { return block_->GetSize(); }
  BYTE* GetData() const { return block_->GetData(); }
  void Resize(LONG newSize, bool zeroFill) { block_->Resize(newSize, zeroFill); }
  XMemBlock* GetBlock() const { return block_; }

 protected:
  void OnFirstLock() override {}
  void OnLastUnlock() override {}

 private:
  XMemBlock* block_;
};
