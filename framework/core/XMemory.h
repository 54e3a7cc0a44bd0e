// The counting allocation operator behind every `new` of the program.
//
// Every block handed out is counted (its requested size; the header is not). On the
// user-interface thread an allocation that finds the total over the memory ceiling first
// purges cached data (see XPurgeable.h); while over the ceiling with less than 3 MB of free
// memory left it purges everything and fails. The ceiling is fixed by the first allocation of
// the process: 5 MB, or 10 MB when at least 15 MB were free then.
//
// The user-interface thread is the thread that made the first allocation unless another
// claims it (XAllocationCounter::ClaimUiThread). Only a nested allocation on that thread (one
// that begins while another of its allocations is in progress, as from a purge) is refused.
// Other threads (sound, SDL, FreeType) allocate at any time: their blocks are counted but they
// never purge, since the purge list belongs to the user-interface thread.
//
// Failures throw CMemoryException; nothing is then added to the total.
#pragma once
#include "platform/base/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Called with the heap size the heap failed to supply; answers true when it freed something
// (the heap is asked again). Runs on the user-interface thread only.
using XNewHandler = bool (*)(size_t size);
// Installs the allocation-failure handler of the allocation operator and answers the previous.
XNewHandler SetXNewHandler(XNewHandler handler);
XNewHandler GetXNewHandler();

// Memory figures in bytes, clamped to 32 bits. Neither may allocate.
using XMemoryFigure = DWORD (*)();
// Free memory (the first-use figure and the 3 MB test). Default: the host's available memory.
void SetFreeMemorySource(XMemoryFigure source);  // null restores the default
DWORD ReadFreeMemory();
// Available physical memory plus available page file (EnsureMemoryFor). Default: the host's.
void SetAvailableMemorySource(XMemoryFigure source);  // null restores the default
DWORD ReadAvailableMemory();

class XAllocationCounter {
 public:
  static constexpr DWORD kSmallCeiling = 0x500000;
  static constexpr DWORD kLargeCeiling = 0xA00000;
  static constexpr DWORD kLargeCeilingFreeMemory = 0xF00000;
  static constexpr DWORD kPurgeBeyondCeiling = 0x100000;
  static constexpr DWORD kLeastFreeMemory = 0x300000;
  // Room ahead of every block for its size; keeps blocks aligned for any type.
  static constexpr size_t kHeaderSize = 16;

  using HeapAlloc = void* (*)(size_t size);
  using HeapFree = void (*)(void* block);

  // `freeMemory` null: ReadFreeMemory.
  constexpr XAllocationCounter(HeapAlloc heapAlloc, HeapFree heapFree,
                               XMemoryFigure freeMemory = nullptr)
      : heapAlloc_(heapAlloc), heapFree_(heapFree), freeMemory_(freeMemory) {}
  XAllocationCounter(const XAllocationCounter&) = delete;
  XAllocationCounter& operator=(const XAllocationCounter&) = delete;

  // A block of at least `size` bytes; throws CMemoryException.
  void* Allocate(size_t size);
  // Null does nothing.
  void Release(void* block) noexcept;

  // Bytes handed out and not yet released.
  std::uint64_t GetTotal() const { return total_.load(std::memory_order_relaxed); }
  // 0 until the first allocation.
  DWORD GetCeiling() const { return ceiling_.load(std::memory_order_acquire); }
  DWORD GetFirstUseFreeMemory() const { return firstUseFree_.load(std::memory_order_acquire); }
  // The heap pool's own hard ceiling, apart from the purge ceiling above (the shell sets it
  // from its "Memory Ceiling" setting): an allocation on the user-interface thread that would
  // take the total past it purges cached data first and, when that is not enough, fails with
  // CMemoryException. 0 (the default): none. A ceiling below the bytes already handed out is
  // refused (false, nothing changes). Other threads are never refused for it.
  bool SetPoolCeiling(std::uint64_t bytes);
  std::uint64_t GetPoolCeiling() const { return poolCeiling_.load(std::memory_order_acquire); }
  // Makes the calling thread the user-interface thread.
  void ClaimUiThread();
  bool IsUiThread() const;

 private:
  void FirstUse();
  DWORD FreeMemory() const;
  // Purges for a block of `size` under the pool ceiling; throws when it stays over.
  void KeepUnderPoolCeiling(size_t size);

  HeapAlloc heapAlloc_;
  HeapFree heapFree_;
  XMemoryFigure freeMemory_;
  std::atomic<std::uint64_t> total_{0};
  std::atomic<DWORD> ceiling_{0};
  std::atomic<std::uint64_t> poolCeiling_{0};
  std::atomic<DWORD> firstUseFree_{0};
  std::atomic<int> firstUseState_{0};  // 0 not yet, 1 being measured, 2 done
  std::atomic<const void*> uiThread_{nullptr};
  int uiDepth_ = 0;  // allocations in progress on the user-interface thread
};

// The instance behind the global allocation operator.
XAllocationCounter& GlobalAllocationCounter();
