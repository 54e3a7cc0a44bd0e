/*
 * Builds regions as banded rectangle lists: sorted by top, with the rectangles of one band sharing
 * top and bottom and running left to right without touching. Combine sweeps over the y edges of
 * two regions and rebuilds the bands, and FromRects and Intersect go through it. Ellipses and
 * rounded rectangles start as one x span per row, which FromSpans stacks into rectangles.
 * Normalize takes a finished list and works out the bounding box. The handle functions at the end
 * check their arguments and pass the work to Region; the RECT helpers do not use regions.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

using Spans = std::vector<std::pair<int, int>>;

// The x spans of a banded rectangle list inside the band starting at y.
void SpansAt(const std::vector<RECT>& rects, int y, Spans& out) {
  out.clear();
  for (const RECT& r : rects) {
    if (r.top > y) break;
    if (r.top <= y && y < r.bottom) out.emplace_back(r.left, r.right);
  }
}

bool Keep(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// Cuts the line at each span edge, so a piece between two neighbouring edges is wholly inside or
// outside either input and testing its left end is enough. Spans [0,10) and [5,15) give the edges
// 0, 5, 10, 15; RGN_XOR keeps [0,5) and [10,15).
void CombineSpans(const Spans& a, const Spans& b, int mode, Spans& out) {
  out.clear();
  std::vector<int> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (auto& s : a) { xs.push_back(s.first); xs.push_back(s.second); }
  for (auto& s : b) { xs.push_back(s.first); xs.push_back(s.second); }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto inside = [](const Spans& s, int x) {
    for (auto& p : s)
      if (p.first <= x && x < p.second) return true;
    return false;
  };
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const int x0 = xs[i], x1 = xs[i + 1];
    if (!Keep(inside(a, x0), inside(b, x0), mode)) continue;
    // Joins pieces that touch, so equal bands have equal span lists; Combine relies on this when
    // it compares a band with the previous one.
    if (!out.empty() && out.back().second == x0)
      out.back().second = x1;
    else
      out.emplace_back(x0, x1);
  }
}

}  // namespace

Region::Region(const RECT& r) : GdiObject(GdiKind::Region) { SetRect(r); }

int Region::Kind() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::SetRect(const RECT& r) {
  rects_.clear();
  // An empty rectangle is stored as no rectangle and a zero box, so Kind reports NULLREGION.
  if (!Empty(r)) rects_.push_back(r);
  box_ = rects_.empty() ? RECT{} : r;
}

void Region::SetEmpty() {
  rects_.clear();
  box_ = RECT{};
}

void Region::Offset(int dx, int dy) {
  if (rects_.empty()) return;
  for (RECT& r : rects_) {
    r.left += dx; r.right += dx; r.top += dy; r.bottom += dy;
  }
  box_.left += dx; box_.right += dx; box_.top += dy; box_.bottom += dy;
}

bool Region::Contains(int x, int y) const {
  if (x < box_.left || x >= box_.right || y < box_.top || y >= box_.bottom) return false;
  for (const RECT& r : rects_) {
    if (r.top > y) break;
    if (y < r.bottom && x >= r.left && x < r.right) return true;
  }
  return false;
}

bool Region::Touches(const RECT& q) const {
  if (Empty(q)) return false;
  // Strict comparisons on both axes: rectangles that only share an edge do not touch.
  for (const RECT& r : rects_)
    if (r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom) return true;
  return false;
}

// Expects a list already in bands: it neither sorts nor merges, and Contains and Combine would
// miss rectangles in an unsorted one.
void Region::Normalize(std::vector<RECT> banded) {
  rects_ = std::move(banded);
  if (rects_.empty()) {
    box_ = RECT{};
    return;
  }
  box_ = rects_.front();
  for (const RECT& r : rects_) {
    box_.left = std::min(box_.left, r.left);
    box_.top = std::min(box_.top, r.top);
    box_.right = std::max(box_.right, r.right);
    box_.bottom = std::max(box_.bottom, r.bottom);
  }
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<int> ys;
  ys.reserve((a.rects_.size() + b.rects_.size()) * 2);
  for (auto& r : a.rects_) { ys.push_back(r.top); ys.push_back(r.bottom); }
  for (auto& r : b.rects_) { ys.push_back(r.top); ys.push_back(r.bottom); }
  // No edge of either input lies inside a strip between neighbouring ys, so the spans found at y0
  // hold for the whole strip. The union of (0,0,10,10) and (5,5,15,15) is built from strips 0-5,
  // 5-10 and 10-15 as (0,0,10,5), (0,5,15,10) and (5,10,15,15).
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<RECT> out;
  Spans sa, sb, band, prev;
  std::size_t prevStart = 0;
  int prevBottom = 0;
  bool havePrev = false;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const int y0 = ys[i], y1 = ys[i + 1];
    SpansAt(a.rects_, y0, sa);
    SpansAt(b.rects_, y0, sb);
    CombineSpans(sa, sb, mode, band);
    if (band.empty()) {
      havePrev = false;
      continue;
    }
    // A strip that directly continues the last band with the same spans lengthens those rectangles
    // instead of adding new ones, which keeps the list short and gives the same area the same
    // form.
    if (havePrev && prevBottom == y0 && band == prev) {
      for (std::size_t k = prevStart; k < out.size(); ++k) out[k].bottom = y1;
    } else {
      prevStart = out.size();
      for (auto& s : band) out.push_back(RECT{s.first, y0, s.second, y1});
      prev = band;
    }
    prevBottom = y1;
    havePrev = true;
  }
  Region result;
  result.Normalize(std::move(out));
  return result;
}

Region Region::Intersect(const RECT& r) const { return Combine(*this, Region(r), RGN_AND); }

Region Region::FromRects(const std::vector<RECT>& rects) {
  Region acc;
  for (const RECT& r : rects) acc = Combine(acc, Region(r), RGN_OR);
  return acc;
}

Region Region::FromSpans(int top, const Spans& spans) {
  std::vector<RECT> out;
  std::size_t prevIndex = 0;
  bool havePrev = false;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const int y = top + static_cast<int>(i);
    const auto& s = spans[i];
    // An empty span still uses up its row, so the index keeps giving y; it also ends the current
    // rectangle.
    if (s.second <= s.first) {
      havePrev = false;
      continue;
    }
    if (havePrev && out[prevIndex].left == s.first && out[prevIndex].right == s.second &&
        out[prevIndex].bottom == y) {
      out[prevIndex].bottom = y + 1;
    } else {
      out.push_back(RECT{s.first, y, s.second, y + 1});
      prevIndex = out.size() - 1;
      havePrev = true;
    }
  }
  Region result;
  result.Normalize(std::move(out));
  return result;
}

Spans EllipseSpans(int l, int t, int r, int b) {
  Spans spans;
  if (r <= l || b <= t) return spans;
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  spans.reserve(static_cast<std::size_t>(b - t));
  for (int y = t; y < b; ++y) {
    const double dy = (y + 0.5 - cy) / ry;
    const double q = 1.0 - dy * dy;
    if (q <= 0) {
      spans.emplace_back(0, 0);
      continue;
    }
    const double half = rx * std::sqrt(q);
    // A pixel belongs to the span when its centre lies within the ellipse. For a 4 x 4 box at 0,
    // row 0 has half = 1.32 and gets [1,3), row 1 has half = 1.94 and gets [0,4).
    int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
    int x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
    x0 = std::max(x0, l);
    x1 = std::min(x1, r);
    if (x1 <= x0) {  // keep thin ellipses connected
      // With width 2 and half = 0.4 both ends come out as 1, as neither pixel centre is inside;
      // the row then gets [1,2).
      const int mid = static_cast<int>(std::floor(cx));
      x0 = std::max(l, std::min(mid, r - 1));
      x1 = x0 + 1;
    }
    spans.emplace_back(x0, x1);
  }
  return spans;
}

Spans RoundRectSpans(int l, int t, int r, int b, int w, int h) {
  Spans spans;
  if (r <= l || b <= t) return spans;
  // A corner ellipse no larger than the rectangle lets its upper and lower halves fit without
  // overlapping.
  w = std::clamp(w, 0, r - l);
  h = std::clamp(h, 0, b - t);
  if (w < 2 || h < 2) {
    spans.assign(static_cast<std::size_t>(b - t), {l, r});
    return spans;
  }
  const Spans corner = EllipseSpans(0, 0, w, h);
  const int topHalf = h / 2;
  for (int y = t; y < b; ++y) {
    // The upper half of the ellipse's rows goes to the top and the rest to the bottom: with h = 5,
    // the first two rows use 0 and 1 and the last three use 2, 3 and 4. Rows in between are full
    // width.
    const int fromTop = y - t, fromBottom = b - 1 - y;
    int row = -1;
    if (fromTop < topHalf) row = fromTop;
    else if (fromBottom < h - topHalf) row = h - 1 - fromBottom;
    if (row < 0) {
      spans.emplace_back(l, r);
      continue;
    }
    const auto& c = corner[static_cast<std::size_t>(row)];
    // The right end keeps its distance to the ellipse's right side: w = 4 and [1,3) trim one pixel
    // at each end.
    spans.emplace_back(l + c.first, r - (w - c.second));
  }
  return spans;
}

}  // namespace platform

using platform::Region;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return new Region(RECT{left, top, right, bottom});
}
HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  auto* rgn = new Region(Region::FromSpans(top, platform::EllipseSpans(left, top, right, bottom)));
  return rgn;
}
HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  return new Region(
      Region::FromSpans(top, platform::RoundRectSpans(left, top, right, bottom, w, h)));
}
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  if (!dest || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // Only RGN_COPY may go without b. The result is complete before dest is assigned, so dest may
  // also be a or b.
  if (mode != RGN_COPY && !b) return ERROR;
  *dest = mode == RGN_COPY ? Region(*a) : Region::Combine(*a, *b, mode);
  return dest->Kind();
}
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  if (!rgn) return FALSE;
  rgn->SetRect(RECT{left, top, right, bottom});
  return TRUE;
}
int OffsetRgn(HRGN rgn, int dx, int dy) {
  if (!rgn) return ERROR;
  rgn->Offset(dx, dy);
  return rgn->Kind();
}
BOOL PtInRegion(HRGN rgn, int x, int y) { return rgn && rgn->Contains(x, y) ? TRUE : FALSE; }
BOOL RectInRegion(HRGN rgn, const RECT* r) { return rgn && r && rgn->Touches(*r) ? TRUE : FALSE; }
BOOL EqualRgn(HRGN a, HRGN b) { return a && b && *a == *b ? TRUE : FALSE; }
int GetRgnBox(HRGN rgn, RECT* out) {
  if (!rgn || !out) return ERROR;
  *out = rgn->Box();
  return rgn->Kind();
}

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(RECT* r) {
  if (!r) return FALSE;
  *r = RECT{};
  return TRUE;
}
BOOL IsRectEmpty(const RECT* r) {
  return !r || r->right <= r->left || r->bottom <= r->top ? TRUE : FALSE;
}
BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx; r->right += dx; r->top += dy; r->bottom += dy;
  return TRUE;
}
BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  // Negative amounts shrink; past the middle the edges cross, and IsRectEmpty then counts the
  // rectangle as empty.
  r->left -= dx; r->right += dx; r->top -= dy; r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Working in a local lets out be the same rectangle as a or b.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (r.right <= r.left || r.bottom <= r.top) {
    *out = RECT{};
    return FALSE;
  }
  *out = r;
  return TRUE;
}
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *out = RECT{};
    return FALSE;
  }
  if (ea) { *out = *b; return TRUE; }
  if (eb) { *out = *a; return TRUE; }
  *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
              std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  return TRUE;
}
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom ? TRUE
                                                                                     : FALSE;
}
BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b ? TRUE : FALSE; }

DWORD GetRegionData(HRGN rgn, DWORD bytes, RGNDATA* out) {
  if (!rgn) return 0;
  const DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rgn->Rects().size() * sizeof(RECT));
  // A missing or short buffer is left untouched and the needed size is returned, so a caller can
  // ask first and then allocate.
  if (!out || bytes < need) return need;
  RGNDATAHEADER h;
  h.nCount = static_cast<DWORD>(rgn->Rects().size());
  h.nRgnSize = static_cast<DWORD>(h.nCount * sizeof(RECT));
  h.rcBound = rgn->Box();
  std::memcpy(static_cast<void*>(out), &h, sizeof h);
  if (h.nCount)
    std::memcpy(reinterpret_cast<char*>(out) + sizeof h, rgn->Rects().data(), h.nRgnSize);
  return need;
}

HRGN ExtCreateRegion(const void* transform, DWORD bytes, const RGNDATA* data) {
  if (transform || !data || bytes < sizeof(RGNDATAHEADER)) return nullptr;
  RGNDATAHEADER h;
  std::memcpy(&h, static_cast<const void*>(data), sizeof h);
  if (h.dwSize < sizeof h || h.iType != RDH_RECTANGLES || h.dwSize > bytes) return nullptr;
  // dwSize is known to be no larger than bytes here, so the subtraction cannot wrap, and dividing
  // avoids a product of nCount that could overflow.
  if (h.nCount > (bytes - h.dwSize) / sizeof(RECT)) return nullptr;  // the list must fit
  std::vector<RECT> rects(h.nCount);
  if (h.nCount)
    std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + h.dwSize, h.nCount * sizeof(RECT));
  std::erase_if(rects, [](const RECT& r) { return r.right <= r.left || r.bottom <= r.top; });
  // The rectangles may overlap and need not be in bands, because FromRects combines them one by
  // one.
  return new Region(Region::FromRects(rects));
}
