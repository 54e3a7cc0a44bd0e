// Resource sets: many small resources of one kind ('IMG#' GCD pictures, 'IMA#' and 'WAV#'
// sounds) packed into one resource and read in one piece. A set is itself a fetcher: while it
// is registered its members are found by their own type and id like any other resource, and
// each member's reference points into the set's one loaded block.
#pragma once
#include "framework/formats/XResType.h"
#include "framework/resources/XResource.h"
#include "framework/resources/XResourceFetcher.h"
#include "framework/resources/XResourceRef.h"
#include "framework/formats/XResourceSetFormat.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

struct XSetMemberKey {
  XResType type = 0;
  LONG id = 0;
};

class XResourceSet : public XResourceFetcher {
 public:
  // Fetches the set resource (a missing set shows the resource message and throws
  // CResourceException) and reads its directory. A directory whose members lie outside the set:
  // CResourceException.
  XResourceSet(XResType setType, LONG setId);

  // Loads the set, then locks its data.
  virtual void Lock();
  virtual void Unlock();
  virtual bool IsLocked() const;
  virtual bool MayPurge() const;
  virtual bool IsLoaded() const;
  // Makes the data handle when there is none and loads the data; data of the other byte order
  // have their directory swapped in place once per load.
  virtual void Load();
  // Frees the data when the set is neither registered nor locked; answers the bytes freed.
  virtual LONG Unload();
  virtual void BuildIndex();
  // The index of the member, or -1.
  virtual LONG Find(XResType type, LONG id) const;
  // The index, and the member's size and offset when asked for (left alone for -1).
  virtual LONG GetEntry(XResType type, LONG id, LONG* size, LONG* offset) const;
  // The member's data (only while the set is locked); null outside 0 to count - 1.
  virtual BYTE* MemberData(LONG index) const;
  // The member's size; 0 outside 0 to count - 1.
  virtual LONG MemberSize(LONG index) const;
  // The first member reference loads the set data.
  virtual void AddMemberRef();
  virtual void ReleaseMemberRef();
  // Adds a reference and puts the set at the head of the fetcher list, which takes it.
  virtual void Register();
  // Off the fetcher list (dropping the list's reference), then the cache is purged.
  virtual void Unregister();

  // The fetcher: members by their own type and id.
  bool Has(XResType type, LONG id) override;
  LONG GetSize(XResType type, LONG id) override;
  void Read(XResType type, LONG id, BYTE* buffer) override;
  bool NeedsSwap() const override { return needsSwap_; }
  XResourceRef* NewRef(XResType type, LONG id) override;

  XResType GetSetType() const { return setType_; }
  LONG GetSetId() const { return setId_; }
  XResType GetMemberType() const { return memberType_; }
  LONG GetMemberCount() const { return memberCount_; }
  const XSetMemberKey& GetMemberKey(LONG index) const { return keys_[std::size_t(index)]; }
  LONG GetMemberRefCount() const { return memberRefs_; }
  bool HasData() const { return data_ != nullptr; }

  // How many loaders have the set registered at the moment.
  LONG registrationCount = 0;

 protected:
  ~XResourceSet() override;

 private:
  XResType setType_;
  LONG setId_;
  XResType memberType_;
  std::unique_ptr<XResource> data_;
  LONG memberRefs_ = 0;
  LONG memberCount_ = 0;
  std::vector<XSetMemberKey> keys_;
  std::vector<XResourceSetEntry> entries_;  // checked against the set's size
  bool needsSwap_ = false;
};

// One member of a set: its data are the member's bytes inside the set's block.
class XSetResourceRef : public XResourceRef {
 public:
  XSetResourceRef(XResourceSet* set, LONG index) : set_(set), index_(index) {}

  bool MayPurge() const override;
  void Load() override;
  BYTE* GetData() override;
  bool NeedsSwap() const override;
  LONG GetSize() const override;
  bool IsLoaded() const override;
  LONG Unload() override;
  // The set is going away: the member has no data from now on.
  void DetachFromFetcher() override { set_ = nullptr; }

  XResourceSet* GetSet() const { return set_; }
  LONG GetIndex() const { return index_; }

 protected:
  ~XSetResourceRef() override;
  void OnFirstLock() override;
  void OnLastUnlock() override;

 private:
  XResourceSet* set_;
  LONG index_;
};
