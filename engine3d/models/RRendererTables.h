// The renderer's shared colour set-up, one of each for the whole program: the renderer palette
// with its usable index range, the ordered-dither table of the lit road, the translucency table
// and the hook the BSP walk calls at every node.
//
// A colour index names a ramp of shades: its low three bits are the number of shades above the
// ramp's first colour, the other five bits that first colour. The lit road gives a pixel of
// intensity I (0..63) the colour (index & 0xF8) + DitherEntry(index & 7, y & 7, x & 7, I).
#pragma once
#include "platform/base/WinTypes.h"

inline constexpr int kPaletteBytes = 768;
inline constexpr int kTranslucencyBytes = 65536;

// Builds the dither table (it does not depend on the palette) and takes the palette: 256
// entries of three bytes, in the order later colours are given to NearestPaletteIndex, and the
// range of usable indices. A null palette leaves every entry black and the range 0..255.
void InitDitherTables(const BYTE* palette, int firstUsable, int lastUsable);

// The usable index whose entry has the least sum of squared differences from the colour; the
// lowest index wins ties. The three bytes are in the palette's own order.
BYTE NearestPaletteIndex(BYTE c0, BYTE c1, BYTE c2);

// The shade offset 0..shadeCount of the dither table for a shade count (0..7), a screen row and
// column (each taken mod 8) and an intensity (0..63).
BYTE DitherEntry(int shadeCount, int row, int column, int intensity);
// The table itself: [shade count][row][column][intensity], 32,768 bytes.
const BYTE* GetDitherTable();

// The translucency table (65,536 bytes): entry texel * 256 + background is the colour a
// translucent texel laid over that background gives. Its owner fills it.
BYTE* GetDitherTables();
// The renderer palette (768 bytes) and its usable range.
BYTE* GetRendererPalette();
int GetFirstUsableIndex();
int GetLastUsableIndex();

// The hook the BSP walk calls with its argument before each node it visits; null switches it
// off. A hook must not draw.
using RRenderCallback = void (*)(LONG argument);
void SetRenderCallback(RRenderCallback callback, LONG argument);
// Calls the hook when one is set.
void CallRenderCallback();
// A hook that does nothing.
void RendererHookNoOp(LONG argument);
