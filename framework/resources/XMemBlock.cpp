#include "framework/resources/XMemBlock.h"

#include "framework/core/XPurgeable.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

std::unique_ptr<BYTE[]> Allocate(LONG size) {
  if (size <= 0) return nullptr;
  EnsureMemoryFor(std::uint64_t(size));  // makes room before a large block (above 64 KB)
  try {
    return std::unique_ptr<BYTE[]>(new BYTE[static_cast<std::size_t>(size)]);
  } catch (const std::bad_alloc&) {
    throw CMemoryException();
  }
}

}  // namespace

XMemBlock::XMemBlock(LONG size, bool zeroFill) : data_(Allocate(size)), size_(std::max<LONG>(size, 0)) {
  if (data_ && zeroFill) std::memset(data_.get(), 0, static_cast<std::size_t>(size_));
}

XMemBlock::~XMemBlock() { LetGoOfForeignData(); }

void XMemBlock::LetGoOfForeignData() {
  if (ownsData == 0) (void)data_.release();  // data the block does not own stay with their owner
}

void XMemBlock::Resize(LONG newSize, bool zeroFill) {
  newSize = std::max<LONG>(newSize, 0);
  if (newSize == size_) return;
  std::unique_ptr<BYTE[]> fresh = Allocate(newSize);
  if (fresh) {
    const LONG kept = std::min(size_, newSize);
    if (kept > 0 && data_) std::memcpy(fresh.get(), data_.get(), static_cast<std::size_t>(kept));
    if (zeroFill && newSize > kept)
      std::memset(fresh.get() + kept, 0, static_cast<std::size_t>(newSize - kept));
  }
  LetGoOfForeignData();
  data_ = std::move(fresh);
  size_ = newSize;
  ownsData = 1;  // the new data are the block's own
}

XMemHandle::XMemHandle(LONG size, bool zeroFill) : block_(new XMemBlock(size, zeroFill)) {}

XMemHandle::XMemHandle(const XMemHandle& other) : XLockable(), block_(other.block_) {
  ++block_->refCount;
}

XMemHandle::~XMemHandle() {
  if (--block_->refCount == 0) delete block_;  // counted handles: the last one owns the block
}
