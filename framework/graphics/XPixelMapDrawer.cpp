/*
 * Draws lines, frames, fills, curves, text and picture copies into an 8-bit pixel map by writing
 * palette indices. A shape is moved by the origin, its colour is matched once to an index, and its
 * pixels are written through PixelLine or DrawSpan, which do the cutting. Text goes through a
 * one-bit GDI mask, and copies go to XPixelMap::CopyTo. Lines and copies are limited by the
 * bounding box of the clip region; frames, fills, curves and text do not consult it.
 */
#include "framework/graphics/XPixelMapDrawer.h"

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XFont.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

unsigned DrawerTextFormat(unsigned styleFormat) {
  unsigned f = styleFormat | DT_NOPREFIX | DT_EXPANDTABS;
  // GDI honours vertical centring and bottom alignment for single-line text only.
  if (styleFormat & (DT_VCENTER | DT_BOTTOM)) f |= DT_SINGLELINE;
  return f;
}

namespace {

BYTE NearestIn(const CPalId* palette, XRGB c) {
  if (!palette || !palette->GetSafeHandle()) return 0;
  return BYTE(GetNearestPaletteIndex(palette->GetSafeHandle(), RGB(c.red, c.green, c.blue)));
}

inline void Put(BYTE* p, BYTE index, int mode) {
  if (mode == kDrawCopy) *p = index;
  else if (mode == kDrawXor) *p ^= index;
}

}  // namespace

XSize XPixelMapDrawer::GetSize() { return m_map.GetSize(); }

void XPixelMapDrawer::SetOrigin(const XPoint& p) {
  // The region moves against the origin, so that region plus origin is unchanged: a left edge of
  // 10 at origin 0 becomes 6 at origin 4. This needs the old origin, hence before the assignment.
  if (m_clip.HasRegion()) m_clip.Offset(m_origin - p);
  m_origin = p;
}

void XPixelMapDrawer::ResetClip() { m_clip.SetRect(XRect(XPoint(), m_map.GetSize())); }

void XPixelMapDrawer::SetClipRegion(const CRegion& region) {
  if (region.HasRegion()) m_clip.CopyFrom(region);
}

void XPixelMapDrawer::SetClipRect(const XRect& rect) { m_clip.SetRect(rect); }

int XPixelMapDrawer::ExcludeClipRect(const XRect& rect) {
  CRegion& scratch = ScratchRegion();
  scratch.SetRect(rect);
  // Without a clip region there is nothing to cut from; the answer is ERROR and no region is
  // created.
  if (!m_clip.HasRegion()) return ERROR;
  return m_clip.Combine(m_clip, scratch, RGN_DIFF);
}

int XPixelMapDrawer::IntersectClipRect(const XRect& rect) {
  CRegion& scratch = ScratchRegion();
  scratch.SetRect(rect);
  if (!m_clip.HasRegion()) return ERROR;
  return m_clip.Combine(m_clip, scratch, RGN_AND);
}

XRect XPixelMapDrawer::GetClipBox() {
  if (!m_clip.HasRegion()) return XRect(XPoint(), m_map.GetSize());
  return m_clip.GetBox();
}

bool XPixelMapDrawer::RectVisible(const XRect& rect) {
  return !m_clip.HasRegion() || m_clip.TouchesRect(rect);
}

bool XPixelMapDrawer::PtVisible(const XPoint& p) { return !m_clip.HasRegion() || m_clip.ContainsPoint(p); }

BYTE XPixelMapDrawer::ColorIndex(XRGB colour) const {
  const CDibG* dib = m_map.GetDib();
  const CPalId* palette = dib ? dib->GetPalette() : nullptr;
  if (palette && palette->GetSafeHandle()) return NearestIn(palette, colour);
  // A map without a palette of its own matches against the shared colour table.
  return m_map.NearestIndex(colour);
}

// The map intersected with the map moved by the origin, with inclusive right and bottom. For a map
// 100 wide, origin 10 gives 10 to 99 and origin -10 gives 0 to 89; an origin past the map gives
// right below left.
XRect XPixelMapDrawer::AreaBox() const {
  const XSize s = m_map.GetSize();
  return XRect(std::max<LONG>(m_origin.x, 0), std::max<LONG>(m_origin.y, 0),
               std::min<LONG>(m_origin.x + s.cx, s.cx) - 1, std::min<LONG>(m_origin.y + s.cy, s.cy) - 1);
}

