// The run-length bits shared by PCX and GCD pictures of 8 bits per pixel: a byte below 0xC0 is
// one pixel; a byte of 0xC0 or more is a run of (byte & 0x3F) pixels of the value in the next
// byte. Each row holds bytes-per-line pixels and starts where the row before ended.
//
// Every reader here is bounded by the data and by the row: a run never writes past its line or
// past the destination, and bits that end early leave the rest of the picture untouched.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A bounded view of one picture's bits and the geometry its header gives.
struct XPcxRleView {
  const BYTE* bits = nullptr;
  std::size_t length = 0;
  LONG width = 0;
  LONG height = 0;
  LONG bytesPerLine = 0;
  LONG depth = 8;  // bits per pixel times planes; only 8 is drawn
};

// The destination of a decode: an 8-bit pixel buffer of width by height pixels whose row y
// starts at firstRow + y * rowStep (rowStep may be negative for a bottom-up DIB).
struct XPcxTarget {
  BYTE* firstRow = nullptr;
  std::ptrdiff_t rowStep = 0;
  LONG width = 0;
  LONG height = 0;
};

// Throws CResourceException when a header's geometry cannot describe a picture: width or
// height below 1, or rows too short for the width at the given depth.
void CheckPcxGeometry(LONG width, LONG height, LONG depth, LONG bytesPerLine);

// Offsets from the first bit to the first byte of each row. Rows that start beyond the end of
// the data get the data's length (they decode to nothing).
std::vector<std::uint32_t> BuildPcxRowIndex(const XPcxRleView& view);

// Decodes (pictures of depth 8 only; others draw nothing) the source rectangle of the picture to the destination rectangle's top-left corner,
// each value through remap (256 entries; null for none). Both rectangles are clipped, the
// source to the picture and the destination to the target, keeping them in step. The whole
// picture into a target row step of at least its width goes without the row index; any other
// draw builds rowIndex when it is empty and uses it.
void DecodePcxBits(const XPcxRleView& view, std::vector<std::uint32_t>& rowIndex,
                   const XPcxTarget& target, const RECT& source, const RECT& dest,
                   const BYTE* remap);

// The run-length bits of width by height pixels (row y at pixels + y * stride), each row
// padded with zeros to bytesPerLine. Runs are at most 63 long and never cross a line; a pixel
// of 0xC0 or more is written as a run of one.
std::vector<BYTE> EncodePcxBits(const BYTE* pixels, std::ptrdiff_t stride, LONG width, LONG height,
                                LONG bytesPerLine);
