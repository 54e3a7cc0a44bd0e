/*
 * Draws lines and frames of a palette index straight into pixel-map memory. XPixelMapBits holds
 * the lock and the row arithmetic. A line is clipped by testing its pixels, not by moving its
 * ends, and a frame is built from lines under one shared lock.
 */
#include "widgets/text/PixelMapLines.h"

#include "framework/graphics/XPixelMap.h"

#include <cstdlib>

XPixelMapBits::XPixelMapBits(XPixelMap& map, int lockMode) : map_(map), locked_(lockMode != 0) {
  // Comes before GetFirstRow so that the pointer is read while the map is locked.
  if (locked_) map_.Lock();
  bits_ = map_.GetFirstRow();
  stride_ = map_.GetRowStep();
  const XSize size = map_.GetSize();
  width_ = size.cx;
  height_ = size.cy;
}

XPixelMapBits::~XPixelMapBits() {
  if (locked_) map_.Unlock();
}

namespace {

struct ClipArea {
  LONG left, top, right, bottom;
  bool Contains(LONG x, LONG y) const { return x >= left && x < right && y >= top && y < bottom; }
};

void Bresenham(const XPixelMapBits& bits, const XPoint& from, const XPoint& to, BYTE colour,
               const ClipArea& area, bool test) {
  LONG x = from.x, y = from.y;
  const long long dx = std::llabs((long long)to.x - from.x), dy = std::llabs((long long)to.y - from.y);
  const LONG sx = to.x >= from.x ? 1 : -1, sy = to.y >= from.y ? 1 : -1;
  long long error = dx - dy;
  for (;;) {
    if (!test || area.Contains(x, y)) bits.Row(y)[x] = colour;
    if (x == to.x && y == to.y) return;
    // Both tests use the value from before either update, so one pass can step diagonally. From
    // (0, 0) to (3, 1) the error starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    const long long twice = 2 * error;
    if (twice > -dy) {
      error -= dy;
      x += sx;
    }
    if (twice < dx) {
      error += dx;
      y += sy;
    }
  }
}

}  // namespace

void DrawPixelMapLine(XPixelMap& map, const XPoint& from, const XPoint& to, BYTE colour, int lock,
                      const XRect* clip) {
  XPixelMapBits bits(map, lock);
  if (!bits.IsValid()) return;
  XRect bounds(0, 0, bits.Width(), bits.Height());
  if (clip != nullptr) bounds = bounds.Intersect(*clip);
  if (bounds.IsEmpty()) return;
  const ClipArea area{bounds.left, bounds.top, bounds.right, bounds.bottom};
  // With both ends inside the rectangle every pixel between them is too, so the per-pixel test can
  // be dropped, though Row checks no range.
  if (area.Contains(from.x, from.y) && area.Contains(to.x, to.y)) {
    Bresenham(bits, from, to, colour, area, false);
    return;
  }
  // Both ends on the same outer side: nothing to draw.
  if ((from.y < area.top && to.y < area.top) || (from.y >= area.bottom && to.y >= area.bottom) ||
      (from.x < area.left && to.x < area.left) || (from.x >= area.right && to.x >= area.right))
    return;
  // Walked from the real start, so the visible part keeps the pixels of the unclipped line.
  Bresenham(bits, from, to, colour, area, true);
}

void DrawPixelMapFrame(XPixelMap& map, const XRect& rect, BYTE colour, LONG width) {
  XPixelMapBits bits(map, 1);
  if (!bits.IsValid()) return;
  for (LONG i = 0; i < width; ++i) {
    const XRect r(rect.left + i, rect.top + i, rect.right - i, rect.bottom - i);
    // A 5 by 5 rectangle has room for three outlines, the last a single pixel; a greater width
    // stops here.
    if (r.IsEmpty()) return;
    const XPoint tl(r.left, r.top), tr(r.right - 1, r.top), bl(r.left, r.bottom - 1), br(r.right - 1, r.bottom - 1);
    // Lock 0, as bits already holds the lock for the whole frame.
    DrawPixelMapLine(map, tl, tr, colour, 0, nullptr);
    DrawPixelMapLine(map, bl, br, colour, 0, nullptr);
    DrawPixelMapLine(map, tl, bl, colour, 0, nullptr);
    DrawPixelMapLine(map, tr, br, colour, 0, nullptr);
  }
}