void XPixelMapDrawer::DrawSpan(const XPoint& point, const XSize& size, BYTE index, int mode) {
  if (mode != kDrawCopy && mode != kDrawXor) return;
  CDibG* dib = m_map.GetDib();
  if (!dib || !dib->IsValid()) return;
  const XRect box = AreaBox();
  const std::int64_t l = std::max<std::int64_t>(point.x, box.left);
  const std::int64_t t = std::max<std::int64_t>(point.y, box.top);
  // The inclusive edge plus one is the exclusive end, and 64 bits keep point plus size from
  // wrapping: 10 pixels from 95 with an edge at 99 give r = 100, so 5 are written.
  const std::int64_t r = std::min<std::int64_t>(std::int64_t(point.x) + size.cx, std::int64_t(box.right) + 1);
  const std::int64_t b = std::min<std::int64_t>(std::int64_t(point.y) + size.cy, std::int64_t(box.bottom) + 1);
  if (r <= l || b <= t) return;
  const std::size_t n = std::size_t(r - l);
  for (std::int64_t y = t; y < b; ++y) {
    BYTE* row = dib->GetRowPtr(LONG(y)) + l;
    if (mode == kDrawCopy) {
      std::memset(row, index, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) row[i] ^= index;
    }
  }
}

void XPixelMapDrawer::HorizontalLine(LONG x1, LONG x2, LONG y, BYTE index, int mode) {
  // Both ends are drawn, so 3 to 7 is 5 pixels; crossed ends draw nothing.
  if (x1 > x2) return;
  DrawSpan(XPoint(x1, y), XSize(x2 - x1 + 1, 1), index, mode);
}

// Points and box are in map coordinates. The box must lie inside the map, because after clipping
// the pixels are written without further tests.
void XPixelMapDrawer::PixelLine(XPoint a, XPoint b, BYTE index, int mode, const XRect& box) {
  if (mode != kDrawCopy && mode != kDrawXor) return;
  CDibG* dib = m_map.GetDib();
  if (!dib || !dib->IsValid() || box.right < box.left || box.bottom < box.top) return;
  // Cohen-Sutherland against the inclusive box.
  auto code = [&](std::int64_t x, std::int64_t y) {
    int c = 0;
    if (y < box.top) c |= 8;
    else if (y > box.bottom) c |= 4;
    if (x < box.left) c |= 1;
    else if (x > box.right) c |= 2;
    return c;
  };
  std::int64_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
  int c1 = code(x1, y1), c2 = code(x2, y2);
  while (c1 | c2) {
    // Both ends beyond the same side: the line cannot cross the box. Past this test the ends
    // differ in the coordinate divided by below, so no divisor is zero.
    if (c1 & c2) return;
    const int c = c1 ? c1 : c2;
    std::int64_t x = 0, y = 0;
    if (c & 8) {
      y = box.top;
      x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
    } else if (c & 4) {
      y = box.bottom;
      x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
    } else if (c & 1) {
      x = box.left;
      // A line from (0, 0) to (10, 5) with the box starting at x 4 gets y = 0 + 5 * 4 / 10 = 2 and
      // now starts at (4, 2); the slope below is taken from the cut ends.
      y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
    } else {
      x = box.right;
      y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
    }
    if (c == c1) {
      x1 = x, y1 = y;
      c1 = code(x1, y1);
    } else {
      x2 = x, y2 = y;
      c2 = code(x2, y2);
    }
  }
  // Bresenham over the pixel addresses: one pixel per step along the longer axis.
  const std::int64_t dx = x2 - x1 < 0 ? x1 - x2 : x2 - x1;
  const std::int64_t dy = y2 - y1 < 0 ? y1 - y2 : y2 - y1;
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const std::int64_t longer = xMajor ? dx : dy, shorter = xMajor ? dy : dx;
  // For dx 4 and dy 2, d starts at 0 and the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2): a
  // step along the shorter axis whenever d has reached 0.
  std::int64_t d = 2 * shorter - longer;
  std::int64_t x = x1, y = y1;
  for (std::int64_t i = 0; i <= longer; ++i) {
    Put(dib->GetRowPtr(LONG(y)) + x, index, mode);
    if (d >= 0) {
      if (xMajor) y += sy;
      else x += sx;
      d -= 2 * longer;
    }
    d += 2 * shorter;
    if (xMajor) x += sx;
    else y += sy;
  }
}

