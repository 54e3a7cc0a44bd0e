// The lock count that every piece of loadable data carries, and the scope that holds a lock.
#pragma once
#include "platform/base/WinTypes.h"

class XLockable {
 public:
  XLockable() = default;
  XLockable(const XLockable&) = delete;
  XLockable& operator=(const XLockable&) = delete;
  virtual ~XLockable() = default;

  // The first lock runs OnFirstLock before the count rises; locks nest.
  virtual void Lock() {
    if (lockCount_ == 0) OnFirstLock();
    ++lockCount_;
  }
  // The last unlock runs OnLastUnlock before the count falls; must balance Lock (an unlock
  // with no lock held does nothing). When OnFirstLock throws, the count stays 0.
  virtual void Unlock() {
    if (lockCount_ <= 0) return;
    if (lockCount_ == 1) OnLastUnlock();
    --lockCount_;
  }
  virtual bool IsLocked() const { return lockCount_ > 0; }
  LONG GetLockCount() const { return lockCount_; }

 protected:
  virtual void OnFirstLock() = 0;
  virtual void OnLastUnlock() = 0;

 private:
  LONG lockCount_ = 0;
};

// Locks the datum for the lifetime of the scope.
class XLocker {
 public:
  // Null locks nothing.
  explicit XLocker(XLockable* lockable) : lockable_(lockable) {
    if (lockable_) lockable_->Lock();
  }
  explicit XLocker(XLockable& lockable) : XLocker(&lockable) {}
  ~XLocker() {
    if (lockable_) lockable_->Unlock();
  }
  XLocker(const XLocker&) = delete;
  XLocker& operator=(const XLocker&) = delete;

 private:
  XLockable* lockable_;
};
