// Pixels, lines, shapes and fills of the device contexts.
#include "platform/gdi/Painter.h"
#include "platform/gdi/RectList.h"
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace platform;

namespace {

// Swaps reversed corners so that left <= right and top <= bottom. The callers treat the result as
// half-open: right and bottom are one past the last pixel.
RECT Normalized(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return RECT{l, t, r, b};
}

// SX and SY only shift, so the size is kept; a rectangle given with its corners reversed comes out
// in order.
RECT ToSurface(HDC dc, const RECT& r) {
  return Normalized(dc->SX(r.left), dc->SY(r.top), dc->SX(r.right), dc->SY(r.bottom));
}

// Draws the outline and inside of a shape given by its row spans (surface coordinates).
void PaintSpans(HDC dc, int top, const std::vector<std::pair<int, int>>& spans) {
  Painter p(*dc);
  if (!p.Ok()) return;
  Pen* pen = dc->CurrentPen();
  Brush* brush = dc->CurrentBrush();
  const bool outline = pen && !pen->IsNull();
  const bool fill = brush && !brush->IsNull();
  const BYTE pv = outline ? dc->ColorIndex(pen->color) : 0;
  const BYTE bv = fill ? dc->ColorIndex(brush->color) : 0;
  const int n = static_cast<int>(spans.size());
  for (int i = 0; i < n; ++i) {
    const auto [a, b] = spans[static_cast<std::size_t>(i)];
    // An empty row draws nothing, but it still counts as a neighbour of the rows beside it.
    if (b <= a) continue;
    const int y = top + i;
    if (!outline) {
      p.Span(y, a, b, bv, dc->rop2);
      continue;
    }
    // Inside: pixels whose four neighbours all belong to the shape.
    int ia = a + 1, ib = b - 1;
    // Narrows the inside to what both neighbouring rows also cover. Row (2, 8) between (4, 6) and
    // (1, 9): ia = max(3, 4, 1) = 4 and ib = min(7, 6, 9) = 6, so the pen takes 2-3 and 6-7 and
    // the brush 4-5.
    for (int k : {i - 1, i + 1}) {
      // The first and last rows have no neighbour on one side, so their inside is made empty and
      // the pen draws them whole.
      if (k < 0 || k >= n) {
        ia = ib;
        break;
      }
      ia = std::max(ia, spans[static_cast<std::size_t>(k)].first);
      ib = std::min(ib, spans[static_cast<std::size_t>(k)].second);
    }
    if (ib <= ia) {
      p.Span(y, a, b, pv, dc->rop2);
      continue;
    }
    // The three spans do not overlap, so a mixing mode such as R2_XORPEN touches each pixel of the
    // row once.
    p.Span(y, a, ia, pv, dc->rop2);
    if (fill) p.Span(y, ia, ib, bv, dc->rop2);
    p.Span(y, ib, b, pv, dc->rop2);
  }
}

}  // namespace

// Returns the colour the target really shows for c, which may differ from c on a palette or
// monochrome target. The context's rop2 is not applied.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c) {
  if (!dc) return CLR_INVALID;
  Painter p(*dc);
  if (!p.Ok()) return CLR_INVALID;
  const BYTE v = dc->ColorIndex(c);
  p.Pixel(dc->SX(x), dc->SY(y), v, R2_COPYPEN);
  return dc->IndexColor(v);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF c) {
  return SetPixel(dc, x, y, c) == CLR_INVALID ? FALSE : TRUE;
}