void XPixelMapDrawer::DrawLine(const XPoint& from, const XPoint& to, XRGB colour, int mode) {
  const XSize s = m_map.GetSize();
  // A region is made when absent, and it stays set after the line. Its edges are one less than the
  // map size since they count as inside.
  if (!m_clip.HasRegion()) SetClipRect(XRect(m_origin.x, m_origin.y, m_origin.x + s.cx - 1, m_origin.y + s.cy - 1));
  const XRect clip = m_clip.GetBox();
  if (clip.IsEmpty()) return;
  // The clip box's right and bottom edges count as inside; the map bounds it all the same.
  const XRect box(std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0),
                  std::min<LONG>(clip.right, s.cx - 1), std::min<LONG>(clip.bottom, s.cy - 1));
  PixelLine(from + m_origin, to + m_origin, ColorIndex(colour), mode, box);
}

void XPixelMapDrawer::FrameRect(const XRect& rect, XRGB colour, const XSize& pen, int mode) {
  const XRect r = rect.OffsetBy(m_origin);
  const BYTE index = ColorIndex(colour);
  const XRect box = AreaBox();
  // The frame thickens outward: a rectangle from 10 to 20 with a pen 2 high has top rows 10 and 9
  // and bottom rows 19 and 20.
  for (LONG i = 0; i < pen.cy; ++i) {
    PixelLine(XPoint(r.left, r.bottom - 1 + i), XPoint(r.right, r.bottom - 1 + i), index, mode, box);
    PixelLine(XPoint(r.right - 1, r.top - i), XPoint(r.left, r.top - i), index, mode, box);
  }
  for (LONG i = 0; i < pen.cx; ++i) {
    PixelLine(XPoint(r.left - i, r.top), XPoint(r.left - i, r.bottom), index, mode, box);
    PixelLine(XPoint(r.right - 1 + i, r.bottom - 1), XPoint(r.right - 1 + i, r.top), index, mode, box);
  }
}

void XPixelMapDrawer::FillRect(const XRect& rect, XRGB colour, int mode) {
  const XRect r = rect.OffsetBy(m_origin).Intersect(XRect(XPoint(), m_map.GetSize()));
  if (r.IsEmpty()) return;
  DrawSpan(r.TopLeft(), r.Size(), ColorIndex(colour), mode);
}

// One midpoint curve: the ellipse of semi-axes (rx, ry) around (cx, cy), its right half moved
// by dw and its lower half by dh (rounded-rectangle corners).
struct XPixelMapDrawer::Curve {
  // px is 1 for an even width and lowerStart ry + 1 for an even height, because such an ellipse
  // has two middle columns or rows. Width 10 gives rx 4: the left half reaches cx - 4, the right
  // half cx + 4 + 1, ten columns in all.
  LONG cx, cy, rx, ry, px, lowerStart, dw, dh;
};

// Walks one quarter from the top (0, ry) to the side and mirrors every point into the other three.
// The sign of d, the ellipse equation at the midpoint between two candidate pixels, chooses the
// next step. With rx and ry 2 the points are (0, 2), (1, 2), (2, 1), (2, 0).
void XPixelMapDrawer::MidpointCurve(const Curve& c, const XSize& pen, BYTE index, int mode, bool fill) {
  const std::int64_t rx2 = std::int64_t(c.rx) * c.rx, ry2 = std::int64_t(c.ry) * c.ry;
  std::int64_t x = 0, y = c.ry, yl = c.lowerStart;
  auto point = [&]() {
    const LONG right = LONG(c.cx + x + c.px + c.dw), left = LONG(c.cx - x);
    const LONG upper = LONG(c.cy - y), lower = LONG(c.cy + yl + c.dh);
    if (fill) {
      HorizontalLine(left + 1, right, lower, index, mode);
      HorizontalLine(left + 1, right, upper, index, mode);
    } else {
      DrawSpan(XPoint(right, lower), pen, index, mode);
      DrawSpan(XPoint(left, lower), pen, index, mode);
      DrawSpan(XPoint(right, upper), pen, index, mode);
      DrawSpan(XPoint(left, upper), pen, index, mode);
    }
  };
  std::int64_t d = ry2 + (rx2 >> 2) - rx2 * c.ry;
  while (2 * ry2 * x < 2 * rx2 * y) {
    point();
    if (d > 0) {
      --y;
      --yl;
      d -= 2 * rx2 * y;
    }
    ++x;
    d += 2 * ry2 * x + ry2;
  }
  // Moves d from the midpoint (x + 1, y - 1/2) to (x + 1/2, y - 1), since from here on y advances
  // every time and x only sometimes.
  d += (((3 * (rx2 - ry2)) >> 1) - 2 * rx2 * y - 2 * ry2 * x) >> 1;
  while (y >= 0) {
    point();
    if (d < 0) {
      ++x;
      d += 2 * ry2 * x;
    }
    --y;
    --yl;
    d += rx2 - 2 * rx2 * y;
  }
}

