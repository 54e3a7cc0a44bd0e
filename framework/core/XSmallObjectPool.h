// The process-wide pool of small requests: one pool for each request size from 0 to 30 bytes
// (a list or tree node of a 32-bit machine), in blocks of 100 items, at most two empty blocks
// kept per size. Larger requests, the nodes of a 64-bit host among them (40 to 56 bytes), go to
// the global allocation operator. Meant for the user-interface thread.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>

class XSmallObjectPool {
 public:
  static constexpr size_t kLargestPooledSize = 30;
  static constexpr WORD kItemsPerBlock = 100;
  static constexpr WORD kMostEmptyBlocks = 2;

  // Throws CMemoryException when a new block cannot be had; the pool stays as it was.
  static void* Alloc(size_t size);
  // `size` is the size the item was allocated with; null does nothing.
  static void Free(void* item, size_t size);
  // From the application object's destructor: frees every pool with no live item; the others
  // go with their last item.
  static void Shutdown();

  // Inspection for tests: blocks of the pool for `size` (0 when it does not exist), its
  // empty-block count, and the id of its current block (-1 when none).
  static int BlockCount(size_t size);
  static int EmptyBlockCount(size_t size);
  static LONG CurrentBlockId(size_t size);
  static bool IsShuttingDown();
  // Tests only: leaves shut-down mode (pools with live items are kept).
  static void ResetShutdownForTests();
};

// Class-level operators for objects whose memory comes from the pool by their size.
#define X_SMALL_OBJECT_OPERATORS                                                        \
  static void* operator new(size_t size) { return XSmallObjectPool::Alloc(size); }      \
  static void operator delete(void* p, size_t size) { XSmallObjectPool::Free(p, size); }