// The colour test reads the live surface while the fill paints it, so the visited map, not the
// pixels, decides what is finished.
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type) {
  if (!dc || !PtVisible(dc, x, y)) return FALSE;
  platform::Brush* brush = dc->CurrentBrush();
  if (!brush || brush->IsNull()) return TRUE;
  const platform::Surface& t = *dc->Target();
  const std::vector<RECT>& clips = dc->ClipRects();
  auto inside = [&](int sx, int sy) {
    for (const RECT& r : clips) {
      if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom) return true;
    }
    return false;
  };
  const BYTE key = dc->ColorIndex(color);
  auto fills = [&](int sx, int sy) {
    // A surface fill spreads over pixels equal to key; a border fill spreads over pixels that
    // differ from it.
    const BYTE v = t.Get(sx, sy);
    return type == FLOODFILLSURFACE ? v == key : v != key;
  };
  const int sx0 = dc->SX(x), sy0 = dc->SY(y);
  if (!fills(sx0, sy0)) return FALSE;
  const BYTE paint = dc->ColorIndex(brush->color);
  // Spans from a stack of seeds, each pixel visited once.
  RECT bounds = clips.front();
  for (const RECT& r : clips) bounds = UnionRects(bounds, r);
  const int bw = bounds.right - bounds.left, bh = bounds.bottom - bounds.top;
  // One flag for each pixel of the clip's bounding box. Without it the loop might not end: in a
  // border fill painted pixels still differ from the border, and in a surface fill the brush may
  // have the key colour itself. The sizes are widened before multiplying so that the product does
  // not overflow int.
  std::vector<bool> seen(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh), false);
  // Does no range check: call it only after inside() has accepted the point.
  auto mark = [&](int sx, int sy) -> std::vector<bool>::reference {
    return seen[static_cast<std::size_t>(sy - bounds.top) * static_cast<std::size_t>(bw) + static_cast<std::size_t>(sx - bounds.left)];
  };
  std::vector<POINT> stack{POINT{sx0, sy0}};
  platform::Painter p(*dc);
  while (!stack.empty()) {
    const POINT s = stack.back();
    stack.pop_back();
    // The order matters, since inside() keeps mark() within the map. A pixel may be pushed several
    // times; later copies are dropped here.
    if (!inside(s.x, s.y) || mark(s.x, s.y) || !fills(s.x, s.y)) continue;
    // Grows the seed to the longest run of fillable, unvisited pixels on its row; l and r are both
    // inclusive.
    int l = s.x, r = s.x;
    while (inside(l - 1, s.y) && !mark(l - 1, s.y) && fills(l - 1, s.y)) --l;
    while (inside(r + 1, s.y) && !mark(r + 1, s.y) && fills(r + 1, s.y)) ++r;
    for (int k = l; k <= r; ++k) mark(k, s.y) = true;
    // Seeds the rows above and below at each pixel of the run without testing them; the checks are
    // made when they are popped.
    for (int k = l; k <= r; ++k) {
      if (s.y > bounds.top) stack.push_back(POINT{k, s.y - 1});
      if (s.y + 1 < bounds.bottom) stack.push_back(POINT{k, s.y + 1});
    }
    // Span takes an exclusive right end, hence r + 1.
    p.Span(s.y, l, r + 1, paint, R2_COPYPEN);
  }
  dc->Touched();
  return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  // A clipped point gives CLR_INVALID, which also keeps the read below within the surface.
  if (!dc || !PtVisible(dc, x, y)) return CLR_INVALID;
  const Surface* t = dc->Target();
  return dc->IndexColor(t->Get(dc->SX(x), dc->SY(y)));
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  // The position is kept in logical coordinates, so a later change of origin moves where the next
  // line starts.
  if (!dc) return FALSE;
  if (old) *old = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!dc) return FALSE;
  const POINT from = dc->position;
  // Moved before the pen is looked at, so the position advances even when nothing is drawn.
  dc->position = POINT{x, y};
  Pen* pen = dc->CurrentPen();
  if (!pen || pen->IsNull()) return TRUE;
  Painter p(*dc);
  if (!p.Ok()) return TRUE;
  std::vector<POINT> pts;
  LinePoints(POINT{dc->SX(from.x), dc->SY(from.y)}, POINT{dc->SX(x), dc->SY(y)}, pts);
  const BYTE v = dc->ColorIndex(pen->color);
  // Dash patterns apply to pens up to one pixel wide; wider styled pens draw solid below.
  if (pen->width <= 1 && pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT) {
    // Styled pens: on and off runs along the line; gaps take the background colour when the
    // background mode is OPAQUE.
    static const int kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6},
                     kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    // Run lengths in pixels, alternating pen and gap. Each table has an even number of entries, so
    // even indices remain pen runs after wrapping.
    const int* runs = kDash;
    int n = 2;
    switch (pen->style) {
      case PS_DOT: runs = kDot; break;
      case PS_DASHDOT: runs = kDashDot; n = 4; break;
      case PS_DASHDOTDOT: runs = kDashDotDot; n = 6; break;
      default: break;
    }
    const BYTE gap = dc->ColorIndex(dc->bkColor);
    // The pattern starts afresh with each call, so the dashes of a polyline restart at each
    // vertex. PS_DOT draws pixels 0-2 with the pen, 3-5 as a gap, 6-8 with the pen again.
    int run = 0, left = runs[0];
    for (const POINT& q : pts) {
      if (run % 2 == 0) p.Pixel(q.x, q.y, v, dc->rop2);
      else if (dc->bkMode == OPAQUE) p.Pixel(q.x, q.y, gap, dc->rop2);
      if (--left == 0) {
        run = (run + 1) % n;
        left = runs[run];
      }
    }
  } else if (pen->width <= 1) {
    for (const POINT& q : pts) p.Pixel(q.x, q.y, v, dc->rop2);
  } else {
    // A wide pen: the union of its squares, so that mixing modes touch each pixel once.
    std::vector<RECT> squares;
    squares.reserve(pts.size());
    // Width 3 covers q - 1 to q + 1; an even width reaches one pixel further left and up, so 4
    // covers q - 2 to q + 1.
    const int w = pen->width, h0 = w / 2;
    for (const POINT& q : pts) squares.push_back(RECT{q.x - h0, q.y - h0, q.x - h0 + w, q.y - h0 + w});
    p.Region(platform::Region::FromRects(squares), v, dc->rop2);
  }
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* pts, int count) {
  if (!dc || !pts || count < 2) return FALSE;
  // LineTo moves the current position, so it is put back afterwards: a polyline neither uses nor
  // changes it.
  const POINT keep = dc->position;
  MoveToEx(dc, pts[0].x, pts[0].y, nullptr);
  for (int i = 1; i < count; ++i) LineTo(dc, pts[i].x, pts[i].y);
  dc->position = keep;
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return FALSE;
  const RECT r = ToSurface(dc, RECT{left, top, right, bottom});
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
  Painter p(*dc);
  if (!p.Ok()) return TRUE;
  Pen* pen = dc->CurrentPen();
  Brush* brush = dc->CurrentBrush();
  int w = pen && !pen->IsNull() ? pen->width : 0;
  // Limits the pen to half the rectangle, rounded up so that the bands still meet: 5 pixels across
  // with a pen of 10 gives w = 3, columns 0-2 and 2-4.
  w = std::min({w, (r.right - r.left + 1) / 2, (r.bottom - r.top + 1) / 2});
  // The brush is inset by the pen width, keeping rop2 from mixing it under the outline. Without a
  // pen w is 0 and the brush fills the whole rectangle.
  if (brush && !brush->IsNull()) {
    p.Rect(RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, dc->ColorIndex(brush->color),
           dc->rop2);
  }
  // w > 0 also implies a pen that is not null, so it can be read here.
  if (w > 0) {
    const BYTE v = dc->ColorIndex(pen->color);
    p.Rect(RECT{r.left, r.top, r.right, r.top + w}, v, dc->rop2);
    p.Rect(RECT{r.left, r.bottom - w, r.right, r.bottom}, v, dc->rop2);
    // The sides run between the top and bottom bands so that the corners are not mixed a second
    // time.
    p.Rect(RECT{r.left, r.top + w, r.left + w, r.bottom - w}, v, dc->rop2);
    p.Rect(RECT{r.right - w, r.top + w, r.right, r.bottom - w}, v, dc->rop2);
  }
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return FALSE;
  const RECT r = ToSurface(dc, RECT{left, top, right, bottom});
  PaintSpans(dc, r.top, EllipseSpans(r.left, r.top, r.right, r.bottom));
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h) {
  if (!dc) return FALSE;
  const RECT r = ToSurface(dc, RECT{left, top, right, bottom});
  // The corner sizes w and h need no conversion, because mapping to the surface does not scale.
  PaintSpans(dc, r.top, RoundRectSpans(r.left, r.top, r.right, r.bottom, w, h));
  return TRUE;
}