namespace {
// Ellipses larger than this are not drawn: the decision values stay well inside 64 bits.
constexpr LONG kMaxCurveExtent = 1 << 15;
bool CurveTooLarge(const XRect& r) {
  // An empty or reversed rectangle is refused as well, so the semi-axes are never negative.
  return r.Width() > kMaxCurveExtent || r.Height() > kMaxCurveExtent || r.Width() <= 0 || r.Height() <= 0;
}
bool RoundRectDrawable(const XRect& r, LONG cw, LONG ch) {
  return !CurveTooLarge(r) && cw > 0 && ch > 0 && cw <= kMaxCurveExtent && ch <= kMaxCurveExtent;
}
}  // namespace

// The corners of a rounded rectangle: the ellipse inscribed in the corner box (l, t, l + cw,
// t + ch), so that the outline stays inside the rectangle, its halves moved apart to the
// rectangle's other corners.
XPixelMapDrawer::Curve XPixelMapDrawer::RoundCorners(const XRect& r, LONG cw, LONG ch) {
  const LONG rx = (cw - 1) >> 1, ry = (ch - 1) >> 1;
  // With r 40 wide at 0 and cw 10, the right half is moved by 30: its columns run from 4 + 1 + 30
  // = 35 to 39, the last one.
  return Curve{r.left + (cw - 1) / 2, r.top + (ch - 1) / 2, rx, ry, ((cw - 1) & 1) ? 1 : 0,
               ((ch - 1) & 1) ? ry + 1 : ry, r.Width() - cw, r.Height() - ch};
}

void XPixelMapDrawer::FillEllipse(const XRect& rect, XRGB colour, int mode) {
  const XRect r = rect.OffsetBy(m_origin);
  if (CurveTooLarge(r)) return;
  const LONG rx = (r.Width() - 1) >> 1, ry = (r.Height() - 1) >> 1;
  const Curve c{r.left + rx, r.top + ry, rx, ry, (r.Width() % 2 == 0) ? 1 : 0,
                (r.Height() % 2 == 0) ? ry + 1 : ry, 0, 0};
  MidpointCurve(c, XSize(1, 1), ColorIndex(colour), mode, true);
}

void XPixelMapDrawer::FrameEllipse(const XRect& rect, XRGB colour, const XSize& pen, int mode) {
  const XRect r = rect.OffsetBy(m_origin);
  if (CurveTooLarge(r)) return;
  const LONG rx = (r.Width() - 1) >> 1, ry = (r.Height() - 1) >> 1;
  const Curve c{r.left + rx, r.top + ry, rx, ry, (r.Width() % 2 == 0) ? 1 : 0,
                (r.Height() % 2 == 0) ? ry + 1 : ry, 0, 0};
  MidpointCurve(c, pen, ColorIndex(colour), mode, false);
}

void XPixelMapDrawer::FillRoundRect(const XRect& rect, LONG cw, LONG ch, XRGB colour, int mode) {
  const XRect r = rect.OffsetBy(m_origin);
  if (!RoundRectDrawable(r, cw, ch)) return;
  const Curve c = RoundCorners(r, cw, ch);
  const BYTE index = ColorIndex(colour);
  MidpointCurve(c, XSize(1, 1), index, mode, true);
  // The rows between the corners, which the curve does not reach: at height 40 and ch 10 it fills
  // rows 0 to 4 and 35 to 39, and this span 5 to 34.
  DrawSpan(XPoint(r.left + 1, r.top + ch / 2), XSize(r.Width() - 2, r.Height() - ch), index, mode);
}

