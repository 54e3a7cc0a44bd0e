/*
 * Keeps loaded objects on one linked list and frees the best candidates when memory runs short.
 * Load and SetPriority put objects on the list; Purge, SetPriority with 0 and the destructor take
 * them off. PurgeMemory, EnsureMemoryFor and the allocation-failure handler run PurgeUntil, which
 * calls PurgeOne until enough is freed. The purging flag keeps these three from starting a purge
 * inside another, and the exists flag makes listing and purging do nothing after
 * RemovePurgeHandler.
 */
#include "framework/core/XPurgeable.h"

#include "framework/core/XMemory.h"
#include "platform/base/Clock.h"

struct XPurgeListAccess {
  static XPurgeable*& Prev(XPurgeable* p) { return p->purgePrev_; }
  static XPurgeable*& Next(XPurgeable* p) { return p->purgeNext_; }
  static DWORD& Listed(XPurgeable* p) { return p->listed_; }
};

namespace {

using A = XPurgeListAccess;

// The list is intrusive, so listing and purging never allocate.
struct PurgeList {
  bool exists = true;  // gone between RemovePurgeHandler and the next InstallPurgeHandler
  XPurgeable* head = nullptr;
  size_t count = 0;
  DWORD reserve = 0;
  bool purging = false;
  bool installed = false;
  XNewHandler previous = nullptr;
};

// Initialised at compile time, so objects built by other static constructors can already be
// listed.
constinit PurgeList gList;

void AddAtHead(XPurgeable* p) {
  A::Prev(p) = nullptr;
  A::Next(p) = gList.head;
  if (gList.head) A::Prev(gList.head) = p;
  gList.head = p;
  ++gList.count;
}

void Unlink(XPurgeable* p) {
  if (!gList.exists) return;
  if (A::Prev(p)) {
    A::Next(A::Prev(p)) = A::Next(p);
  } else if (gList.head == p) {
    gList.head = A::Next(p);
  } else {
    // Reached by an object still marked as listed from before a RemovePurgeHandler and a fresh
    // InstallPurgeHandler: its links are null and the new count does not include it.
    return;  // not on this list
  }
  if (A::Next(p)) A::Prev(A::Next(p)) = A::Prev(p);
  A::Prev(p) = A::Next(p) = nullptr;
  --gList.count;
}

class PurgingScope {
 public:
  PurgingScope() { gList.purging = true; }
  ~PurgingScope() { gList.purging = false; }
  PurgingScope(const PurgingScope&) = delete;
  PurgingScope& operator=(const PurgingScope&) = delete;
};

// Purges until `target` bytes are freed or nothing is left.
std::uint64_t PurgeUntil(std::uint64_t target) {
  std::uint64_t sum = 0;
  while (sum < target) {
    const LONG n = PurgeOne();
    if (n == 0) break;
    sum += static_cast<std::uint64_t>(n);
  }
  return sum;
}

// Anything purged counts as success, even less than the size asked for plus the reserve. The
// previous handler is asked only when nothing was purged, which includes a call made while a purge
// is running.
bool PurgingNewHandler(size_t size) {
  std::uint64_t purged = 0;
  if (!gList.purging) {
    PurgingScope scope;
    purged = PurgeUntil(std::uint64_t(size) + gList.reserve);
  }
  if (purged > 0) return true;
  return gList.previous ? gList.previous(size) : false;
}

}  // namespace

XPurgeable::XPurgeable(bool unloaded) : lastUse_(timeGetTime()), unloaded_(unloaded ? 1 : 0) {}

XPurgeable::~XPurgeable() {
  if (listed_) Unlink(this);
}

// The use count starts at 1, so a single holder brings it to 0 and CanPurgeNow then refuses the
// object.
void XPurgeable::LowerUseCount() { --useCount_; }

void XPurgeable::RaiseUseCount() {
  ++useCount_;
  lastUse_ = timeGetTime();
}

void XPurgeable::SetPriority(SHORT priority) {
  if (priority == priority_) return;
  priority_ = priority;
  if (listed_ && priority == 0) {
    Unlink(this);
    listed_ = 0;
  } else if (!listed_ && priority != 0 && !unloaded_ && gList.exists) {
    AddAtHead(this);
    listed_ = 1;
  }
}

