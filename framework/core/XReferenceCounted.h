// The reference count shared by reference-counted objects (resource fetchers, image resources,
// embedded-object counts, shared heap blocks). Owners raise and lower the count themselves:
//   if (obj->m_refCount++ == 0) obj->OnFirstReference();
//   if (obj->m_refCount-- == 1) obj->FinalRelease();
// AddReference and ReleaseReference do exactly that.
#pragma once
#include "platform/base/WinTypes.h"

#include <memory>

class XReferenceCounted {
 public:
  // The creator holds the first reference.
  XReferenceCounted() = default;
  XReferenceCounted(const XReferenceCounted&) = delete;
  XReferenceCounted& operator=(const XReferenceCounted&) = delete;
  virtual ~XReferenceCounted() = default;

  virtual void OnFirstReference() {}
  // The last reference is gone: deletes the object through its virtual destructor.
  virtual void FinalRelease() { delete this; }  // counted references: the last one owns it

  void AddReference() {
    if (m_refCount++ == 0) OnFirstReference();
  }
  void ReleaseReference() {
    if (m_refCount-- == 1) FinalRelease();
  }
  LONG GetReferenceCount() const { return m_refCount; }

  LONG m_refCount = 1;
};

// Holds one reference and releases it when it goes: a creator's first reference until it is
// handed on (release()).
struct XReferenceReleaser {
  void operator()(XReferenceCounted* object) const { object->ReleaseReference(); }
};
template <class T>
using XReferenceHolder = std::unique_ptr<T, XReferenceReleaser>;
