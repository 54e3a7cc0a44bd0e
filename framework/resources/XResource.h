// The handle through which code touches resource data: it holds one use on a reference and
// forwards locks to it. Make it, lock it around each access (XLocker), delete it.
#pragma once
#include "framework/core/XLockable.h"
#include "framework/formats/XResType.h"
#include "framework/resources/XResourceRef.h"
#include "platform/base/WinTypes.h"

class XResource : public XLockable {
 public:
  // Adds a use on ref.
  explicit XResource(XResourceRef* ref);
  // Fetches (type, id) through the resource manager and adds a use. A failed fetch throws out
  // of the constructor and leaves nothing behind.
  XResource(XResType type, LONG id);
  // Gives back the locks this handle still holds, then its use.
  ~XResource() override;

  // The first lock of the reference loads its data.
  void Lock() override;
  void Unlock() override;
  bool IsLocked() const override { return ref_->IsLocked(); }

  virtual LONG GetSize() const { return ref_->GetSize(); }

  // The data; valid only while locked.
  BYTE* GetData() const { return ref_->GetData(); }
  bool NeedsSwap() const { return ref_->NeedsSwap(); }
  bool IsLoaded() const { return ref_->IsLoaded(); }
  void Load() { ref_->Load(); }
  LONG Unload() { return ref_->Unload(); }
  bool MayPurge() const { return ref_->MayPurge(); }
  LONG PurgeableSize() const { return ref_->PurgeableSize(); }
  XResourceRef* GetRef() const { return ref_; }

 protected:
  void OnFirstLock() override {}
  void OnLastUnlock() override {}

 private:
  XResourceRef* ref_;
  LONG ownLocks_ = 0;
};
