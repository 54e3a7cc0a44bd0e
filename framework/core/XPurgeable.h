// Cached, reloadable data and the one purge list that memory pressure draws on.
//
// A loaded XPurgeable with a priority above 0 stands on the purge list (newest at the head).
// Under memory pressure the list gives up the qualifying object (priority above 0, use count
// above 0, not locked, MayPurge true) of highest priority, the least recently used first among
// equals. Everything here belongs to the user-interface thread.
#pragma once
#include "framework/core/XLockable.h"

#include <cstddef>
#include <cstdint>

// The lock count is a virtual base: a class that is lockable through an interface of its own
// (the 3-D engine's textures) and purgeable has one count, not two.
class XPurgeable : public virtual XLockable {
 public:
  explicit XPurgeable(bool unloaded = true);
  ~XPurgeable() override;

  // A holder beyond the cache lowers the use count to keep the object and raises it again when
  // it lets go.
  virtual void LowerUseCount();
  virtual void RaiseUseCount();
  // 0 takes a listed object off the list; another value lists an unlisted, loaded object.
  virtual void SetPriority(SHORT priority);
  virtual bool MayPurge() const;
  virtual LONG PurgeableSize() const;
  // Derived classes free their data, then call this: unlists and marks the data unloaded.
  virtual void Purge();
  // Derived classes load their data, then call this: lists, marks loaded, stamps the use.
  virtual void Load();

  // Priority above 0, use count above 0 and not locked.
  bool CanPurgeNow() const;

  SHORT GetPriority() const { return priority_; }
  SHORT GetUseCount() const { return useCount_; }
  DWORD GetLastUse() const { return lastUse_; }
  bool IsUnloaded() const { return unloaded_ != 0; }
  bool IsListed() const { return listed_ != 0; }

 protected:
  void OnFirstLock() override { Load(); }
  void OnLastUnlock() override {}

  DWORD lastUse_;
  SHORT priority_ = 0;
  SHORT useCount_ = 1;
  DWORD unloaded_;
  DWORD listed_ = 0;

 private:
  friend struct XPurgeListAccess;
  XPurgeable* purgePrev_ = nullptr;
  XPurgeable* purgeNext_ = nullptr;
};

// Purges the best candidate: its PurgeableSize, or 1 when that is 0 or less; 0 when none.
LONG PurgeOne();
// PurgeOne until nothing is left.
void PurgeAll();
// Purges until bytes + the reserve are freed or nothing is left; answers the bytes purged.
// Does nothing (0) while a purge is running.
std::uint64_t PurgeMemory(std::uint64_t bytes);
// Before a large allocation (sizes above 0xFFFF): -1 when enough memory is free, else the free
// figure plus what was purged to make room.
std::int64_t EnsureMemoryFor(std::uint64_t size);

// At start-up, with the reserve (0x40000): makes the list when there is none and installs the
// purging allocation-failure handler. At shutdown RemovePurgeHandler puts the previous handler
// back and drops the list; objects still listed then find no list afterwards.
void InstallPurgeHandler(DWORD reserve);
void RemovePurgeHandler();
bool IsPurgeHandlerInstalled();

// Inspection.
size_t GetPurgeListCount();
bool IsPurging();
DWORD GetPurgeReserve();