// Copies the brush colour whatever rop2 says. A null brush counts as success with nothing drawn.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !rect || !brush) return 0;
  if (brush->IsNull()) return 1;
  Painter p(*dc);
  if (!p.Ok()) return 0;
  p.Rect(ToSurface(dc, *rect), dc->ColorIndex(brush->color), R2_COPYPEN);
  return 1;
}

// Draws a frame one pixel thick inside the rectangle: for (0, 0, 10, 5) rows 0 and 4, then columns
// 0 and 9 over rows 1-3.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !rect || !brush) return 0;
  if (brush->IsNull()) return 1;
  const RECT r = ToSurface(dc, *rect);
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  Painter p(*dc);
  if (!p.Ok()) return 0;
  const BYTE v = dc->ColorIndex(brush->color);
  p.Rect(RECT{r.left, r.top, r.right, r.top + 1}, v, R2_COPYPEN);
  if (r.bottom - r.top > 1) p.Rect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, v, R2_COPYPEN);
  p.Rect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, v, R2_COPYPEN);
  if (r.right - r.left > 1) p.Rect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, v, R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!dc || !rect) return FALSE;
  Painter p(*dc);
  if (!p.Ok()) return FALSE;
  // R2_NOT ignores the pen value, so 0 is just a filler; inverting the same area twice restores
  // it.
  p.Rect(ToSurface(dc, *rect), 0, R2_NOT);
  return TRUE;
}

