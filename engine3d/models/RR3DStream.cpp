/*
 * Copies bytes between a caller's buffer and a vector that grows on demand, all at one position
 * that reads, writes and seeks share.
 */
#include "engine3d/models/RR3DStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

std::size_t RMemoryStream::Read(void* buffer, std::size_t count) {
  if (position_ >= bytes_.size()) return 0;
  const std::size_t n = std::min<std::uint64_t>(count, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

bool RMemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return true;
  if (position_ > std::numeric_limits<std::size_t>::max() - count) return false;
  const std::size_t end = std::size_t(position_) + count;
  // With 4 bytes held and the position at 10, writing 2 resizes to 12 and leaves bytes 4 to 9
  // zero.
  if (end > bytes_.size()) bytes_.resize(end, 0);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ = end;
  return true;
}

bool RMemoryStream::Seek(std::uint64_t position) {
  if (position > std::numeric_limits<std::size_t>::max() / 2) return false;
  position_ = position;
  return true;
}
