// Byte-order swaps for data of the other byte order, and the block reader that steps through
// an in-memory byte stream.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>

// Reverse the byte order of the 16-bit or 32-bit value at `p` in place (any alignment).
void SwapBytes16(void* p);
void SwapBytes32(void* p);
constexpr WORD Swapped16(WORD v) { return static_cast<WORD>((v >> 8) | (v << 8)); }
constexpr DWORD Swapped32(DWORD v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Copies size * count bytes from `cursor` to `dest` and returns the cursor moved past them;
// when size or count is 0 nothing is copied and the cursor comes back unchanged.
const BYTE* ReadBlock(const BYTE* cursor, void* dest, size_t size, size_t count);
// The same within a stream that ends at `end`: a block that would pass the end (or whose
// length overflows) copies nothing and throws CFileException with cause endOfFile.
const BYTE* ReadBlock(const BYTE* cursor, const BYTE* end, void* dest, size_t size, size_t count);
