// Scratch memory of the rasteriser: camera-space vertices of the mesh being drawn are taken from
// the top chunk and released after the mesh, so a frame allocates nothing per vertex.
#pragma once
#include "framework/core/ZPointer.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

class RChunkStack {
 public:
  static constexpr std::size_t kChunkSize = 16384;

  RChunkStack() = default;
  RChunkStack(const RChunkStack&) = delete;
  RChunkStack& operator=(const RChunkStack&) = delete;

  // n bytes (aligned for any record of the engine); a new chunk of max(16,384, n) bytes is
  // pushed when the top one cannot hold them. Out of memory: CMemoryException.
  void* Alloc(std::size_t n);
  // Frees chunks from the top, down to one chunk (all false) or none (all true), and empties
  // the top chunk.
  void Release(bool all);

  std::size_t GetChunkCount() const { return chunks_.size(); }
  std::size_t GetTopChunkSize() const { return chunks_.empty() ? 0 : chunks_.back().GetSize(); }
  std::size_t GetTopUsed() const { return used_; }

 private:
  std::vector<ZPointer> chunks_;
  std::size_t used_ = 0;
};
