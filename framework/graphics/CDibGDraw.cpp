// Drawing DIBs onto device contexts.
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XWinG.h"
#include "platform/base/Exceptions.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Palette.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Maps a clip rectangle into the source: the destination becomes the part of it inside the
// clip and the source the matching part, scaled with the products formed before the division
// so that enlarging draws keep their pixels. False when nothing is left to draw.
bool MapClip(const XRect* clip, LONG& dx, LONG& dy, LONG& dw, LONG& dh, LONG& sx, LONG& sy, LONG& sw, LONG& sh) {
  if (!clip || dw == 0 || dh == 0) return dw != 0 && dh != 0;
  const XRect dest = XRect(dx, dy, dx + dw, dy + dh);
  const XRect c = clip->Intersect(dest);
  if (c.IsEmpty()) return false;
  const std::int64_t nsx = sx + std::int64_t(c.left - dx) * sw / dw;
  const std::int64_t nsy = sy + std::int64_t(c.top - dy) * sh / dh;
  const std::int64_t nsr = sx + std::int64_t(c.right - dx) * sw / dw;
  const std::int64_t nsb = sy + std::int64_t(c.bottom - dy) * sh / dh;
  dx = c.left, dy = c.top, dw = c.Width(), dh = c.Height();
  sx = LONG(nsx), sy = LONG(nsy), sw = LONG(nsr - nsx), sh = LONG(nsb - nsy);
  return sw > 0 && sh > 0;
}

// A context that prints: its printing flag is set (a print job draws its pages), or its device
// is a raster printer.
bool IsPrinterDC(HDC dc) { return dc->IsPrinting() || GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER; }

}  // namespace

void CDibG::EnsureHeader() {
  if (!m_header) {
    m_header = std::make_unique<XDibInfo>();
    m_header->header.width = m_width;
    m_header->header.height = m_orientation == kTopDown ? -GetHeight() : GetHeight();
    XDibShared& s = DibShared();
    if (s.wingInUse && s.wingDC && m_bits && !m_wingBitmap) {
      // The pixels move into a fast-DIB bitmap so that the DIB can be blitted from the shared
      // context.
      void* bits = nullptr;
      HBITMAP bitmap = WinGCreateBitmap(s.wingDC, reinterpret_cast<const BITMAPINFO*>(m_header.get()), &bits);
      if (bitmap && !bits) bits = WinGGetDIBPointer(bitmap, nullptr);
      if (!bitmap || !bits) {
        if (bitmap) ::DeleteObject(bitmap);
        ThrowMemory();
      }
      std::memcpy(bits, m_bits, std::size_t(GetHeight()) * std::size_t(m_stride));
      m_wingBitmap = bitmap;
      m_heapBits.reset();
      m_bits = static_cast<BYTE*>(bits);
    }
  }
  SetPalette(GetPixelMapPalette());
}

int CDibG::DrawRect(HDC dc, const XRect& d, const XRect& s, const XRect* clip) {
  return DrawCore(dc, d.left, d.top, d.Width(), d.Height(), s.left, s.top, s.Width(), s.Height(), clip);
}

int CDibG::DrawInto(HDC dc, const XRect& destRect, const XRect* clip) {
  return DrawRect(dc, destRect, PixelRect(), clip);
}

int CDibG::DrawAt(HDC dc, LONG x, LONG y) {
  return DrawStretched(dc, x, y, m_width, GetHeight(), 0, 0, m_width, GetHeight(), nullptr);
}