bool XPurgeable::MayPurge() const { return !IsLocked(); }

LONG XPurgeable::PurgeableSize() const { return 0; }

void XPurgeable::Purge() {
  if (listed_) Unlink(this);
  listed_ = 0;
  unloaded_ = 1;
}

// Lists the object whatever its priority; at 0 or below, CanPurgeNow keeps it from being chosen.
void XPurgeable::Load() {
  if (!listed_ && gList.exists) {
    AddAtHead(this);
    listed_ = 1;
  }
  unloaded_ = 0;
  lastUse_ = timeGetTime();
}

bool XPurgeable::CanPurgeNow() const { return priority_ > 0 && useCount_ > 0 && !IsLocked(); }

LONG PurgeOne() {
  if (!gList.exists) return 0;
  XPurgeable* best = nullptr;
  for (XPurgeable* p = gList.head; p; p = A::Next(p)) {
    if (!p->CanPurgeNow() || !p->MayPurge()) continue;
    // Priority 5 beats priority 3 however recently it was used; between two of priority 5 with
    // last uses 400 and 900, the one at 400 goes.
    if (best == nullptr || p->GetPriority() > best->GetPriority() ||
        (p->GetPriority() == best->GetPriority() &&
         static_cast<LONG>(p->GetLastUse()) < static_cast<LONG>(best->GetLastUse()))) {
      best = p;
    }
  }
  if (best == nullptr) return 0;
  // Read before the Purge, which may delete the object.
  const LONG size = best->PurgeableSize();
  // Unlisted before its Purge: a Purge may delete the object (a cache entry nobody holds), and
  // one that forgot to unlist would otherwise be chosen again for ever.
  Unlink(best);
  A::Listed(best) = 0;
  best->Purge();
  // At least 1, because PurgeUntil and PurgeAll take 0 to mean that nothing is left.
  return size > 0 ? size : 1;
}

void PurgeAll() {
  while (PurgeOne() != 0) {
  }
}

std::uint64_t PurgeMemory(std::uint64_t bytes) {
  if (gList.purging) return 0;
  PurgingScope scope;
  return PurgeUntil(bytes + gList.reserve);
}

std::int64_t EnsureMemoryFor(std::uint64_t size) {
  if (size <= 0xFFFF) return -1;
  const std::uint64_t need = size + 0x40000;
  const std::uint64_t free = ReadAvailableMemory();
  if (free >= need) return -1;
  if (gList.purging) return static_cast<std::int64_t>(free);
  PurgingScope scope;
  // With size 0x100000, 0x120000 bytes free and a reserve of 0x40000, need is 0x140000 and the
  // target is 0x60000.
  const std::uint64_t purged = PurgeUntil(need + gList.reserve - free);
  return static_cast<std::int64_t>(free + purged);
}

void InstallPurgeHandler(DWORD reserve) {
  gList.reserve = reserve;
  gList.purging = false;
  if (!gList.exists) {
    gList.exists = true;
    gList.head = nullptr;
    gList.count = 0;
  }
  // Installing twice would save PurgingNewHandler as its own previous handler, and it would then
  // call itself without end.
  if (!gList.installed) {
    gList.previous = SetXNewHandler(&PurgingNewHandler);
    gList.installed = true;
  }
}

void RemovePurgeHandler() {
  if (gList.installed) {
    SetXNewHandler(gList.previous);
    gList.previous = nullptr;
  }
  // Drop the entries: the objects keep their listed mark but find no list any more.
  for (XPurgeable* p = gList.head; p;) {
    XPurgeable* next = A::Next(p);
    A::Prev(p) = A::Next(p) = nullptr;
    p = next;
  }
  gList.head = nullptr;
  gList.count = 0;
  gList.exists = false;
  gList.installed = false;
}

bool IsPurgeHandlerInstalled() { return gList.installed; }
size_t GetPurgeListCount() { return gList.count; }
bool IsPurging() { return gList.purging; }
DWORD GetPurgeReserve() { return gList.reserve; }
