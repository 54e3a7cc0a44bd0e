/*
 * Serves small allocations from pools, one for each byte size up to the largest pooled size;
 * bigger requests go straight to the global heap. A pool is made by the first Alloc of its size
 * and keeps its blocks in a ring, handing out items from the current block's free chain. The
 * header before the caller's bytes leads Free back to the block, but the size picks the pool, so
 * Free must be given the size that Alloc got. After Shutdown a pool goes once its last item is
 * back.
 */
#include "framework/core/XSmallObjectPool.h"

#include "platform/base/Exceptions.h"

#include <memory>
#include <new>

namespace {

struct Block;

// Every item starts with this header; the caller's bytes follow it. A free item keeps the
// link to the next free item in the first word of the caller's bytes.
struct alignas(16) ItemHeader {
  Block* block;
  DWORD free;
};

struct Block {
  DWORD id;
  Block* next;
  Block* prev;
  ItemHeader* firstFree;
  WORD used;
};

struct Pool {
  size_t stride;  // header + caller's bytes, a multiple of 16 so every item stays aligned
  WORD itemsPerBlock;
  WORD mostEmptyBlocks;
  Block* first;
  Block* current;
  DWORD nextId;
  WORD emptyBlocks;
};

constexpr size_t kPoolCount = XSmallObjectPool::kLargestPooledSize + 1;
constexpr size_t kBlockHeader = (sizeof(Block) + 15) & ~size_t(15);

// Zero before any constructor runs, so allocations made by other statics find null slots and
// create their pools.
Pool* gPools[kPoolCount] = {};
bool gShuttingDown = false;

ItemHeader* ItemAt(const Pool& pool, Block* b, size_t i) {
  return reinterpret_cast<ItemHeader*>(reinterpret_cast<char*>(b) + kBlockHeader + i * pool.stride);
}
ItemHeader*& NextFree(ItemHeader* item) { return *reinterpret_cast<ItemHeader**>(item + 1); }

// A new block at the end of the ring, every item free and chained in address order.
Block* NewBlock(Pool& pool) {
  // Allocated before the pool is touched, so a throw leaves the ring, the ids and the counts as
  // they were; the rollback in Alloc relies on that.
  void* mem = ::operator new(kBlockHeader + pool.itemsPerBlock * pool.stride);  // may throw
  Block* b = static_cast<Block*>(mem);
  b->id = pool.nextId++;
  b->used = 0;
  b->firstFree = nullptr;
  for (size_t i = pool.itemsPerBlock; i-- > 0;) {
    ItemHeader* item = ItemAt(pool, b, i);
    item->block = b;
    item->free = 1;
    NextFree(item) = b->firstFree;
    b->firstFree = item;
  }
  if (pool.first == nullptr) {
    b->next = b->prev = b;
    pool.first = b;
  } else {
    b->next = pool.first;
    b->prev = pool.first->prev;
    b->prev->next = b;
    pool.first->prev = b;
  }
  ++pool.emptyBlocks;
  return b;
}

void FreeBlocks(Pool* pool) {
  Block* b = pool->first;
  if (b) {
    do {
      Block* next = b->next;
      ::operator delete(b);
      b = next;
    } while (b != pool->first);
  }
  delete pool;  // the pools are plain pointers on purpose: objects freed by later statics still reach them
}

// The ring has at least one block here, as CreatePool makes one and Free never releases the
// current block, so first is not null.
bool PoolHasUsedItems(const Pool* pool) {
  const Block* b = pool->first;
  do {
    if (b->used != 0) return true;
    b = b->next;
  } while (b != pool->first);
  return false;
}

Pool* CreatePool(size_t size) {
  // Held by the smart pointer until the first block exists, so a failed NewBlock frees the pool
  // and its slot stays null.
  auto pool = std::make_unique<Pool>();
  // A size of 20 gives 32 bytes and, with the 16-byte header, a stride of 48.
  const size_t payload = size <= 16 ? 16 : (size + 15) & ~size_t(15);  // room for the free link
  pool->stride = sizeof(ItemHeader) + payload;
  pool->itemsPerBlock = XSmallObjectPool::kItemsPerBlock;
  pool->mostEmptyBlocks = XSmallObjectPool::kMostEmptyBlocks;
  pool->current = NewBlock(*pool);
  return pool.release();
}

}  // namespace

