// The 'PAL ' colour-table resource and the brightening multipliers applied to its colours.
// The multipliers come from the caller (the program reads them from the machine settings
// through XColorSettings.h; the content tools use 1.0).
//
// Layout (16-bit fields always little-endian, whatever the archive's byte order):
//   0  4  not read
//   4  2  entry count (unsigned)
//   6  2  entry layout: 1 red, green, blue; 2 red, green, blue, spare; 3 blue, green, red;
//         4 blue, green, red, spare; any other value: no colours
//   8 10  not read
//  18     the entries, 3 or 4 bytes each
#pragma once
#include "framework/formats/XColorQuad.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

inline constexpr std::size_t kPalHeaderSize = 18;

// Single-precision factors, one per primary.
struct XColorMultipliers {
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
};

// The multiplied channel: the product cut toward zero, at most 255.
BYTE MultiplyChannel(BYTE channel, float multiplier);

// The entry count at offset 4. Throws CResourceException when the data are shorter than the
// header.
int PalEntryCount(const BYTE* data, std::size_t size);
// Reads min(count, 256) entries through the multipliers into `out` (blue, green, red, spare 0)
// and answers that number; the other entries of `out` are set to black. A layout outside 1 to
// 4 gives black entries. Throws CResourceException when the header or the entries pass the
// end of the data.
int ReadPalColors(const BYTE* data, std::size_t size, const XColorMultipliers& multipliers,
                  XColorQuad out[256]);

// The layout word at offset 6. Throws CResourceException when the data are shorter than the
// header.
WORD PalLayout(const BYTE* data, std::size_t size);

// A 'PAL ' resource of `count` colours (at most 256) in `layout` (1 to 4; spare bytes 0), as
// the reader above reads it. Throws CResourceException for more than 256 colours or another
// layout.
std::vector<BYTE> EncodePal(const XColorQuad* colors, std::size_t count, WORD layout = 1);
