/*
 * Counts the users of one resource and loads or frees its data to match. The first lock calls
 * Load, which reads the block once; the release that leaves only the cache's count purges it if
 * allowed.
 */
#include "framework/resources/XResourceRef.h"

void XResourceRef::Purge() {
  XPurgeable::Purge();
  Unload();
}

void XResourceRef::Load() {
  XPurgeable::Load();
  SetPriority(9);
}

void XResourceRef::AddUse() {
  // Tests the old count, so only the step from 1 to 2, the first user beyond the cache, lowers the
  // use count.
  if (count_++ == 1) LowerUseCount();
}

bool XResourceRef::Release() {
  --count_;
  if (count_ == 1) {
    RaiseUseCount();
    if (CanPurgeNow() && MayPurge()) Purge();
    return IsLoaded();
  }
  if (count_ <= 0) {
    delete this;  // counted users: the last one owns the reference
    return false;
  }
  return IsLoaded();
}

bool XMemHandleResourceRef::MayPurge() const {
  return XResourceRef::MayPurge() && (!data_ || data_->IsUnlocked());
}

LONG XMemHandleResourceRef::PurgeableSize() const {
  return (data_ ? data_->GetSize() : 0) + 32;
}

void XMemHandleResourceRef::Load() {
  XResourceRef::Load();
  if (data_) return;
  auto handle = std::make_unique<XMemHandle>(dataSize_, false);
  try {
    XLocker lock(*handle);
    ReadData(handle->GetData());
  } catch (...) {
    // No data: stay unloaded, so that the next lock tries again.
    XPurgeable::Purge();
    throw;
  }
  // Stored only after a complete read, so IsLoaded does not report a half-filled block.
  data_ = std::move(handle);
}

LONG XMemHandleResourceRef::Unload() {
  if (!data_ || IsLocked()) return 0;
  const LONG freed = data_->GetSize();
  data_.reset();
  return freed;
}

void XMemHandleResourceRef::OnFirstLock() {
  Load();
  data_->Lock();
}

void XMemHandleResourceRef::OnLastUnlock() {
  if (data_) data_->Unlock();
}
