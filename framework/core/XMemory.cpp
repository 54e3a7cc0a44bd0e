/*
 * Backs the global new and delete with malloc and free, storing each block's requested size in a
 * header ahead of it so that Release can take the same amount off the total. Allocate measures
 * memory once through FirstUse; on the user-interface thread it then purges if needed, applies the
 * pool ceiling and consults the new-handler before failing, while other threads go straight to the
 * heap. Memory figures come from replaceable sources, by default /proc/meminfo. Code that reads
 * them must not use new, because that would re-enter Allocate.
 */
#include "framework/core/XMemory.h"

#include "framework/core/XDepthGuard.h"
#include "framework/core/XPurgeable.h"
#include "platform/base/Exceptions.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

namespace {

// One per thread; its address names the thread without allocating.
thread_local char tThreadTag;

std::atomic<XNewHandler> gNewHandler{nullptr};
std::atomic<XMemoryFigure> gFreeMemorySource{nullptr};
std::atomic<XMemoryFigure> gAvailableMemorySource{nullptr};

// Saturates instead of truncating: 6 GB becomes 0xFFFFFFFF, where a plain cast would report 2 GB.
DWORD Clamp32(std::uint64_t v) {
  return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(v);
}

// Reads "MemAvailable:" and "SwapFree:" (kB) from /proc/meminfo into a stack buffer. The
// figures are kept for 100 ms, so that allocations over the ceiling stay cheap.
struct HostFigures {
  std::uint64_t available = 0;
  std::uint64_t swapFree = 0;
};

// Needs zero-terminated text. A missing field gives 0; "SwapFree: 2048 kB" gives 2048 * 1024 =
// 2097152 bytes.
std::uint64_t FieldKb(const char* text, const char* name) {
  const char* p = std::strstr(text, name);
  if (p == nullptr) return 0;
  p += std::strlen(name);
  while (*p == ' ' || *p == '\t') ++p;
  std::uint64_t v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10 + static_cast<std::uint64_t>(*p++ - '0');
  return v * 1024;
}

std::atomic<std::uint64_t> gHostAvailable{0};
std::atomic<std::uint64_t> gHostSwapFree{0};
// Starts far enough in the past that the first call finds the figures stale and reads them.
std::atomic<std::int64_t> gHostReadAt{-1000};

void ReadHostFigures(std::uint64_t& available, std::uint64_t& swapFree) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  const std::int64_t nowMs = static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  // The acquire pairs with the release store at the end, so a thread that sees a recent time also
  // sees figures at least that new.
  if (nowMs - gHostReadAt.load(std::memory_order_acquire) < 100) {
    available = gHostAvailable.load(std::memory_order_relaxed);
    swapFree = gHostSwapFree.load(std::memory_order_relaxed);
    return;
  }
  // One byte is held back for the terminator that FieldKb's string search needs.
  char buf[4096];
  ssize_t n = -1;
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
  }
  if (n > 0) {
    buf[n] = 0;
    available = FieldKb(buf, "MemAvailable:");
    swapFree = FieldKb(buf, "SwapFree:");
  } else {
    // Without /proc/meminfo, free physical pages stand in for the available figure and swap counts
    // as none.
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    available = pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
    swapFree = 0;
  }
  gHostAvailable.store(available, std::memory_order_relaxed);
  gHostSwapFree.store(swapFree, std::memory_order_relaxed);
  gHostReadAt.store(nowMs, std::memory_order_release);
}

DWORD HostFreeMemory() {
  std::uint64_t available = 0, swapFree = 0;
  ReadHostFigures(available, swapFree);
  return Clamp32(available);
}

DWORD HostAvailableMemory() {
  std::uint64_t available = 0, swapFree = 0;
  ReadHostFigures(available, swapFree);
  // Added in 64 bits before clamping: 3 GB plus 2 GB saturates rather than wrapping to 1 GB.
  return Clamp32(available + swapFree);
}

void* MallocHeap(size_t size) { return std::malloc(size); }
void FreeHeap(void* block) { std::free(block); }

// Initialized at compile time, so a new that runs in another file's static initializer already
// finds a working counter.
constinit XAllocationCounter gGlobalCounter(&MallocHeap, &FreeHeap);

}  // namespace

XNewHandler SetXNewHandler(XNewHandler handler) { return gNewHandler.exchange(handler); }
XNewHandler GetXNewHandler() { return gNewHandler.load(); }

void SetFreeMemorySource(XMemoryFigure source) { gFreeMemorySource.store(source); }
DWORD ReadFreeMemory() {
  const XMemoryFigure f = gFreeMemorySource.load();
  return f ? f() : HostFreeMemory();
}
void SetAvailableMemorySource(XMemoryFigure source) { gAvailableMemorySource.store(source); }
DWORD ReadAvailableMemory() {
  const XMemoryFigure f = gAvailableMemorySource.load();
  return f ? f() : HostAvailableMemory();
}

XAllocationCounter& GlobalAllocationCounter() { return gGlobalCounter; }

DWORD XAllocationCounter::FreeMemory() const {
  return freeMemory_ ? freeMemory_() : ReadFreeMemory();
}

void XAllocationCounter::ClaimUiThread() {
  uiThread_.store(&tThreadTag, std::memory_order_release);
}

bool XAllocationCounter::IsUiThread() const {
  return uiThread_.load(std::memory_order_acquire) == &tThreadTag;
}

