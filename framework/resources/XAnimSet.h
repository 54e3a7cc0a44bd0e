// Sets held for animations: the sequence loader takes a set handle for every set its images
// name; the handle loads every member once as a sprite ('IMG#') or a sound ('IMA#', 'WAV#'),
// keeps them from being purged while the loader lives and lets them go afterwards. Loaded sets
// are cached by (set type, set id) until a module closes (ReleaseCachedSets).
#pragma once
#include "framework/resources/XResourceSet.h"
#include "platform/base/WinTypes.h"

#include <vector>

// What sprite sets need of the sprite cache. The sprite cache installs it; without one, a
// member is "used" by making its image once (so it is found and read), and nothing is cached.
class XSpriteSetServices {
 public:
  virtual ~XSpriteSetServices() = default;
  // The sprite cache has a shared sprite of the id.
  virtual bool SpriteExists(LONG id) = 0;
  virtual void PreloadSprite(LONG id) = 0;
  // A temporary sprite of the id is locked and unlocked (its picture is decoded) and its shared
  // sprite is taken out of purging (its use count lowered).
  virtual void UseSprite(LONG id) = 0;
  // Raises the use count again (the sprite may be purged).
  virtual void ReleaseSprite(LONG id) = 0;
};
void SetSpriteSetServices(XSpriteSetServices* services);  // the sprite cache keeps ownership
XSpriteSetServices* GetSpriteSetServices();

// A set held in the set cache.
class XAnimSetRef : public XResourceSet {
 public:
  XAnimSetRef(XResType setType, LONG setId);

  // Unregisters, purges the cache and unloads the set data.
  void Unregister() override;
  // UseMember for every member whose flag is 0, setting the flag.
  virtual void UseAllMembers(std::vector<BYTE>& flags);
  virtual bool IsMemberCached(LONG id) = 0;
  virtual void PreloadMember(LONG id) = 0;
  virtual void ReleaseMember(LONG id) = 0;
  virtual void UseMember(LONG id) = 0;

  // The cache's own reference on the set has not been dropped yet.
  bool cacheHoldsReference = true;

 protected:
  // Removes the set's cache entry.
  ~XAnimSetRef() override;
};

class XSpriteSetRef : public XAnimSetRef {
 public:
  using XAnimSetRef::XAnimSetRef;
  bool IsMemberCached(LONG id) override;
  void PreloadMember(LONG id) override;
  void ReleaseMember(LONG id) override;
  void UseMember(LONG id) override;
};

class XSoundSetRef : public XAnimSetRef {
 public:
  using XAnimSetRef::XAnimSetRef;
  bool IsMemberCached(LONG id) override;
  void PreloadMember(LONG id) override;
  void ReleaseMember(LONG id) override;
  void UseMember(LONG id) override;
};

// What a loader keeps per set: the set and one flag per member (1 = in use by this handle).
// The handle holds a reference on the set, so the set outlives every handle on it.
class XAnimSetHandle {
 public:
  // Finds the set in the cache or makes it: 'IMA#' or 'WAV#' a sound set, 'IMG#' a sprite set,
  // any other type CNotSupportedException. A missing set: CResourceException.
  XAnimSetHandle(XResType setType, LONG setId);
  ~XAnimSetHandle();
  XAnimSetHandle(const XAnimSetHandle&) = delete;
  XAnimSetHandle& operator=(const XAnimSetHandle&) = delete;

  // Puts every member in use (registering the set as the newest fetcher while members not yet
  // cached are loaded); with keep 0 they are released again. The set's data are unloaded
  // afterwards. Errors release what was taken (unless kept), unload the set and go on.
  void LoadMembers(int keep);
  void UseMembers();
  // Releases every flagged member; a member whose release throws stays flagged.
  void ReleaseMembers();
  void UnloadSet();

  XAnimSetRef* GetSet() const { return set_; }
  const std::vector<BYTE>& GetFlags() const { return flags_; }

 private:
  XAnimSetRef* set_;
  std::vector<BYTE> flags_;
};

// At module close: drops the cache's reference on every cached set that is not registered;
// a set whose count reaches 0 is deleted and leaves the cache.
void ReleaseCachedSets();
// The cached set of (type, id), or null.
XAnimSetRef* FindCachedSet(XResType setType, LONG setId);
LONG GetCachedSetCount();
