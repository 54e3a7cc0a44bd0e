// The DIB header records and the state that all DIBs share: whether the fast-DIB library is
// in use, the row orientation of new DIBs, the colour usage of draws, and the two shared
// headers whose RGB colour table is also what colour matching reads.
#pragma once
#include "framework/formats/XColorQuad.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/base/WinTypes.h"

class CDibG;
class CPalId;

// BITMAPINFOHEADER of an 8-bit DIB (40 bytes).
struct XDibInfoHeader {
  DWORD size = 40;
  LONG width = 0;
  LONG height = 0;
  WORD planes = 1;
  WORD bitCount = 8;
  DWORD compression = 0;  // BI_RGB
  DWORD sizeImage = 0;
  LONG xPelsPerMeter = 0;
  LONG yPelsPerMeter = 0;
  DWORD clrUsed = 0;
  DWORD clrImportant = 0;
};
static_assert(sizeof(XDibInfoHeader) == 40);

// BITMAPINFO with 256 colour entries (1064 bytes). With index usage the colour table holds
// sixteen-bit palette indices instead of colours (see SetIndexTable).
struct XDibInfo {
  XDibInfoHeader header;
  XColorQuad colors[256];

  // Writes the sixteen-bit indices 0 to 255 into the colour table.
  void SetIndexTable();
};
static_assert(sizeof(XDibInfo) == 1064);

// Colour usage of DIB draws.
inline constexpr int kDibRgbColors = 0;
inline constexpr int kDibPalColors = 1;

// Row orientation: 1 rows bottom-up in memory, 2 top-down.
inline constexpr int kBottomUp = 1;
inline constexpr int kTopDown = 2;

struct XDibShared {
  bool wingInUse = false;
  int orientation = kBottomUp;
  int colorUsage = kDibRgbColors;
  // With the fast-DIB library: the one context into which DIBs are selected, the bitmap it
  // held before the first DIB was selected, and the DIB selected now.
  HDC wingDC = nullptr;
  HBITMAP initialBitmap = nullptr;
  bool initialBitmapKnown = false;
  CDibG* currentDib = nullptr;
  XDibInfo rgbHeader;    // colours of the palette last given to any DIB
  XDibInfo indexHeader;  // indices 0 to 255
};

XDibShared& DibShared();

// With the fast-DIB library in use, selects the palette into the shared context and realises
// it; fills the shared RGB header's table with the palette's 256 colours (blue, green, red, 0)
// and the shared index header's table with the indices 0 to 255.
void UpdateSharedColorTables(const CPalId* palette);
