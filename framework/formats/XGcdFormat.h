// The GCD picture ('IMG '): a 68-byte header in the archive's byte order, then the run-length
// bits of an 8-bit PCX picture. It carries no colours: the header names a 'PAL ' resource.
//
// When the data are in the other byte order the header is swapped on a copy, block by block:
// a block whose flag byte (31 for bytes 0-31, 67 for bytes 32-67) is already 1 is taken as
// swapped and left alone, and a swapped block gets its flag set in the copy.
#pragma once
#include "framework/formats/XPcxRle.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <vector>

constexpr std::size_t kGcdHeaderSize = 68;

using XGcdHeaderBytes = std::array<BYTE, kGcdHeaderSize>;

struct XGcdHeader {
  LONG width = 0;
  LONG height = 0;
  LONG depth = 0;  // bits per pixel; drawn only when 8
  LONG bytesPerLine = 0;
  LONG hotSpotX = 0;
  LONG hotSpotY = 0;
  LONG paletteId = 0;
  std::size_t bitsOffset = 0;  // word at 10 plus 32
  std::size_t bitsLength = 0;  // the rest of the resource
};

// Swaps the header copy in place where its blocks are not yet marked swapped.
void SwapGcdHeader(XGcdHeaderBytes& header);

// Reads the header of an 'IMG ' resource of `size` bytes, swapping a copy when needsSwap.
// Throws CResourceException when the resource is shorter than the header, the bits start
// inside the header or past the end, or the geometry is inconsistent.
XGcdHeader ParseGcdHeader(const BYTE* data, std::size_t size, bool needsSwap);

XPcxRleView GcdBitsView(const BYTE* data, const XGcdHeader& header);

// An 8-bit GCD picture of width by height pixels (row y at pixels + y * stride) with its bits
// at offset 68. bigEndian writes the multi-byte fields most significant byte first (the flag
// bytes stay 0, as in an archive written on that machine).
std::vector<BYTE> EncodeGcd(const BYTE* pixels, std::ptrdiff_t stride, LONG width, LONG height,
                            LONG hotSpotX, LONG hotSpotY, LONG paletteId, bool bigEndian = false);