namespace {

// Takes the region as logical coordinates, unlike the clip region, which is in device coordinates.
// Works on a copy, leaving the caller's region alone.
Region RegionOnSurface(HDC dc, const Region& rgn) {
  Region r = rgn;
  r.Offset(dc->SX(0), dc->SY(0));
  return r;
}

}  // namespace

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  if (!dc || !rgn || !brush) return FALSE;
  if (brush->IsNull()) return TRUE;
  Painter p(*dc);
  if (!p.Ok()) return FALSE;
  p.Region(RegionOnSurface(dc, *rgn), dc->ColorIndex(brush->color), R2_COPYPEN);
  return TRUE;
}

// With no brush selected the null goes on to FillRgn, which answers FALSE.
BOOL PaintRgn(HDC dc, HRGN rgn) { return dc ? FillRgn(dc, rgn, dc->CurrentBrush()) : FALSE; }

BOOL InvertRgn(HDC dc, HRGN rgn) {
  if (!dc || !rgn) return FALSE;
  Painter p(*dc);
  if (!p.Ok()) return FALSE;
  p.Region(RegionOnSurface(dc, *rgn), 0, R2_NOT);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h) {
  if (!dc || !rgn || !brush || w < 1 || h < 1) return FALSE;
  if (brush->IsNull()) return TRUE;
  // The frame is the region less the region shrunk by w across and h down.
  Region inner = *rgn;
  // A point stays in inner if the points w to its left and right and h above and below are in the
  // region too. A 10 by 10 square with w = 2, h = 1 leaves columns 2-7 and rows 1-8; one narrower
  // than the shifts leaves nothing, so the frame is the whole region.
  for (auto [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, h}, std::pair{0, -h}}) {
    Region shifted = *rgn;
    shifted.Offset(dx, dy);
    inner = Region::Combine(inner, shifted, RGN_AND);
  }
  const Region frame = Region::Combine(*rgn, inner, RGN_DIFF);
  Painter p(*dc);
  if (!p.Ok()) return FALSE;
  p.Region(RegionOnSurface(dc, frame), dc->ColorIndex(brush->color), R2_COPYPEN);
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  if (!dc) return FALSE;
  // There is no source here, so operations that need one are refused.
  if (RopUsesSource(rop)) return FALSE;
  Brush* brush = dc->CurrentBrush();
  if (RopUsesPattern(rop) && (!brush || brush->IsNull())) return TRUE;
  Painter p(*dc);
  if (!p.Ok()) return FALSE;
  // Operations without a pattern, such as DSTINVERT, work without a brush; the 0 then goes unused.
  const BYTE pat = RopUsesPattern(rop) ? dc->ColorIndex(brush->color) : 0;
  // A negative w or h extends left or up from (x, y), as ToSurface reorders the corners.
  p.Rect3(ToSurface(dc, RECT{x, y, x + w, y + h}), rop, pat);
  return TRUE;
}