void XPixelMapDrawer::FrameRoundRect(const XRect& rect, LONG cw, LONG ch, XRGB colour, const XSize& pen,
                                     int mode) {
  const XRect r = rect.OffsetBy(m_origin);
  if (!RoundRectDrawable(r, cw, ch)) return;
  const Curve c = RoundCorners(r, cw, ch);
  const LONG rx = c.rx, ry = c.ry;
  const BYTE index = ColorIndex(colour);
  MidpointCurve(c, pen, index, mode, false);
  const XRect box = AreaBox();
  // Pen spans on the curve grow right and down from each point, so the straight edges add their
  // extra lines in the same directions.
  for (LONG i = 0; i < pen.cx; ++i) {
    PixelLine(XPoint(r.left + i, r.top + ry), XPoint(r.left + i, r.bottom - ch + ry + 1), index, mode, box);
    PixelLine(XPoint(r.right - 1 + i, r.top + ry), XPoint(r.right - 1 + i, r.bottom - ch + ry + 1), index, mode,
              box);
  }
  for (LONG i = 0; i < pen.cy; ++i) {
    PixelLine(XPoint(r.left + rx, r.top + i), XPoint(r.right - cw + rx + 1, r.top + i), index, mode, box);
    PixelLine(XPoint(r.left + rx, r.bottom - 1 + i), XPoint(r.right - cw + rx + 1, r.bottom - 1 + i), index, mode,
              box);
  }
}

void XPixelMapDrawer::DrawText(const std::string& text, const XRect& rect, const XTextStyle& style) {
  if (text.empty() || rect.IsEmpty()) return;
  CDibG* dib = m_map.GetDib();
  if (!dib || !dib->IsValid()) return;
  const LONG w = rect.Width(), h = rect.Height();
  if (w > (1 << 14) || h > (1 << 14)) return;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  // One bit per pixel leaves no smoothed edges, so each map pixel either takes the one index or is
  // left alone.
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  if (!mask) {
    DeleteDC(dc);
    return;
  }
  HBITMAP oldBitmap = SelectObject(dc, mask);
  try {
    PatBlt(dc, 0, 0, w, h, BLACKNESS);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    // The style's font may be a mere description; the copy makes the GDI font or throws, and the
    // handler below lets the clean-up still run.
    XFont font(style.font);
    HFONT oldFont = SelectObject(dc, font.GetSafeHandle());
    RECT box{0, 0, w, h};
    const int height = DrawTextA(dc, text.c_str(), -1, &box, DrawerTextFormat(style.format));
    // The font is deselected before its destructor deletes it at the end of the block.
    SelectObject(dc, oldFont);
    if (height != 0) {
      const BYTE index = NearestIn(GetPixelMapPalette(), style.color);
      // GetBitmapBits packs rows to 16-bit boundaries: 20 pixels take 2 words, 4 bytes.
      const LONG maskStride = ((w + 15) / 16) * 2;
      std::vector<BYTE> bits(std::size_t(maskStride) * std::size_t(h));
      GetBitmapBits(mask, LONG(bits.size()), bits.data());
      const XSize s = m_map.GetSize();
      // With centred or bottom-aligned text the height counts from the top of the box, so these
      // rows still contain it.
      const LONG rows = std::min<LONG>(height, h);
      const XPoint at = rect.TopLeft() + m_origin;
      for (LONG row = 0; row < rows; ++row) {
        const LONG y = at.y + row;
        if (y < 0 || y >= s.cy) continue;
        BYTE* line = dib->GetRowPtr(y);
        const BYTE* maskRow = bits.data() + std::size_t(row) * std::size_t(maskStride);
        for (LONG col = 0; col < w; ++col) {
          const LONG x = at.x + col;
          if (x < 0 || x >= s.cx) continue;
          // The leftmost pixel is the highest bit: column 10 is bit 0x20 of byte 1.
          if (maskRow[col >> 3] & (0x80 >> (col & 7))) line[x] = index;
        }
      }
    }
  } catch (const CException&) {
    // The text is not drawn.
  }
  SelectObject(dc, oldBitmap);
  DeleteObject(mask);
  DeleteDC(dc);
}

void XPixelMapDrawer::DrawPixelMap(const XPixelMap& source, const XRect& sourceRect, const XRect& destRect,
                                   const XRect* clip, int flags) {
  // Only the bounding box of the region counts here; a clip argument can narrow it but not widen
  // it.
  XRect box = m_clip.HasRegion() ? m_clip.GetBox().OffsetBy(m_origin) : XRect(XPoint(), m_map.GetSize());
  if (clip) box = box.Intersect(clip->OffsetBy(m_origin));
  source.CopyTo(sourceRect, m_map, destRect.OffsetBy(m_origin), &box, flags);
}
