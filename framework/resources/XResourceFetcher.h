// The common base of every source of resources (archives, folders of loose files, resource
// sets). It owns the cache of the fetcher's references, so that each resource of a fetcher has
// at most one reference at a time, and trims it of references that nobody uses.
//
// A fetcher is made with one reference (its creator's), which is normally handed to
// RegisterFetcher; the last ReleaseReference deletes it after releasing every cached reference.
#pragma once
#include "framework/core/XReferenceCounted.h"
#include "framework/formats/XResType.h"
#include "framework/resources/XResourceRef.h"
#include "platform/base/WinTypes.h"

#include <compare>
#include <cstddef>
#include <map>

// Cache key: type as an unsigned value, then id as a signed value.
struct ZResCacheKey {
  XResType type = 0;
  LONG id = 0;
  friend auto operator<=>(const ZResCacheKey&, const ZResCacheKey&) = default;
};

class XResourceFetcher : public XReferenceCounted {
 public:
  // kind: four characters naming the kind of source ('Elf ', 'File', a set's type).
  explicit XResourceFetcher(XResType kind = 0) : kind_(kind) {}

  XResType GetKind() const { return kind_; }

  virtual bool Has(XResType type, LONG id) = 0;
  // The size in bytes; a negative answer means "not here" to the resource manager.
  virtual LONG GetSize(XResType type, LONG id) = 0;
  // Copies the whole resource into buffer, which holds GetSize bytes.
  virtual void Read(XResType type, LONG id, BYTE* buffer) = 0;
  // Drops every cached reference that only the cache holds, loaded or not.
  virtual void PurgeCache();
  virtual bool NeedsSwap() const { return false; }
  // Drops ref's entry and releases the cache's count on it.
  virtual void Forget(XResourceRef* ref);
  // A new reference with the cache's count of 1, or throws.
  virtual XResourceRef* NewRef(XResType type, LONG id) = 0;
  // The cached reference of (type, id), made and cached on a miss. The cache keeps owning it;
  // the caller takes a use on it.
  virtual XResourceRef* GetRef(XResType type, LONG id);
  // Drops the purged references that only the cache holds, then caches ref under (type, id).
  virtual void CacheRef(XResType type, LONG id, XResourceRef* ref);

  std::size_t CachedCount() const { return cache_.size(); }

 protected:
  ~XResourceFetcher() override;
  // Releases every cached reference, then deletes the fetcher.
  void FinalRelease() override;
  // Sets the kind when it is still 0.
  void SetKind(XResType kind) {
    if (kind_ == 0) kind_ = kind;
  }

 private:
  void ReleaseAll();

  XResType kind_;
  std::map<ZResCacheKey, XResourceRef*> cache_;
};