int SetPolyFillMode(HDC dc, int mode) {
  // 0 is not a valid mode, so it can stand for failure.
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  const int old = dc->polyFillMode;
  dc->polyFillMode = mode;
  return old;
}

int GetPolyFillMode(HDC dc) { return dc ? dc->polyFillMode : 0; }

// Fills row by row from the edge crossings, then draws the outline on top. Two points have no
// inside and get the outline alone.
BOOL Polygon(HDC dc, const POINT* pts, int count) {
  if (!dc || !pts || count < 2) return FALSE;
  std::vector<POINT> v(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = POINT{dc->SX(pts[i].x), dc->SY(pts[i].y)};
  Brush* brush = dc->CurrentBrush();
  if (brush && !brush->IsNull() && count >= 3) {
    Painter p(*dc);
    if (p.Ok()) {
      const BYTE bv = dc->ColorIndex(brush->color);
      LONG top = v[0].y, bottom = v[0].y;
      for (const POINT& q : v) {
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
      }
      top = std::max<LONG>(top, 0);  // only rows of the target can change
      bottom = std::min<LONG>(bottom, dc->Target()->Height());
      struct Cross { double x; int dir; };
      std::vector<Cross> xs;
      for (int y = top; y < bottom; ++y) {
        // Rows are sampled at their centres. Vertices are whole numbers, so a centre never falls
        // on one and no corner is counted twice.
        const double cy = y + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
          const POINT a = v[i], b = v[(i + 1) % v.size()];
          // Horizontal edges cross no row centre and would divide by zero below.
          if (a.y == b.y) continue;
          const bool down = b.y > a.y;
          const double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
          if (cy < y0 || cy >= y1) continue;
          const double x = a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y);
          xs.push_back(Cross{x, down ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
        int wind = 0;
        for (std::size_t k = 0; k < xs.size(); ++k) {
          wind += xs[k].dir;
          // Two nested squares drawn in the same direction give wind 1, 2, 1, 0: WINDING fills all
          // three gaps between crossings, ALTERNATE the first and third, leaving a hole.
          const bool inside = dc->polyFillMode == WINDING ? wind != 0 : (k % 2 == 0);
          if (!inside || k + 1 >= xs.size()) continue;
          // Pixels whose centres lie between the two crossings.
          const int x0 = static_cast<int>(std::ceil(xs[k].x - 0.5));
          // Pixel x has its centre at x + 0.5. Crossings at 2.5 and 5.2 give x0 = 2 and x1 = 5, so
          // pixels 2-4 are filled; shapes sharing an edge neither overlap nor leave a gap there.
          const int x1 = static_cast<int>(std::ceil(xs[k + 1].x - 0.5));
          p.Span(y, x0, x1, bv, dc->rop2);
        }
      }
    }
  }
  Pen* pen = dc->CurrentPen();
  if (pen && !pen->IsNull()) {
    // The outline in logical coordinates, closed.
    const POINT keep = dc->position;
    // Uses pts, not v: LineTo adds the origins itself, and surface points would be shifted twice.
    MoveToEx(dc, pts[0].x, pts[0].y, nullptr);
    // i runs to count so that the last line returns to pts[0]; each line leaves out its end point,
    // which the next one draws.
    for (int i = 1; i <= count; ++i) LineTo(dc, pts[i % count].x, pts[i % count].y);
    dc->position = keep;
  }
  return TRUE;
}
