/*
 * Serves the members of one packed resource as separate resources, all backed by a single loaded
 * block. The constructor parses the directory into two parallel arrays, keys and entries, and
 * these outlive an unload, so sizes and indexes can still be answered without the data. A member
 * reference carries such an index and passes its locks, loads and data requests on to the set,
 * which counts these references. Once detached, a reference has a null set pointer and reports no
 * data and size 0.
 */
#include "framework/resources/XResourceSet.h"

#include "framework/resources/XResourceManager.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>

// ----- XResourceSet -----------------------------------------------------------------------

XResourceSet::XResourceSet(XResType setType, LONG setId)
    : XResourceFetcher(setType),
      setType_(setType),
      setId_(setId),
      memberType_(ResourceSetMemberType(setType)),
      data_(std::make_unique<XResource>(setType, setId)),
      needsSwap_(data_->NeedsSwap()) {
  BuildIndex();
}

XResourceSet::~XResourceSet() {
  // Members only the cache holds go while the set is whole; the base detaches the others.
  XResourceFetcher::PurgeCache();
}

void XResourceSet::Lock() {
  Load();
  data_->Lock();
}

void XResourceSet::Unlock() {
  if (data_) data_->Unlock();
}

bool XResourceSet::IsLocked() const { return data_ && data_->IsLocked(); }

bool XResourceSet::MayPurge() const { return !data_ || data_->MayPurge(); }

bool XResourceSet::IsLoaded() const { return data_ && data_->IsLoaded(); }

// The directory is swapped only after a real load, because the loaded case returns first. Swapping
// the same bytes twice would put them back into the wrong order.
void XResourceSet::Load() {
  if (!data_) data_ = std::make_unique<XResource>(setType_, setId_);
  if (data_->IsLoaded()) return;
  data_->Load();
  if (data_->NeedsSwap()) {
    XLocker lock(data_.get());
    // A negative size becomes 0 first, since the cast would turn -1 into a huge unsigned length.
    SwapResourceSetDirectory(data_->GetData(), std::size_t(std::max<LONG>(data_->GetSize(), 0)));
  }
}

// Live member references do not hold the data: a member's next Load makes a new handle and reads
// the set again. The size has to be taken before the handle is dropped.
LONG XResourceSet::Unload() {
  if (!data_ || registrationCount != 0 || data_->IsLocked()) return 0;
  const LONG size = data_->PurgeableSize();
  data_.reset();
  return size;
}

void XResourceSet::BuildIndex() {
  Load();
  XLocker lock(data_.get());
  try {
    entries_ = ParseResourceSetDirectory(data_->GetData(), std::size_t(std::max<LONG>(data_->GetSize(), 0)));
  } catch (const CResourceException&) {
    RethrowNamingResource(setType_, setId_);
  }
  memberCount_ = LONG(entries_.size());
  keys_.resize(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) keys_[i] = XSetMemberKey{memberType_, entries_[i].id};
}

// Searches linearly in directory order, so of two entries with the same id the first is found.
LONG XResourceSet::Find(XResType type, LONG id) const {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].type == type && keys_[i].id == id) return LONG(i);
  return -1;
}

LONG XResourceSet::GetEntry(XResType type, LONG id, LONG* size, LONG* offset) const {
  const LONG index = Find(type, id);
  if (index >= 0) {
    if (size) *size = entries_[std::size_t(index)].size;
    if (offset) *offset = entries_[std::size_t(index)].offset;
  }
  return index;
}

BYTE* XResourceSet::MemberData(LONG index) const {
  if (index < 0 || index >= memberCount_ || !data_) return nullptr;
  BYTE* data = data_->GetData();
  return data ? data + entries_[std::size_t(index)].offset : nullptr;
}

LONG XResourceSet::MemberSize(LONG index) const {
  if (index < 0 || index >= memberCount_) return 0;
  return entries_[std::size_t(index)].size;
}

void XResourceSet::AddMemberRef() {
  // Loading before counting leaves the count untouched if the load throws.
  if (memberRefs_ == 0) Load();
  ++memberRefs_;
}

void XResourceSet::ReleaseMemberRef() {
  if (memberRefs_ > 0) --memberRefs_;
}

void XResourceSet::Register() {
  AddReference();
  RegisterFetcher(this);
}

void XResourceSet::Unregister() {
  UnregisterFetcher(this);
  PurgeCache();
}

bool XResourceSet::Has(XResType type, LONG id) { return data_ && Find(type, id) >= 0; }

LONG XResourceSet::GetSize(XResType type, LONG id) {
  const LONG index = Find(type, id);
  if (index < 0) throw CResourceException();
  return entries_[std::size_t(index)].size;
}

void XResourceSet::Read(XResType type, LONG id, BYTE* buffer) {
  const LONG index = Find(type, id);
  if (index < 0) throw CResourceException();
  Load();
  XLocker lock(data_.get());
  const XResourceSetEntry& e = entries_[std::size_t(index)];
  if (e.size > 0) std::memcpy(buffer, data_->GetData() + e.offset, std::size_t(e.size));
}

XResourceRef* XResourceSet::NewRef(XResType type, LONG id) {
  const LONG index = Find(type, id);
  if (index < 0) throw CResourceException();
  // The reference's destructor gives this count back. If construction fails no destructor runs,
  // hence the release in the handler.
  AddMemberRef();
  XSetResourceRef* ref;
  try {
    ref = new XSetResourceRef(this, index);
  } catch (...) {
    ReleaseMemberRef();
    throw;
  }
  ref->SetPriority(9);
  return ref;
}

// ----- XSetResourceRef --------------------------------------------------------------------

XSetResourceRef::~XSetResourceRef() {
  if (set_) set_->ReleaseMemberRef();
}

// Turns the member's lock into a lock on the whole set, which makes XResourceSet::Unload refuse to
// free the block until OnLastUnlock.
void XSetResourceRef::OnFirstLock() {
  if (!set_) throw CResourceException("resource set gone");
  Load();
  set_->Lock();
}

void XSetResourceRef::OnLastUnlock() {
  if (set_) set_->Unlock();
}

bool XSetResourceRef::MayPurge() const { return XResourceRef::MayPurge() && (!set_ || set_->MayPurge()); }

void XSetResourceRef::Load() {
  if (set_ && !set_->IsLoaded()) set_->Load();
  XResourceRef::Load();
}

BYTE* XSetResourceRef::GetData() { return set_ ? set_->MemberData(index_) : nullptr; }

bool XSetResourceRef::NeedsSwap() const { return set_ && set_->NeedsSwap(); }

LONG XSetResourceRef::GetSize() const { return set_ ? set_->MemberSize(index_) : 0; }

bool XSetResourceRef::IsLoaded() const { return set_ && set_->IsLoaded(); }

// Asks the set to free its whole block, not just this member's bytes, so success takes the data
// from the siblings too.
LONG XSetResourceRef::Unload() { return set_ ? set_->Unload() : 0; }
