/*
 * Serves requests by moving an offset through the top chunk in 16-byte steps, pushing a new chunk
 * when one doesn't fit; Release ends the use of the pointers handed out.
 */
#include "engine3d/raster/RChunkStack.h"

#include <algorithm>

namespace {
constexpr std::size_t kAlign = 16;
constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
}  // namespace

void* RChunkStack::Alloc(std::size_t n) {
  // A request for 0 bytes still takes 16, so it gets its own address.
  const std::size_t size = RoundUp(std::max<std::size_t>(n, 1));
  if (chunks_.empty() || used_ + size > chunks_.back().GetSize()) {
    chunks_.emplace_back(std::max(kChunkSize, size), false);
    used_ = 0;
  }
  BYTE* at = static_cast<BYTE*>(chunks_.back().GetData()) + used_;
  used_ += size;
  return at;
}

void RChunkStack::Release(bool all) {
  const std::size_t keep = all ? 0 : 1;
  while (chunks_.size() > keep) chunks_.pop_back();
  used_ = 0;
}
