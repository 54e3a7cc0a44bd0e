/*
 * Draws spans, rectangles, dots and regions into the rows of a device context's target, clipped to
 * its rectangles and masked with mask_. Pixel, Rect, PenDot and Region all end in Span, while
 * Rect3 writes rows itself. Both writers grow area_, which the destructor reports to the context.
 * LinePoints only computes positions.
 */
#include "platform/gdi/Painter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

// Keeps the address of the clip list, not a copy, so the list must stay in place while the Painter
// lives.
Painter::Painter(DeviceContext& d) : dc(d), target_(d.Target()), clip_(&d.ClipRects()),
                                     mask_(d.Mask()) {}

Painter::~Painter() {
  if (touched_) dc.Touched(area_);
}

void GrowArea(RECT& area, int l, int t, int r, int b) {
  if (r <= l || b <= t) return;
  // An empty area is replaced, not joined; otherwise its unused 0,0 corner would stretch the
  // result.
  if (area.right <= area.left || area.bottom <= area.top) {
    area = RECT{l, t, r, b};
    return;
  }
  area.left = std::min<LONG>(area.left, l);
  area.top = std::min<LONG>(area.top, t);
  area.right = std::max<LONG>(area.right, r);
  area.bottom = std::max<LONG>(area.bottom, b);
}

void Painter::Grow(int l, int t, int r, int b) {
  GrowArea(area_, l, t, r, b);
  touched_ = true;
}

// Covers x0 up to but not including x1. Modes that read the old pixel, such as XOR, rely on clip
// rectangles that do not overlap, or a pixel would be combined twice.
void Painter::Span(int y, int x0, int x1, BYTE v, int rop2) {
  if (!target_ || x1 <= x0 || rop2 == R2_NOP) return;
  for (const RECT& c : *clip_) {
    if (y < c.top || y >= c.bottom) continue;
    const int a = std::max(x0, static_cast<int>(c.left));
    const int b = std::min(x1, static_cast<int>(c.right));
    if (b <= a) continue;
    BYTE* row = target_->Row(y);
    if (rop2 == R2_COPYPEN) {
      std::memset(row + a, v & mask_, static_cast<std::size_t>(b - a));
    } else {
      for (int x = a; x < b; ++x) row[x] = Mix2(rop2, v, row[x]) & mask_;
    }
    Grow(a, y, b, y + 1);
  }
}

void Painter::Pixel(int x, int y, BYTE v, int rop2) { Span(y, x, x + 1, v, rop2); }

void Painter::Rect(const RECT& r, BYTE v, int rop2) {
  for (int y = r.top; y < r.bottom; ++y) Span(y, r.left, r.right, v, rop2);
}

void Painter::Rect3(const RECT& r, DWORD rop, BYTE pattern) {
  if (!target_) return;
  for (const RECT& c : *clip_) {
    const int l = std::max(r.left, c.left), t = std::max(r.top, c.top);
    const int rr = std::min(r.right, c.right), b = std::min(r.bottom, c.bottom);
    if (rr <= l || b <= t) continue;
    for (int y = t; y < b; ++y) {
      BYTE* row = target_->Row(y);
      if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS) {
        const BYTE v = rop == PATCOPY ? pattern : (rop == BLACKNESS ? 0 : 0xFF);
        std::memset(row + l, v & mask_, static_cast<std::size_t>(rr - l));
      } else {
        // No source takes part: Mix3 gets 0 in its place.
        for (int x = l; x < rr; ++x) row[x] = Mix3(rop, pattern, 0, row[x]) & mask_;
      }
    }
    Grow(l, t, rr, b);
  }
}

void Painter::PenDot(int x, int y, int w, BYTE v, int rop2) {
  if (w <= 1) {
    Pixel(x, y, v, rop2);
    return;
  }
  // Width 3 covers x-1 to x+1; an even width leans left and up, so 4 covers x-2 to x+1.
  const int h0 = w / 2;
  Rect(RECT{x - h0, y - h0, x - h0 + w, y - h0 + w}, v, rop2);
}

void Painter::Region(const platform::Region& rgn, BYTE v, int rop2) {
  for (const RECT& r : rgn.Rects()) Rect(r, v, rop2);
}

// Bresenham's line without its end point b, so equal points give an empty list. From (0,0) to
// (4,2) it yields (0,0), (1,0), (2,1), (3,1).
void LinePoints(POINT a, POINT b, std::vector<POINT>& out) {
  out.clear();
  int x = a.x, y = a.y;
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = b.x > a.x ? 1 : -1, sy = b.y > a.y ? 1 : -1;
  const int steps = std::max(dx, dy);
  out.reserve(static_cast<std::size_t>(steps));
  if (dx >= dy) {
    // Doubled terms keep the error in integers; an error of exactly 0 does not step sideways.
    int err = 2 * dy - dx;
    for (int i = 0; i < steps; ++i) {
      out.push_back(POINT{x, y});
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0; i < steps; ++i) {
      out.push_back(POINT{x, y});
      if (err > 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

}  // namespace platform
