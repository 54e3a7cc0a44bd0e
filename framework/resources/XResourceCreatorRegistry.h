// A table of (type, creator) that turns a bare resource id into an object: the newest fetcher
// that holds the id under any registered type wins, and within one fetcher the type registered
// first wins (images register 'PCX ' before 'IMG '). The creator then fetches the resource
// itself through the resource manager.
//
// One registry per kind of object: images, colour tables, sounds. Each is built on first use
// by the code that owns the kind, for example
//   XResourceCreatorRegistry<XImageResource>& ImageCreators() {
//     static XResourceCreatorRegistry<XImageResource> registry;
//     return registry;
//   }
#pragma once
#include "framework/formats/XResType.h"
#include "framework/resources/XResourceManager.h"
#include "platform/base/Exceptions.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <utility>
#include <vector>

template <class T>
class XResourceCreatorRegistry {
 public:
  // Makes a new object for (type, id); the caller owns what it answers.
  using Creator = std::function<T*(XResType type, LONG id)>;

  // Appends the entry; a null creator is ignored.
  void Register(XResType type, Creator creator) {
    if (creator) entries_.push_back({type, std::move(creator)});
  }

  bool HasType(XResType type) const {
    for (const Entry& e : entries_)
      if (e.type == type) return true;
    return false;
  }

  // The object made by the first registered type that the newest fetcher holding any of them
  // has under id; null when no fetcher has any (never throws for a missing id).
  T* Create(LONG id) const {
    if (entries_.empty()) return nullptr;
    for (LONG n = 0; XResourceFetcher* f = GetFetcherAt(n); ++n)
      for (const Entry& e : entries_)
        if (f->Has(e.type, id)) {
          try {
            return e.creator(e.type, id);
          } catch (const CResourceException&) {
            RethrowNamingResource(e.type, id);
          }
        }
    return nullptr;
  }

 private:
  struct Entry {
    XResType type;
    Creator creator;
  };
  std::vector<Entry> entries_;
};
