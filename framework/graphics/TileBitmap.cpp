#include "framework/graphics/TileBitmap.h"

#include "framework/graphics/CBitmapExt.h"

namespace {

// The remainder in 0 .. m - 1, also for a negative origin (a window partly off the screen),
// so that the first tile always starts at or before the rectangle's edge.
LONG Mod(LONG v, LONG m) {
  LONG r = v % m;
  return r < 0 ? r + m : r;
}

}  // namespace

bool TileBitmap(HDC dc, const RECT& rect, UINT id, const POINT& origin) {
  CBitmapExt bitmap;
  if (!bitmap.LoadBitmap(id)) return false;
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) return false;
  HBITMAP old = SelectObject(mem, bitmap.GetSafeHandle());
  BITMAP info{};
  LONG w = 0, h = 0;
  if (bitmap.GetBitmap(&info)) {
    w = info.bmWidth;
    h = info.bmHeight;
  }
  int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  if (w > 0 && h > 0) {
    for (LONG y = rect.top - Mod(origin.y, h); y < rect.bottom; y += h)
      for (LONG x = rect.left - Mod(origin.x, w); x < rect.right; x += w) BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
  }
  RestoreDC(dc, saved);
  SelectObject(mem, old);
  DeleteDC(mem);
  return true;
}