// Threads racing here each take a figure, but only the one that moves the state from 0 to 1 stores
// its own; the rest wait for state 2, so nobody goes on with a ceiling of 0. With 16 MB free, the
// 15 MB test passes and the ceiling becomes 10 MB.
void XAllocationCounter::FirstUse() {
  const DWORD figure = FreeMemory();
  int expected = 0;
  if (firstUseState_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
    const void* none = nullptr;
    // Succeeds only while no thread is recorded, so an earlier ClaimUiThread stands.
    uiThread_.compare_exchange_strong(none, &tThreadTag, std::memory_order_acq_rel);
    firstUseFree_.store(figure, std::memory_order_relaxed);
    ceiling_.store(figure >= kLargeCeilingFreeMemory ? kLargeCeiling : kSmallCeiling,
                   std::memory_order_relaxed);
    firstUseState_.store(2, std::memory_order_release);
  } else {
    while (firstUseState_.load(std::memory_order_acquire) != 2) std::this_thread::yield();
  }
}

void* XAllocationCounter::Allocate(size_t size) {
  if (firstUseState_.load(std::memory_order_acquire) != 2) FirstUse();

  // A size that leaves no room for the header would wrap: refuse it before anything else.
  if (size > std::numeric_limits<size_t>::max() - kHeaderSize) throw CMemoryException();
  const size_t heapSize = size + kHeaderSize;

  void* block = nullptr;
  if (IsUiThread()) {
    // The depth is a plain int because only the user-interface thread touches it. It also covers
    // the new-handler call below, so a handler that uses new gets this exception.
    if (uiDepth_ > 0) throw CMemoryException();  // nested, as from a purge
    XDepthGuard guard(uiDepth_);
    const std::uint64_t ceiling = GetCeiling();
    const std::uint64_t total = GetTotal();
    // The total excludes the block being asked for, so the allocation that crosses the ceiling
    // passes and the next one purges. With a 5 MB ceiling and a total of 6 MB, 2 MB are asked for:
    // the excess plus 1 MB of slack. Falling short of that is no failure unless free memory is
    // also low.
    if (total > ceiling) {
      PurgeMemory(static_cast<size_t>(total - ceiling + kPurgeBeyondCeiling));
      if (FreeMemory() < kLeastFreeMemory) {
        PurgeMemory(static_cast<size_t>(GetTotal()));
        throw CMemoryException();
      }
    }
    KeepUnderPoolCeiling(size);
    // Ends with a block, or by throwing when there is no handler or it answers false. A handler
    // that keeps answering true without freeing anything would loop forever.
    for (;;) {
      block = heapAlloc_(heapSize);
      if (block) break;
      const XNewHandler handler = GetXNewHandler();
      if (handler == nullptr || !handler(heapSize)) throw CMemoryException();
    }
  } else {
    block = heapAlloc_(heapSize);
    if (block == nullptr) throw CMemoryException();
  }
  *static_cast<size_t*>(block) = size;
  // Counted only once the block exists, so the throws above leave the total unchanged.
  total_.fetch_add(size, std::memory_order_relaxed);
  return static_cast<char*>(block) + kHeaderSize;
}

bool XAllocationCounter::SetPoolCeiling(std::uint64_t bytes) {
  // A total equal to the new ceiling is accepted; 0 skips the test because it removes the ceiling.
  if (bytes != 0 && GetTotal() > bytes) return false;
  poolCeiling_.store(bytes, std::memory_order_release);
  return true;
}

// Unlike the purge ceiling, this test includes the new block: with a pool of 8 MB, a total of 7 MB
// and a 2 MB request, 1 MB is purged. The total is read again afterwards because the purge may
// free less than asked.
void XAllocationCounter::KeepUnderPoolCeiling(size_t size) {
  const std::uint64_t pool = GetPoolCeiling();
  if (pool == 0 || GetTotal() + size <= pool) return;
  PurgeMemory(static_cast<size_t>(GetTotal() + size - pool));
  if (GetTotal() + size > pool) throw CMemoryException();
}

void XAllocationCounter::Release(void* p) noexcept {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - kHeaderSize;
  // The size must be read before the heap takes the block back. The pointer has to come from
  // Allocate, or these bytes are not a size.
  const size_t size = *reinterpret_cast<size_t*>(block);
  heapFree_(block);
  total_.fetch_sub(size, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// The program's global allocation operators: every plain new and delete of a program linked
// with the framework goes through the counting allocation above. (The aligned forms stay the
// run time's own; they are used only for over-aligned types.) The framework's link options
// name the anchor below, so that these definitions are linked into every such program even
// when the run time or a sanitizer already brings operators of its own.

extern "C" const int nebrix_global_new_anchor = 1;

void* operator new(std::size_t size) { return GlobalAllocationCounter().Allocate(size); }
void* operator new[](std::size_t size) { return GlobalAllocationCounter().Allocate(size); }

// Still purges and calls the handler like the throwing form; the catch turns failure into null,
// since an exception leaving a noexcept function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return GlobalAllocationCounter().Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return GlobalAllocationCounter().Allocate(size);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void* block) noexcept { GlobalAllocationCounter().Release(block); }
void operator delete[](void* block) noexcept { GlobalAllocationCounter().Release(block); }
// The size passed in is ignored; Release relies on the header.
void operator delete(void* block, std::size_t) noexcept { GlobalAllocationCounter().Release(block); }
void operator delete[](void* block, std::size_t) noexcept { GlobalAllocationCounter().Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept {
  GlobalAllocationCounter().Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  GlobalAllocationCounter().Release(block);
}
