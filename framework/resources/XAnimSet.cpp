/*
 * Keeps sprite and sound sets in one process-wide cache and puts their members in use on behalf of
 * handles. A handle finds or makes its set, takes a reference on it and records in its flags which
 * members it has in use, so that it releases just those. Loading first takes the members that are
 * already cached, and registers the set as a fetcher only if others remain. Sets leave the cache
 * through their own destructor, once the last reference is dropped.
 */
#include "framework/resources/XAnimSet.h"

#include "framework/services/XSoundServices.h"
#include "framework/resources/XImageResource.h"
#include "platform/base/Exceptions.h"

#include <map>

namespace {

XSpriteSetServices* g_spriteServices = nullptr;

// The defaulted comparison orders by type and then by id, which is what the map needs of its key.
struct ISRKey {
  XResType type = 0;
  LONG id = 0;
  friend auto operator<=>(const ISRKey&, const ISRKey&) = default;
};

std::map<ISRKey, XAnimSetRef*>& SetCache() {
  static std::map<ISRKey, XAnimSetRef*> cache;
  return cache;
}

}  // namespace

void SetSpriteSetServices(XSpriteSetServices* services) { g_spriteServices = services; }
XSpriteSetServices* GetSpriteSetServices() { return g_spriteServices; }

// ----- XAnimSetRef ------------------------------------------------------------------------

XAnimSetRef::XAnimSetRef(XResType setType, LONG setId) : XResourceSet(setType, setId) {}

// The entry is erased only if it points to this very set; another set cached under the same type
// and id keeps its entry.
XAnimSetRef::~XAnimSetRef() {
  auto& cache = SetCache();
  auto it = cache.find(ISRKey{GetSetType(), GetSetId()});
  if (it != cache.end() && it->second == this) cache.erase(it);
}

void XAnimSetRef::Unregister() {
  XResourceSet::Unregister();
  Unload();
}

// A flag is set only after UseMember has returned. If a member throws, the flags still name
// exactly the members taken so far, and ReleaseMembers can undo them.
void XAnimSetRef::UseAllMembers(std::vector<BYTE>& flags) {
  for (LONG i = 0; i < GetMemberCount() && std::size_t(i) < flags.size(); ++i) {
    if (flags[std::size_t(i)]) continue;
    UseMember(GetMemberKey(i).id);
    flags[std::size_t(i)] = 1;
  }
}

// ----- sprite sets ------------------------------------------------------------------------

bool XSpriteSetRef::IsMemberCached(LONG id) { return g_spriteServices && g_spriteServices->SpriteExists(id); }

void XSpriteSetRef::PreloadMember(LONG id) {
  if (g_spriteServices) g_spriteServices->PreloadSprite(id);
}

void XSpriteSetRef::UseMember(LONG id) {
  if (g_spriteServices) {
    g_spriteServices->UseSprite(id);
    return;
  }
  // No sprite cache: the member is found and read through the image registry all the same.
  XImageResource* image = CreateImage(id);
  // CreateImage hands over a reference; dropping it here keeps nothing in use.
  image->ReleaseReference();
}

void XSpriteSetRef::ReleaseMember(LONG id) {
  if (g_spriteServices && g_spriteServices->SpriteExists(id)) g_spriteServices->ReleaseSprite(id);
}

// ----- sound sets -------------------------------------------------------------------------

bool XSoundSetRef::IsMemberCached(LONG id) { return HasSoundRef(id); }

void XSoundSetRef::PreloadMember(LONG id) { PreloadSound(id); }

// The lock and unlock make the sound load once. Lowering the use count is what holds it, and
// ReleaseMember raises it again, so the two calls must stay paired.
void XSoundSetRef::UseMember(LONG id) {
  XSoundRefLock sound(id);
  sound.Lock();
  sound.Unlock();
  sound.GetUse().LowerUseCount();
}

void XSoundSetRef::ReleaseMember(LONG id) {
  if (!HasSoundRef(id)) return;
  XSoundRefLock sound(id);
  sound.GetUse().RaiseUseCount();
}

// ----- XAnimSetHandle ---------------------------------------------------------------------

