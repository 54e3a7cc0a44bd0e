// The two four-byte colour records of the program's palettes and colour tables.
#pragma once
#include "platform/base/WinTypes.h"

// A colour-table entry: blue, green, red and a spare byte (the layout of a bitmap's colour
// table).
struct XColorQuad {
  BYTE blue = 0;
  BYTE green = 0;
  BYTE red = 0;
  BYTE spare = 0;
  friend constexpr bool operator==(const XColorQuad&, const XColorQuad&) = default;
};
static_assert(sizeof(XColorQuad) == 4);

// A logical palette entry: red, green, blue and the entry's flags.
struct XPaletteEntry {
  BYTE red = 0;
  BYTE green = 0;
  BYTE blue = 0;
  BYTE flags = 0;
  friend constexpr bool operator==(const XPaletteEntry&, const XPaletteEntry&) = default;
};
static_assert(sizeof(XPaletteEntry) == 4);

// Palette entry flags.
inline constexpr BYTE kPcReserved = 0x01;
inline constexpr BYTE kPcExplicit = 0x02;
inline constexpr BYTE kPcNoCollapse = 0x04;
