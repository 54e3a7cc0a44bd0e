/*
 * Converts GCD pictures between raw bytes and checked fields. Parsing works on a copy of the
 * header, swaps that copy when asked, reads every field as little-endian and checks offsets and
 * geometry before returning; the view then combines those fields with a pointer into the caller's
 * bytes. Encoding builds the same layout in either byte order and appends the packed bits.
 */
#include "framework/formats/XGcdFormat.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

void Swap16(BYTE* p) { std::swap(p[0], p[1]); }

void Swap32(BYTE* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// Little-endian reads of the (possibly swapped) header copy.
LONG Word(const XGcdHeaderBytes& h, std::size_t at) { return LONG(h[at] | (h[at + 1] << 8)); }
LONG SignedWord(const XGcdHeaderBytes& h, std::size_t at) { return SHORT(WORD(Word(h, at))); }
LONG Long(const XGcdHeaderBytes& h, std::size_t at) {
  return LONG(DWORD(h[at]) | (DWORD(h[at + 1]) << 8) | (DWORD(h[at + 2]) << 16) |
              (DWORD(h[at + 3]) << 24));
}

void Put(std::vector<BYTE>& out, std::size_t at, DWORD v, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) {
    int shift = 8 * (bigEndian ? bytes - 1 - i : i);
    out[at + std::size_t(i)] = BYTE((v >> shift) & 0xFF);
  }
}

}  // namespace

void SwapGcdHeader(XGcdHeaderBytes& h) {
  if (h[31] != 1) {
    for (std::size_t at : {0, 2, 4, 6, 8, 10}) Swap16(&h[at]);
    Swap32(&h[12]);
    h[31] = 1;
  }
  if (h[67] != 1) {
    // Bytes 44 and 45 are single-byte fields, so the list steps from 42 to 46.
    for (std::size_t at : {32, 34, 36, 38, 40, 42, 46}) Swap16(&h[at]);
    Swap32(&h[48]);
    h[67] = 1;
  }
}

XGcdHeader ParseGcdHeader(const BYTE* data, std::size_t size, bool needsSwap) {
  if (!data || size < kGcdHeaderSize) throw CResourceException("GCD picture shorter than its header");
  XGcdHeaderBytes h;
  std::memcpy(h.data(), data, kGcdHeaderSize);
  if (needsSwap) SwapGcdHeader(h);
  XGcdHeader g;
  // The word is unsigned and counts from byte 32: the encoder's 36 gives 68, the first byte after
  // the header.
  g.bitsOffset = std::size_t(Word(h, 10)) + 32;
  g.height = SignedWord(h, 36);
  g.width = SignedWord(h, 38);
  g.hotSpotX = SignedWord(h, 40);
  g.hotSpotY = SignedWord(h, 42);
  g.depth = h[44];
  g.bytesPerLine = SignedWord(h, 46);
  g.paletteId = Long(h, 48);
  if (g.bitsOffset < kGcdHeaderSize || g.bitsOffset > size)
    throw CResourceException("GCD picture bits outside the resource");
  // The check above keeps this unsigned subtraction from wrapping; an offset equal to the size
  // leaves zero bytes.
  g.bitsLength = size - g.bitsOffset;
  CheckPcxGeometry(g.width, g.height, g.depth, g.bytesPerLine);
  return g;
}

XPcxRleView GcdBitsView(const BYTE* data, const XGcdHeader& g) {
  return {data + g.bitsOffset, g.bitsLength, g.width, g.height, g.bytesPerLine, g.depth};
}

std::vector<BYTE> EncodeGcd(const BYTE* pixels, std::ptrdiff_t stride, LONG width, LONG height,
                            LONG hotSpotX, LONG hotSpotY, LONG paletteId, bool bigEndian) {
  // Width stops one short of the signed 16-bit maximum because an odd width is rounded up below:
  // 0x7FFF would become 0x8000 and read back as -32768.
  if (width < 1 || height < 1 || width > 0x7FFE || height > 0x7FFF || hotSpotX < -0x8000 ||
      hotSpotX > 0x7FFF || hotSpotY < -0x8000 || hotSpotY > 0x7FFF)
    throw CResourceException("picture size or hot spot out of range for GCD");
  // Lines take an even number of bytes: width 5 gives 6.
  LONG bytesPerLine = width + (width & 1);
  std::vector<BYTE> out(kGcdHeaderSize, 0);
  std::memcpy(out.data(), "GCD", 3);
  Put(out, 10, kGcdHeaderSize - 32, 2, bigEndian);
  Put(out, 36, DWORD(height), 2, bigEndian);
  Put(out, 38, DWORD(width), 2, bigEndian);
  Put(out, 40, DWORD(hotSpotX), 2, bigEndian);
  Put(out, 42, DWORD(hotSpotY), 2, bigEndian);
  out[44] = 8;
  out[45] = 1;  // planes
  Put(out, 46, DWORD(bytesPerLine), 2, bigEndian);
  Put(out, 48, DWORD(paletteId), 4, bigEndian);
  std::vector<BYTE> bits = EncodePcxBits(pixels, stride, width, height, bytesPerLine);
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}
