/*
 * Adapts an open XFile to the stream interface. Read first limits the request to the bytes left,
 * using Tell and Size, and Write and Seek refuse positions beyond the LONG range before touching
 * the file. A caught CException becomes 0 or false.
 */
#include "engine3d/RXFileStream.h"

#include "framework/core/XFile.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kMaxFilePosition = 0x7FFFFFFF;

}  // namespace

std::size_t RXFileStream::Read(void* buffer, std::size_t count) {
  // XFile reads exactly or throws: read no more than what is left.
  const std::uint64_t here = Tell(), size = Size();
  // At position 90 of 100 bytes, a request for 64 becomes 10; at or past the end it becomes 0.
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
  // The first test bounds count, so the sum in the second cannot wrap.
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

// A failure reads as length 0, which makes Read return 0 as well.
std::uint64_t RXFileStream::Size() {
  try {
    const LONG n = file_.GetLength();
    return n < 0 ? 0 : std::uint64_t(n);
  } catch (const CException&) {
    return 0;
  }
}
