// Our fast-DIB library in place of WinG: device contexts holding 8-bit DIB sections whose
// pixels the program writes directly, blitted to windows as they are (WinG assumes an
// identity palette, so no colour is matched on the way). The library table that answers
// loads by name ("WING32.DLL") hands these out through WinGEntryPoint.
#pragma once
#include "platform/gdi/DeviceContext.h"

// A memory context for WinG bitmaps.
HDC WinGCreateDC();
// The format WinG draws fastest: 8 bits, top-down (a negative height), BI_RGB.
BOOL WinGRecommendDIBFormat(BITMAPINFO* format);
// An 8-bit DIB section of the header's size with its colour table; *bits receives its pixels.
HBITMAP WinGCreateBitmap(HDC wingDC, const BITMAPINFO* header, void** bits);
// The pixels of a WinG bitmap, and its header when asked (colour table not included).
void* WinGGetDIBPointer(HBITMAP bitmap, BITMAPINFO* header);
// Colour table of the bitmap selected into a WinG context.
UINT WinGGetDIBColorTable(HDC wingDC, UINT first, UINT count, RGBQUAD* out);
UINT WinGSetDIBColorTable(HDC wingDC, UINT first, UINT count, const RGBQUAD* colors);
// A palette of the static colours and a 6 by 6 by 6 colour cube, for halftoning.
HPALETTE WinGCreateHalftonePalette();
// A solid brush of the nearest halftone colour (dithering is not imitated).
HBRUSH WinGCreateHalftoneBrush(HDC dc, COLORREF color, int ditherType);
// Copies pixel values from a WinG context onto a context, unscaled or stretched.
BOOL WinGBitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy);
BOOL WinGStretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh);

namespace platform {

using WinGProc = void (*)();
// The entry point of the library by its exported name ("WinGCreateDC", ...), null when the
// library has no such entry. Cast back to the function's own type before calling.
WinGProc WinGEntryPoint(const char* name);

}  // namespace platform