void* XSmallObjectPool::Alloc(size_t size) {
  if (size > kLargestPooledSize) return ::operator new(size);
  Pool*& slot = gPools[size];
  if (slot == nullptr) slot = CreatePool(size);
  Pool& pool = *slot;
  Block* b = pool.current;  // always has a free item
  const WORD emptyBefore = pool.emptyBlocks;
  ItemHeader* item = b->firstFree;
  b->firstFree = NextFree(item);
  item->free = 0;
  ++b->used;
  if (b->used == pool.itemsPerBlock) {
    // Skips full blocks along the ring and stops at the first block at the latest, so the walk
    // ends even when all are full.
    do {
      pool.current = pool.current->next;
    } while (pool.current->used == pool.itemsPerBlock && pool.current != pool.first);
  } else if (b->used == 1) {
    --pool.emptyBlocks;
  }
  if (pool.current == pool.first) {
    try {
      pool.current = NewBlock(pool);
    } catch (...) {
      // Put the item back so that the pool stays as it was.
      item->free = 1;
      NextFree(item) = b->firstFree;
      b->firstFree = item;
      --b->used;
      pool.current = b;
      // Undoes the decrement made above when this was the block's only item.
      pool.emptyBlocks = emptyBefore;
      throw;
    }
  }
  return item + 1;
}

void XSmallObjectPool::Free(void* p, size_t size) {
  if (p == nullptr) return;
  if (size > kLargestPooledSize) {
    ::operator delete(p);
    return;
  }
  Pool* pool = gPools[size];
  if (pool == nullptr) return;
  ItemHeader* item = static_cast<ItemHeader*>(p) - 1;
  Block* b = item->block;
  item->free = 1;
  NextFree(item) = b->firstFree;
  b->firstFree = item;
  const bool wasFull = b->used == pool->itemsPerBlock;
  --b->used;
  // Ids rise along the ring, so a lower id means an older block: once a full one has room again,
  // allocation goes back to it.
  if (wasFull && pool->current->id > b->id) pool->current = b;
  if (b->used == 0) {
    ++pool->emptyBlocks;
    // Some empty blocks are kept for reuse. The current block stays in any case, since Alloc takes
    // an item from it without a check; that also means b has a neighbour to become first.
    if (pool->emptyBlocks > pool->mostEmptyBlocks && b != pool->current) {
      if (b == pool->first) pool->first = b->next;
      b->prev->next = b->next;
      b->next->prev = b->prev;
      ::operator delete(b);
      --pool->emptyBlocks;
    }
  }
  if (gShuttingDown && !PoolHasUsedItems(pool)) {
    FreeBlocks(pool);
    gPools[size] = nullptr;
  }
}

// Alloc still works after this: it makes a new pool where the slot is null, and Free releases that
// pool with its last item.
void XSmallObjectPool::Shutdown() {
  gShuttingDown = true;
  for (Pool*& pool : gPools) {
    if (pool && !PoolHasUsedItems(pool)) {
      FreeBlocks(pool);
      pool = nullptr;
    }
  }
}

int XSmallObjectPool::BlockCount(size_t size) {
  if (size > kLargestPooledSize || gPools[size] == nullptr) return 0;
  const Pool* pool = gPools[size];
  int n = 0;
  const Block* b = pool->first;
  do {
    ++n;
    b = b->next;
  } while (b != pool->first);
  return n;
}

int XSmallObjectPool::EmptyBlockCount(size_t size) {
  if (size > kLargestPooledSize || gPools[size] == nullptr) return 0;
  return gPools[size]->emptyBlocks;
}

LONG XSmallObjectPool::CurrentBlockId(size_t size) {
  // Ids start at 0, so a size without a pool needs -1 to be told apart.
  if (size > kLargestPooledSize || gPools[size] == nullptr) return -1;
  return static_cast<LONG>(gPools[size]->current->id);
}

bool XSmallObjectPool::IsShuttingDown() { return gShuttingDown; }
void XSmallObjectPool::ResetShutdownForTests() { gShuttingDown = false; }
