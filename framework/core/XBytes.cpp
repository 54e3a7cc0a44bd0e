/*
 * Swaps byte order in place and copies blocks out of a byte stream, going through memcpy so that
 * no pointer needs alignment.
 */
#include "framework/core/XBytes.h"

#include "platform/base/Exceptions.h"

#include <cstring>

void SwapBytes16(void* p) {
  WORD v;
  std::memcpy(&v, p, sizeof v);
  v = Swapped16(v);
  std::memcpy(p, &v, sizeof v);
}

void SwapBytes32(void* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  v = Swapped32(v);
  std::memcpy(p, &v, sizeof v);
}

const BYTE* ReadBlock(const BYTE* cursor, void* dest, size_t size, size_t count) {
  if (size == 0 || count == 0) return cursor;
  const size_t n = size * count;
  std::memcpy(dest, cursor, n);
  return cursor + n;
}

const BYTE* ReadBlock(const BYTE* cursor, const BYTE* end, void* dest, size_t size, size_t count) {
  if (size == 0 || count == 0) return cursor;
  const size_t left = cursor <= end ? static_cast<size_t>(end - cursor) : 0;
  // Dividing avoids an overflowing size * count: with 10 bytes left and size 4, 10 / 4 allows 2
  // items and a count of 3 throws.
  if (count > left / size) throw CFileException(CFileException::endOfFile);
  return ReadBlock(cursor, dest, size, count);
}