int CDibG::DrawCore(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh,
                    const XRect* clip) {
  if (!dc || !IsValid()) return 0;
  EnsureHeader();
  // Printers take DIBs, never blits from the screen's fast-DIB context.
  if (IsPrinterDC(dc)) return DrawDIB(dc, dx, dy, dw, dh, sx, sy, sw, sh, clip);
  XDibShared& shared = DibShared();
  const XWinGEntries& wing = WinGEntries();
  if (shared.wingInUse && m_wingBitmap && wing.BitBlt && wing.StretchBlt && (SelectIntoWinGDC(), m_selected)) {
    const bool inPlace = dx == sx && dy == sy && dw == sw && dh == sh;
    // A clip limits an in-place blit as it limits every other draw (the part inside it stays
    // in place), so a damaged area is all that is copied.
    if (!MapClip(clip, dx, dy, dw, dh, sx, sy, sw, sh)) return 0;
    if (inPlace) return wing.BitBlt(dc, dx, dy, dw, dh, shared.wingDC, sx, sy);
    return wing.StretchBlt(dc, dx, dy, dw, dh, shared.wingDC, sx, sy, sw, sh);
  }
  if (!MapClip(clip, dx, dy, dw, dh, sx, sy, sw, sh)) return 0;
  return StretchOwn(dc, dx, dy, dw, dh, sx, sy, sw, sh);
}

int CDibG::StretchOwn(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh) {
  XDibShared& shared = DibShared();
  XDibInfo info = *m_header;
  if (!m_palette && shared.colorUsage == kDibRgbColors) {
    // No palette anywhere: the indices show as the display's own entries.
    PALETTEENTRY device[256]{};
    GetSystemPaletteEntries(dc, 0, 256, device);
    for (int i = 0; i < 256; ++i)
      info.colors[i] = XColorQuad{device[i].peBlue, device[i].peGreen, device[i].peRed, 0};
  }
  const LONG h = GetHeight();
  // The rows as this DIB lays them out; source rows count from the bottom.
  info.header.height = m_orientation == kTopDown ? -h : h;
  return StretchDIBits(dc, dx, dy, dw, dh, sx, h - sh - sy, sw, sh, m_bits,
                       reinterpret_cast<const BITMAPINFO*>(&info),
                       shared.colorUsage == kDibPalColors ? DIB_PAL_COLORS : DIB_RGB_COLORS, SRCCOPY);
}

int CDibG::StretchShared(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh,
                         const XRect* clip, bool windows3) {
  if (!dc || !IsValid()) return 0;
  XDibShared& shared = DibShared();
  const LONG h = GetHeight();
  // Both shared headers describe this DIB: its width and its rows in the order they lie in
  // memory, so that DIBs of either orientation land the right way up.
  const LONG rows = m_orientation == kTopDown ? -h : h;
  for (XDibInfo* header : {&shared.rgbHeader, &shared.indexHeader}) {
    header->header.width = m_width;
    header->header.height = rows;
  }
  if (!MapClip(clip, dx, dy, dw, dh, sx, sy, sw, sh)) return 0;
  const bool indices = shared.colorUsage == kDibPalColors;
  XDibInfo& info = indices ? shared.indexHeader : shared.rgbHeader;
  const UINT usage = indices ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  const BITMAPINFO* header = reinterpret_cast<const BITMAPINFO*>(&info);
  if (windows3 && m_orientation == kTopDown) {
    // That system draws no top-down DIBs: the rows are described bottom-up, so that source row
    // sy counted from the bottom is the picture's row sy, and the destination is flipped back.
    info.header.height = h;
    const int result = StretchDIBits(dc, dx, dy + dh, dw, -dh, sx, sy, sw, sh, m_bits, header, usage, SRCCOPY);
    info.header.height = rows;
    return result;
  }
  // Source rows count from the bottom whatever the orientation: the same formula for both.
  return StretchDIBits(dc, dx, dy, dw, dh, sx, h - sh - sy, sw, sh, m_bits, header, usage, SRCCOPY);
}

int CDibG::DrawDIB(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh,
                   const XRect* clip) {
  return StretchShared(dc, dx, dy, dw, dh, sx, sy, sw, sh, clip, IsWin32sSystem());
}

