#include "framework/resources/XResource.h"

#include "framework/resources/XResourceManager.h"

XResource::XResource(XResourceRef* ref) : ref_(ref) { ref_->AddUse(); }

XResource::XResource(XResType type, LONG id) : ref_(FetchResource(type, id)) { ref_->AddUse(); }

XResource::~XResource() {
  // A handle deleted while locked must not leave its reference locked for good.
  while (ownLocks_ > 0) Unlock();
  ref_->Release();
}

void XResource::Lock() {
  ref_->Lock();
  ++ownLocks_;
}

void XResource::Unlock() {
  if (ownLocks_ <= 0) return;
  --ownLocks_;
  ref_->Unlock();
}
