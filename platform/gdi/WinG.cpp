/*
 * Implements the WinG calls on top of the ordinary device context, DIB section and palette
 * functions. A program asks for the recommended format, creates a bitmap in it, writes pixels
 * through the returned pointer and blits them by index through StretchBltIndices. The halftone
 * palette and brush share the same six levels per channel. WinGEntryPoint maps exported names to
 * these functions for callers that look them up at run time.
 */
#include "platform/gdi/WinG.h"

#include "platform/gdi/Painter.h"
#include "platform/gdi/Screen.h"

#include <cstring>
#include <string_view>

HDC WinGCreateDC() { return CreateCompatibleDC(nullptr); }

BOOL WinGRecommendDIBFormat(BITMAPINFO* format) {
  if (!format) return FALSE;
  BITMAPINFOHEADER& h = format->bmiHeader;
  // The whole header is cleared, but the colour table after it is left as the caller had it. The 1
  // by -1 size carries only the row order, in its sign.
  h = BITMAPINFOHEADER{};
  h.biWidth = 1;
  h.biHeight = -1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  return TRUE;
}

HBITMAP WinGCreateBitmap(HDC wingDC, const BITMAPINFO* header, void** bits) {
  return CreateDIBSection(wingDC, header, DIB_RGB_COLORS, bits, nullptr, 0);
}

void* WinGGetDIBPointer(HBITMAP bitmap, BITMAPINFO* header) {
  // Only DIB sections have pixels to point at; for other bitmaps the header is left untouched as
  // well.
  if (!bitmap || !bitmap->IsDibSection()) return nullptr;
  if (header) {
    BITMAPINFOHEADER& h = header->bmiHeader;
    h = BITMAPINFOHEADER{};
    h.biWidth = bitmap->Width();
    // The sign reports the row order, so a caller can tell whether the pointer is at the top or
    // the bottom row.
    h.biHeight = bitmap->IsTopDown() ? -bitmap->Height() : bitmap->Height();
    h.biBitCount = 8;
    h.biSizeImage = static_cast<DWORD>(bitmap->DibStride() * bitmap->Height());
    h.biClrUsed = static_cast<DWORD>(bitmap->numColors);
  }
  return bitmap->DibBits();
}

UINT WinGGetDIBColorTable(HDC wingDC, UINT first, UINT count, RGBQUAD* out) {
  return GetDIBColorTable(wingDC, first, count, out);
}

UINT WinGSetDIBColorTable(HDC wingDC, UINT first, UINT count, const RGBQUAD* colors) {
  return SetDIBColorTable(wingDC, first, count, colors);
}

HPALETTE WinGCreateHalftonePalette() {
  std::vector<PALETTEENTRY> e(256);
  const auto& statics = platform::Screen::StaticColors();
  // The twenty static colours are split between the ends, entries 0 to 9 and 246 to 255, as in the
  // system palette, which an identity palette has to match.
  for (int k = 0; k < 10; ++k) {
    e[static_cast<std::size_t>(k)] = statics[static_cast<std::size_t>(k)];
    e[static_cast<std::size_t>(246 + k)] = statics[static_cast<std::size_t>(10 + k)];
  }
  // The cube fills 10 to 225, blue changing fastest: levels (1, 2, 3) land at 10 + 36 + 12 + 3 =
  // 61.
  int i = 10;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        e[static_cast<std::size_t>(i++)] =
            PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), PC_NOCOLLAPSE};
  // Entries 226 to 245 are black filler. PC_NOCOLLAPSE asks for a separate slot for each rather
  // than a match with an equal colour, which would disturb the index order.
  for (; i < 246; ++i) e[static_cast<std::size_t>(i)] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
  return CreatePalette(e.data(), 256);
}

HBRUSH WinGCreateHalftoneBrush(HDC, COLORREF color, int) {
  // Rounds to the nearest multiple of 51: 25 gives 0, 26 gives 51 and 100 gives 102.
  auto level = [](BYTE v) { return static_cast<BYTE>(((v + 25) / 51) * 51); };
  return CreateSolidBrush(RGB(level(GetRValue(color)), level(GetGValue(color)), level(GetBValue(color))));
}

BOOL WinGBitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy) {
  // Negative sizes are refused here, whereas WinGStretchBlt passes its sizes on unchecked.
  if (w < 0 || h < 0) return FALSE;
  return platform::StretchBltIndices(dst, x, y, w, h, src, sx, sy, w, h);
}

BOOL WinGStretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh) {
  return platform::StretchBltIndices(dst, x, y, w, h, src, sx, sy, sw, sh);
}

namespace platform {

// The match is exact and case-sensitive, and a function is found by name only if it has a row in
// this table.
WinGProc WinGEntryPoint(const char* name) {
  if (!name) return nullptr;
  struct Entry { std::string_view name; WinGProc proc; };
  static const Entry kEntries[] = {
      {"WinGCreateDC", reinterpret_cast<WinGProc>(&WinGCreateDC)},
      {"WinGCreateBitmap", reinterpret_cast<WinGProc>(&WinGCreateBitmap)},
      {"WinGGetDIBPointer", reinterpret_cast<WinGProc>(&WinGGetDIBPointer)},
      {"WinGRecommendDIBFormat", reinterpret_cast<WinGProc>(&WinGRecommendDIBFormat)},
      {"WinGGetDIBColorTable", reinterpret_cast<WinGProc>(&WinGGetDIBColorTable)},
      {"WinGSetDIBColorTable", reinterpret_cast<WinGProc>(&WinGSetDIBColorTable)},
      {"WinGBitBlt", reinterpret_cast<WinGProc>(&WinGBitBlt)},
      {"WinGStretchBlt", reinterpret_cast<WinGProc>(&WinGStretchBlt)},
      {"WinGCreateHalftoneBrush", reinterpret_cast<WinGProc>(&WinGCreateHalftoneBrush)},
      {"WinGCreateHalftonePalette", reinterpret_cast<WinGProc>(&WinGCreateHalftonePalette)},
  };
  for (const Entry& e : kEntries)
    if (e.name == name) return e.proc;
  return nullptr;
}

}  // namespace platform