int CDibG::DrawDIBPlain(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh,
                        const XRect* clip) {
  return StretchShared(dc, dx, dy, dw, dh, sx, sy, sw, sh, clip, false);
}

int CDibG::DrawScaled(HDC dc, const XRect& d, const XRect* clip) {
  return DrawDIBPlain(dc, d.left, d.top, d.Width(), d.Height(), 0, 0, m_width, GetHeight(), clip);
}

int CDibG::BlitTo(HDC dc, const XPoint& dest, const XPoint& source, const XSize& size) {
  return StretchTo(dc, dest, size, source, size);
}

int CDibG::StretchTo(HDC dc, const XPoint& d, const XSize& ds, const XPoint& s, const XSize& ss) {
  if (!dc || !IsValid()) return 0;
  EnsureHeader();
  XDibShared& shared = DibShared();
  const XWinGEntries& wing = WinGEntries();
  if (shared.wingInUse && m_wingBitmap && wing.BitBlt && wing.StretchBlt && (SelectIntoWinGDC(), m_selected)) {
    if (ds.cx == ss.cx && ds.cy == ss.cy) return wing.BitBlt(dc, d.x, d.y, ds.cx, ds.cy, shared.wingDC, s.x, s.y);
    return wing.StretchBlt(dc, d.x, d.y, ds.cx, ds.cy, shared.wingDC, s.x, s.y, ss.cx, ss.cy);
  }
  if (ds.cx == 0 || ds.cy == 0 || ss.cx <= 0 || ss.cy <= 0) return 0;
  return StretchOwn(dc, d.x, d.y, ds.cx, ds.cy, s.x, s.y, ss.cx, ss.cy);
}

bool CDibG::SetOwnDC(int make) {
  if (make) {
    if (!m_ownDC && WinGEntries().CreateDC) m_ownDC = WinGEntries().CreateDC();
  } else if (m_ownDC) {
    DeleteDC(m_ownDC);
    m_ownDC = nullptr;
  }
  return m_ownDC != nullptr;
}

UINT CDibG::SetColors(UINT first, UINT count, const PALETTEENTRY* colours) {
  SetPalette(GetPixelMapPalette());
  XDibShared& shared = DibShared();
  const XWinGEntries& wing = WinGEntries();
  if (!shared.wingInUse || !m_header || !m_wingBitmap || !wing.SetDIBColorTable || !colours || first >= 256)
    return 0;
  count = std::min<UINT>(count, 256 - first);
  RGBQUAD quads[256];
  for (UINT i = 0; i < count; ++i) quads[i] = RGBQUAD{colours[i].peBlue, colours[i].peGreen, colours[i].peRed, 0};
  SelectIntoWinGDC();
  if (!m_selected) return 0;
  return wing.SetDIBColorTable(shared.wingDC, first, count, quads);
}

void CDibG::PrintBand(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh) {
  if (!dc || dw == 0 || dh == 0 || sw <= 0 || sh <= 0 || !IsValid()) return;
  const XRect source = XRect(sx, sy, sx + sw, sy + sh).Intersect(PixelRect());
  if (source.IsEmpty() || source.Width() != sw || source.Height() != sh) return;
  XDibInfo info = DibShared().rgbHeader;
  info.header.width = sw;
  info.header.height = sh;
  const std::size_t stride = std::size_t(StrideFor(sw));
  std::vector<BYTE> band(stride * std::size_t(sh));
  for (LONG i = 0; i < sh; ++i)
    std::memcpy(band.data() + std::size_t(sh - 1 - i) * stride, GetRowPtr(sy + i) + sx, std::size_t(sw));
  if (m_palette && m_palette->GetSafeHandle() && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE))
    SelectPalette(dc, m_palette->GetSafeHandle(), TRUE);
  StretchDIBits(dc, dx, dy, dw, dh, 0, 0, sw, sh, band.data(), reinterpret_cast<const BITMAPINFO*>(&info),
                DIB_RGB_COLORS, SRCCOPY);
}
