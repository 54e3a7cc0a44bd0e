// Resource references: the one shared, purgeable object that stands for one resource of one
// fetcher. It knows the data's size, loads them at the first lock, keeps them while they are in
// use and drops them as soon as the last user lets go.
//
// Counting: the fetcher's cache holds the reference's first count (1); every XResource (or set
// member handle) on it adds one. While anything beyond the cache holds it, it cannot be purged.
// When the last user releases it back to the cache, its data are freed at once (unless its
// purge priority was set to 0); the cache deletes it when it drops its own count.
#pragma once
#include "framework/resources/XMemBlock.h"
#include "framework/core/XPurgeable.h"
#include "platform/base/WinTypes.h"

#include <memory>

class XResourceRef : public XPurgeable {
 public:
  XResourceRef() : XPurgeable(true) {}

  LONG PurgeableSize() const override { return XPurgeable::PurgeableSize() + 32; }
  // Off the purge list and marked unloaded, then the data are freed.
  void Purge() override;
  // Listed for purging with priority 9; subclasses then read their data when they have none.
  void Load() override;

  // The data; valid only while the reference is locked.
  virtual BYTE* GetData() = 0;
  // True when the data are in the other byte order.
  virtual bool NeedsSwap() const { return false; }
  virtual LONG GetSize() const = 0;
  virtual bool IsLoaded() const = 0;
  // Frees the data when it can; answers the bytes freed.
  virtual LONG Unload() = 0;

  // One more user beyond the cache.
  virtual void AddUse();
  // One user fewer. Back to the cache's count alone: purgeable again and purged at once when it
  // may be; answers IsLoaded. At 0 the reference deletes itself and answers false.
  virtual bool Release();

  // The fetcher that made the reference is going away while users still hold it: later loads
  // must not reach it. References that read from their fetcher override this.
  virtual void DetachFromFetcher() {}

  LONG GetRefCount() const { return count_; }

 protected:
  ~XResourceRef() override = default;  // deleted by its last Release

 private:
  LONG count_ = 1;
};

// A reference whose data live in a memory block read in one go.
class XMemHandleResourceRef : public XResourceRef {
 public:
  bool MayPurge() const override;
  LONG PurgeableSize() const override;
  void Load() override;
  BYTE* GetData() override { return data_ ? data_->GetData() : nullptr; }
  LONG GetSize() const override { return dataSize_; }
  bool IsLoaded() const override { return data_ != nullptr; }
  LONG Unload() override;

 protected:
  // Fills buffer with the GetSize() bytes of the resource; throws on failure.
  virtual void ReadData(BYTE* buffer) = 0;
  void OnFirstLock() override;
  void OnLastUnlock() override;

  std::unique_ptr<XMemHandle> data_;
  LONG dataSize_ = -1;
};
