// The PCX file as the program reads it: a 128-byte little-endian header, the run-length bits,
// and for 8-bit pictures a palette whose 768 bytes end the file. The writer makes the files
// that the reader expects (8 bits, one plane, even bytes per line, the 0x0C palette marker).
#pragma once
#include "framework/formats/XPcxRle.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

// A colour as a PCX palette stores it.
struct XPcxRgb {
  BYTE red = 0;
  BYTE green = 0;
  BYTE blue = 0;
  friend bool operator==(const XPcxRgb&, const XPcxRgb&) = default;
};

constexpr std::size_t kPcxHeaderSize = 128;

struct XPcxHeader {
  LONG width = 0;         // Xmax - Xmin + 1
  LONG height = 0;        // Ymax - Ymin + 1
  LONG depth = 0;         // bits per pixel times planes
  LONG bytesPerLine = 0;  // planes times bytes per plane line
  LONG hotSpotX = 0;      // Xmin
  LONG hotSpotY = 0;      // Ymin
  std::size_t bitsOffset = kPcxHeaderSize;
  std::size_t bitsLength = 0;  // the rest of the file
};

// Reads the header of a PCX resource of `size` bytes. Throws CResourceException when the
// resource is shorter than a header or its geometry is inconsistent.
XPcxHeader ParsePcxHeader(const BYTE* data, std::size_t size);

// The picture's colours for depths up to 8: 2^depth colours from the last 3 * 2^depth bytes of
// the resource. Empty for deeper pictures. Throws CResourceException when the resource is too
// short to hold them behind its header.
std::vector<XPcxRgb> ReadPcxPalette(const BYTE* data, std::size_t size, const XPcxHeader& header);

// A bounded view of the bits of a parsed resource.
XPcxRleView PcxBitsView(const BYTE* data, const XPcxHeader& header);

// An 8-bit PCX file of width by height pixels (row y at pixels + y * stride) with its hot spot
// as (Xmin, Ymin) and the given colours (up to 256; the rest of the 768 bytes are black).
std::vector<BYTE> EncodePcx(const BYTE* pixels, std::ptrdiff_t stride, LONG width, LONG height,
                            LONG hotSpotX, LONG hotSpotY, const std::vector<XPcxRgb>& palette);
