// Lock counts, the purgeable cache entry and the reference count that the resource code stands
// on. The framework core owns the process-wide versions of these (with the purge list and the
// memory ceiling); until they are in place, these stand-ins keep the same operations and the
// same rules, so that code written against them moves over unchanged. They live in their own
// namespace so that they can never be mistaken for the core's classes at link time.
#pragma once
#include "platform/Clock.h"
#include "platform/WinTypes.h"

namespace xres_interim {

// A lock count: the first Lock runs OnFirstLock before counting, the last Unlock runs
// OnLastUnlock before counting down. When OnFirstLock throws, the count stays 0.
class XLockable {
 public:
  XLockable() = default;
  XLockable(const XLockable&) = delete;
  XLockable& operator=(const XLockable&) = delete;
  virtual ~XLockable() = default;

  virtual void Lock() {
    if (lockCount_ == 0) OnFirstLock();
    ++lockCount_;
  }
  virtual void Unlock() {
    if (lockCount_ <= 0) return;  // unbalanced: nothing to undo
    if (lockCount_ == 1) OnLastUnlock();
    --lockCount_;
  }
  virtual bool IsLocked() const { return lockCount_ > 0; }

 protected:
  virtual void OnFirstLock() = 0;
  virtual void OnLastUnlock() = 0;

 private:
  LONG lockCount_ = 0;
};

// Locks for the lifetime of a scope.
class XLocker {
 public:
  explicit XLocker(XLockable* item) : item_(item) {
    if (item_) item_->Lock();
  }
  explicit XLocker(XLockable& item) : XLocker(&item) {}
  ~XLocker() {
    if (item_) item_->Unlock();
  }
  XLocker(const XLocker&) = delete;
  XLocker& operator=(const XLocker&) = delete;

 private:
  XLockable* item_;
};

// A cached, reloadable object with a purge priority (0 = never purged), a use count (purgeable
// only while above 0) and a last-use time.
class XPurgeable : public XLockable {
 public:
  explicit XPurgeable(bool unloaded = true) : lastUse_(timeGetTime()), unloaded_(unloaded) {}

  virtual void LowerUseCount() { --useCount_; }
  virtual void RaiseUseCount() {
    ++useCount_;
    lastUse_ = timeGetTime();
  }
  virtual void SetPriority(SHORT priority) {
    if (priority == priority_) return;
    priority_ = priority;
    if (listed_ && priority_ == 0) listed_ = false;
    else if (!listed_ && priority_ != 0 && !unloaded_) listed_ = true;
  }
  virtual bool MayPurge() const { return !IsLocked(); }
  virtual LONG PurgeableSize() const { return 0; }
  virtual void Purge() {
    listed_ = false;
    unloaded_ = true;
  }
  virtual void Load() {
    listed_ = true;
    unloaded_ = false;
    lastUse_ = timeGetTime();
  }

  bool CanPurgeNow() const { return priority_ > 0 && useCount_ > 0 && !IsLocked(); }
  SHORT GetPriority() const { return priority_; }

 protected:
  void OnFirstLock() override { Load(); }
  void OnLastUnlock() override {}

 private:
  DWORD lastUse_;
  SHORT priority_ = 0;
  SHORT useCount_ = 1;
  bool unloaded_;
  bool listed_ = false;
};

// A reference count that starts at the creator's 1. Owners raise and lower it themselves and
// call FinalRelease when they drop the last reference.
class XReferenceCounted {
 public:
  XReferenceCounted() = default;
  XReferenceCounted(const XReferenceCounted&) = delete;
  XReferenceCounted& operator=(const XReferenceCounted&) = delete;
  virtual ~XReferenceCounted() = default;

  LONG m_refCount = 1;

  virtual void OnFirstReference() {}
  virtual void FinalRelease() { delete this; }
};

}  // namespace xres_interim

using XLockable = xres_interim::XLockable;
using XLocker = xres_interim::XLocker;
using XPurgeable = xres_interim::XPurgeable;
using XReferenceCounted = xres_interim::XReferenceCounted;