XAnimSetHandle::XAnimSetHandle(XResType setType, LONG setId) {
  auto& cache = SetCache();
  auto it = cache.find(ISRKey{setType, setId});
  if (it != cache.end()) {
    set_ = it->second;
  } else {
    switch (setType) {
      case 'IMA#':
      case 'WAV#': set_ = new XSoundSetRef(setType, setId); break;
      case 'IMG#': set_ = new XSpriteSetRef(setType, setId); break;
      default: throw CNotSupportedException();
    }
    cache[ISRKey{setType, setId}] = set_;  // the cache holds the creator's reference
  }
  // A new set now has two references, the cache's and this handle's; a set found in the cache
  // gains only the handle's.
  set_->AddReference();
  try {
    flags_.assign(std::size_t(set_->GetMemberCount()), 0);
  } catch (...) {
    // The destructor does not run for a handle whose constructor throws, so its reference is
    // dropped here.
    set_->Unload();
    set_->ReleaseReference();
    throw;
  }
}

XAnimSetHandle::~XAnimSetHandle() {
  // The members go first, because dropping the reference may delete the set that is needed to
  // release them.
  ReleaseMembers();
  set_->ReleaseReference();
}

void XAnimSetHandle::LoadMembers(int keep) {
  try {
    LONG remaining = set_->GetMemberCount();
    for (LONG i = 0; i < set_->GetMemberCount(); ++i) {
      const LONG id = set_->GetMemberKey(i).id;
      if (!set_->IsMemberCached(id)) continue;
      // Counts down to the members that are not cached: with five members and three cached, two
      // remain and the set is registered. A member already flagged is counted too but not taken
      // twice.
      --remaining;
      if (!flags_[std::size_t(i)]) {
        set_->UseMember(id);
        flags_[std::size_t(i)] = 1;
      }
    }
    if (remaining > 0) {
      // The count lets overlapping loads of one set share a registration: the first registers, the
      // last unregisters. It is lowered on the error path too, since ReleaseCachedSets skips a set
      // whose count is not 0.
      if (set_->registrationCount++ == 0) set_->Register();
      try {
        set_->UseAllMembers(flags_);
      } catch (...) {
        if (--set_->registrationCount == 0) set_->Unregister();
        throw;
      }
      if (--set_->registrationCount == 0) set_->Unregister();
    }
  } catch (...) {
    if (!keep) ReleaseMembers();
    set_->Unload();
    throw;
  }
  // Releasing reads the member keys from the set, so it comes before the unload.
  if (!keep) ReleaseMembers();
  set_->Unload();
}

void XAnimSetHandle::UseMembers() { set_->UseAllMembers(flags_); }

void XAnimSetHandle::ReleaseMembers() {
  for (LONG i = 0; i < set_->GetMemberCount() && std::size_t(i) < flags_.size(); ++i) {
    if (!flags_[std::size_t(i)]) continue;
    try {
      set_->ReleaseMember(set_->GetMemberKey(i).id);
      flags_[std::size_t(i)] = 0;
    } catch (const CException&) {
      // The member stays flagged.
    }
  }
}

void XAnimSetHandle::UnloadSet() { set_->Unload(); }

// ----- the set cache ----------------------------------------------------------------------

void ReleaseCachedSets() {
  // Sets are collected first, because releasing one may delete it and erase its map entry in the
  // middle of the walk.
  std::vector<XAnimSetRef*> drop;
  for (auto& [key, set] : SetCache())
    if (set->registrationCount == 0 && set->cacheHoldsReference) drop.push_back(set);
  for (XAnimSetRef* set : drop) {
    // Cleared before the release, after which the set may no longer exist. A set that handles keep
    // alive is then not released a second time by a later call.
    set->cacheHoldsReference = false;
    set->ReleaseReference();  // the last one deletes the set, which leaves the cache
  }
}

// The caller gets a plain pointer and no reference of its own.
XAnimSetRef* FindCachedSet(XResType setType, LONG setId) {
  auto& cache = SetCache();
  auto it = cache.find(ISRKey{setType, setId});
  return it == cache.end() ? nullptr : it->second;
}

LONG GetCachedSetCount() { return LONG(SetCache().size()); }
