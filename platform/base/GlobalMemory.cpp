/*
 * Keeps the live blocks in one table keyed by their own addresses, which are also the handles. The
 * calls that take a handle look it up under the mutex first, so an unknown one is answered without
 * being dereferenced.
 */
#include "platform/base/GlobalMemory.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

struct GlobalBlock {
  std::vector<BYTE> bytes;
  int locks = 0;
};

namespace {

struct Blocks {
  std::mutex mutex;
  std::unordered_map<GlobalBlock*, std::unique_ptr<GlobalBlock>> live;
};

Blocks& B() {
  static auto* b = new Blocks;  // lives to the end of the run
  return *b;
}

}  // namespace

std::size_t LiveGlobalBlocks() {
  std::lock_guard lock(B().mutex);
  return B().live.size();
}

}  // namespace platform

using platform::B;

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
  constexpr std::size_t kMax = std::size_t(1) << 30;
  if (bytes > kMax) return nullptr;
  auto block = std::make_unique<platform::GlobalBlock>();
  // An empty request still gets one byte, so GlobalLock has an address to give and GlobalSize
  // answers 1.
  block->bytes.assign(bytes ? bytes : 1, 0);
  // Taken before the move below empties the pointer.
  HGLOBAL h = block.get();
  std::lock_guard lock(B().mutex);
  B().live.emplace(h, std::move(block));
  return h;
}

void* GlobalLock(HGLOBAL block) {
  std::lock_guard lock(B().mutex);
  auto it = B().live.find(block);
  if (it == B().live.end()) return nullptr;
  ++it->second->locks;
  return it->second->bytes.data();
}

// TRUE means locks remain: after two GlobalLock calls it answers TRUE, then FALSE. FALSE also
// stands for an unknown or unlocked block.
BOOL GlobalUnlock(HGLOBAL block) {
  std::lock_guard lock(B().mutex);
  auto it = B().live.find(block);
  if (it == B().live.end() || it->second->locks == 0) return FALSE;
  return --it->second->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL block) {
  std::lock_guard lock(B().mutex);
  auto it = B().live.find(block);
  return it == B().live.end() ? 0 : it->second->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::lock_guard lock(B().mutex);
  if (B().live.erase(block) == 0) return block;
  return nullptr;
}
