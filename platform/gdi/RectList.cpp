/*
 * Keeps an area as rectangles that do not overlap, which lets Area simply sum them. Add and
 * Subtract both rest on AppendDifference, which cuts one rectangle out of another and keeps the
 * rest; Add cuts the newcomer, Subtract cuts the stored ones. The split and order of the list
 * depend on its history, so equality compares areas instead of lists.
 */
#include "platform/gdi/RectList.h"

#include <algorithm>

namespace platform {

bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT IntersectRects(const RECT& a, const RECT& b) {
  // Rectangles that only share an edge give a zero width or height and so come back as all zeros.
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return IsRectEmpty(r) ? RECT{} : r;
}

RECT UnionRects(const RECT& a, const RECT& b) {
  // An empty input must not stretch the box, so Bounds can start from a zero rectangle without
  // pulling in the origin.
  if (IsRectEmpty(a)) return IsRectEmpty(b) ? RECT{} : b;
  if (IsRectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT OffsetRectBy(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool RectContains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

namespace {

// Appends the parts of `r` that lie outside `cut` (at most four bands).
void AppendDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
  const RECT in = IntersectRects(r, cut);
  if (IsRectEmpty(in)) {
    out.push_back(r);
    return;
  }
  // Top and bottom bands take the full width and the side pieces only the cut's rows, so no corner
  // is produced twice. Cutting (2,3,5,6) from (0,0,10,10) leaves (0,0,10,3), (0,6,10,10),
  // (0,3,2,6) and (5,3,10,6).
  if (r.top < in.top) out.push_back(RECT{r.left, r.top, r.right, in.top});
  if (in.bottom < r.bottom) out.push_back(RECT{r.left, in.bottom, r.right, r.bottom});
  if (r.left < in.left) out.push_back(RECT{r.left, in.top, in.left, in.bottom});
  if (in.right < r.right) out.push_back(RECT{in.right, in.top, r.right, in.bottom});
}

}  // namespace

RECT RectList::Bounds() const {
  RECT b{};
  for (const RECT& r : rects_) b = UnionRects(b, r);
  return b;
}

long long RectList::Area() const {
  long long a = 0;
  for (const RECT& r : rects_) a += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return a;
}

bool RectList::Contains(POINT p) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) { return RectContains(r, p); });
}

bool RectList::Intersects(const RECT& r) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const RECT& x) { return !IsRectEmpty(IntersectRects(x, r)); });
}

void RectList::Add(const RECT& r) {
  if (IsRectEmpty(r)) return;
  // Keep the pieces of the new rectangle that no existing one covers.
  std::vector<RECT> pieces{r};
  for (const RECT& have : rects_) {
    std::vector<RECT> next;
    for (const RECT& p : pieces) AppendDifference(p, have, next);
    pieces.swap(next);
    // Nothing left means the area was already covered, and the list stays as it was.
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
  // Many small pieces make every later operation slower; a region that has grown ragged is
  // still exact, so only merge trivially adjacent neighbours of equal height.
  if (rects_.size() > 64) {
    // Sorting by top, then left, puts pieces that can join side by side next to each other:
    // (0,0,5,10) and (5,0,9,10) become (0,0,9,10).
    std::sort(rects_.begin(), rects_.end(), [](const RECT& a, const RECT& b) {
      return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    std::vector<RECT> merged;
    for (const RECT& x : rects_) {
      if (!merged.empty() && merged.back().top == x.top && merged.back().bottom == x.bottom &&
          merged.back().right == x.left) {
        merged.back().right = x.right;
      } else {
        merged.push_back(x);
      }
    }
    rects_.swap(merged);
  }
}

void RectList::Add(const RectList& other) {
  for (const RECT& r : other.rects_) Add(r);
}

void RectList::Subtract(const RECT& r) {
  if (IsRectEmpty(r) || rects_.empty()) return;
  std::vector<RECT> out;
  for (const RECT& have : rects_) AppendDifference(have, r, out);
  rects_.swap(out);
}

void RectList::Subtract(const RectList& other) {
  for (const RECT& r : other.rects_) Subtract(r);
}

void RectList::Intersect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& have : rects_) {
    // Parts of disjoint rectangles are disjoint too, so no overlap check is needed.
    const RECT in = IntersectRects(have, r);
    if (!IsRectEmpty(in)) out.push_back(in);
  }
  rects_.swap(out);
}

void RectList::Offset(int dx, int dy) {
  for (RECT& r : rects_) r = OffsetRectBy(r, dx, dy);
}

bool operator==(const RectList& a, const RectList& b) {
  // Same area point for point: each covers the other.
  RectList x = a;
  x.Subtract(b);
  RectList y = b;
  y.Subtract(a);
  return x.IsEmpty() && y.IsEmpty();
}

}  // namespace platform
