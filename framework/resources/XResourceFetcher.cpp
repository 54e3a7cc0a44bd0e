/*
 * Caches one counted reference per type and id, and drops those that nobody else uses. GetRef
 * answers from the map or makes and caches a new reference; CacheRef sweeps out idle entries on
 * the way. A count of 1 means that only the cache holds the reference.
 */
#include "framework/resources/XResourceFetcher.h"


XResourceFetcher::~XResourceFetcher() { ReleaseAll(); }

void XResourceFetcher::FinalRelease() {
  ReleaseAll();
  delete this;  // counted references: the last one owns the fetcher
}

void XResourceFetcher::ReleaseAll() {
  while (!cache_.empty()) {
    XResourceRef* ref = cache_.begin()->second;
    // The entry leaves the map before the release, which may delete the reference.
    cache_.erase(cache_.begin());
    // A reference that users still hold outlives the fetcher; it must not read from it again.
    if (ref->GetRefCount() > 1) ref->DetachFromFetcher();
    ref->Release();
  }
}

void XResourceFetcher::PurgeCache() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    XResourceRef* ref = it->second;
    if (ref->GetRefCount() == 1) {
      it = cache_.erase(it);
      ref->Release();
    } else {
      ++it;
    }
  }
}

void XResourceFetcher::Forget(XResourceRef* ref) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->second == ref) {
      cache_.erase(it);
      ref->Release();
      return;
    }
  }
}

XResourceRef* XResourceFetcher::GetRef(XResType type, LONG id) {
  auto it = cache_.find({type, id});
  if (it != cache_.end()) return it->second;
  XResourceRef* ref = NewRef(type, id);
  if (ref) CacheRef(type, id, ref);
  return ref;
}

void XResourceFetcher::CacheRef(XResType type, LONG id, XResourceRef* ref) {
  for (auto it = cache_.begin(); it != cache_.end();) {
    XResourceRef* old = it->second;
    // A new reference also has count 1 and no data, so ref itself must be exempt from the sweep.
    if (old != ref && old->GetRefCount() == 1 && !old->IsLoaded()) {
      it = cache_.erase(it);
      old->Release();
    } else {
      ++it;
    }
  }
  auto [it, inserted] = cache_.try_emplace({type, id}, ref);
  // A different reference under the same key is replaced, and the cache's count on it is given
  // back.
  if (!inserted && it->second != ref) {
    XResourceRef* old = it->second;
    it->second = ref;
    old->Release();
  }
}
