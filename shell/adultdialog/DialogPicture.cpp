/*
 * Loads 8-bit bitmap resources and draws them, whole or in part, with the colours of a palette the
 * caller passes. Draw and DrawPart both end in DrawDib, which clips the request, copies the rows
 * into a temporary top-down bitmap and hands that to GDI.
 */
#include "shell/adultdialog/DialogPicture.h"

#include "platform/base/Exceptions.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool DialogPicture::Load(UINT id, CPalId& palette) {
  try {
    dib_.LoadFromResourceId(int(id), palette);
    return true;
  } catch (const CException&) {
    // Empties the DIB, so that IsLoaded answers false after a failed load. Exceptions of other
    // types pass on to the caller.
    dib_.Free();
    return false;
  }
}

void DialogPicture::Draw(HDC dc, int x, int y, const CPalId& palette) const {
  DrawDib(dc, dib_, x, y, 0, 0, int(Width()), int(Height()), palette);
}

void DialogPicture::DrawPart(HDC dc, int x, int y, int sx, int sy, int w, int h, const CPalId& palette) const {
  DrawDib(dc, dib_, x, y, sx, sy, w, h, palette);
}

void DialogPicture::DrawDib(HDC dc, const CDibG& dib, int x, int y, int sx, int sy, int w, int h,
                            const CPalId& palette) {
  if (!dc || !dib.IsValid()) return;
  // Only the part inside the picture.
  const int width = int(dib.GetWidth()), height = int(dib.GetHeight());
  // A start left of the picture moves the target by the same amount: x 10, sx -5 and w 20 become x
  // 15, sx 0 and w 15.
  if (sx < 0) {
    x -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    y -= sy;
    h += sy;
    sy = 0;
  }
  w = std::min(w, width - sx);
  h = std::min(h, height - sy);
  if (w <= 0 || h <= 0) return;
  // The part's rows top-down, with the palette's colours.
  BITMAPINFO256 info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = w;
  // A negative height marks the rows as top-down, matching the order of the copy below.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 8;
  info.bmiHeader.biCompression = BI_RGB;
  XColorQuad quads[256] = {};
  palette.GetQuads(quads);
  for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{quads[i].blue, quads[i].green, quads[i].red, 0};
  const std::size_t stride = std::size_t(CDibG::StrideFor(w));
  std::vector<BYTE> rows(stride * std::size_t(h));
  for (int r = 0; r < h; ++r) std::memcpy(rows.data() + std::size_t(r) * stride, dib.GetRowPtr(sy + r) + sx, std::size_t(w));
  // Source rows count from the bottom, whatever the orientation.
  StretchDIBits(dc, x, y, w, h, 0, 0, w, h, rows.data(), reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                SRCCOPY);
}

HPALETTE SelectDialogPalette(HDC dc, const CPalId& palette) {
  // Null also means there is nothing to put back, so callers restore only a non-null result.
  if (!dc || !palette.IsValid()) return nullptr;
  HPALETTE old = SelectPalette(dc, palette.GetSafeHandle(), FALSE);
  RealizePalette(dc);
  return old;
}
