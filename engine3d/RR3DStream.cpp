/*
 * Offers two byte streams with one contract, one over a growing memory vector and one over an
 * XFile. Trouble shows in the return values: a short or zero count from Read, false from Write and
 * Seek. The file stream turns each CException it catches into such a result.
 */
#include "engine3d/RR3DStream.h"

#include "framework/core/XFile.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The largest position that a signed 32-bit LONG can hold.
constexpr std::uint64_t kMaxFilePosition = 0x7FFFFFFF;

}  // namespace

std::size_t RMemoryStream::Read(void* buffer, std::size_t count) {
  // Seek may leave the position past the end; this test also keeps the subtraction below from
  // wrapping.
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
  // A gap left by Seek is filled with zeros: with 4 bytes held and position 10, writing 2 grows
  // the vector to 12 and bytes 4 to 9 are 0.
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

std::size_t RXFileStream::Read(void* buffer, std::size_t count) {
  // XFile reads exactly or throws: read no more than what is left.
  const std::uint64_t here = Tell(), size = Size();
  // In a 100-byte file at position 90, a request for 64 becomes 10.
  const std::size_t n = here >= size ? 0 : std::size_t(std::min<std::uint64_t>(count, size - here));
  if (n == 0) return 0;
  try {
    file_.Read(buffer, LONG(n));
    return n;
  } catch (const CException&) {
    return 0;
  }
}

bool RXFileStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return true;
  // Testing count alone first keeps the sum from wrapping.
  if (count > kMaxFilePosition || Tell() + count > kMaxFilePosition) return false;
  try {
    file_.Write(buffer, LONG(count));
    return true;
  } catch (const CException&) {
    return false;
  }
}

bool RXFileStream::Seek(std::uint64_t position) {
  if (position > kMaxFilePosition) return false;
  try {
    return file_.Seek(XFile::kFromStart, LONG(position)) == LONG(position);
  } catch (const CException&) {
    return false;
  }
}

std::uint64_t RXFileStream::Tell() {
  try {
    const LONG p = file_.GetPosition();
    return p < 0 ? 0 : std::uint64_t(p);
  } catch (const CException&) {
    return 0;
  }
}

std::uint64_t RXFileStream::Size() {
  try {
    const LONG n = file_.GetLength();
    return n < 0 ? 0 : std::uint64_t(n);
  } catch (const CException&) {
    return 0;
  }
}
