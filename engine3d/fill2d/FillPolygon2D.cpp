#include "engine3d/fill2d/FillPolygon2D.h"

#include "framework/graphics/XPixelMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr std::int64_t kOne = 0x10000;

// The map's pixels and the clip cut to them.
struct Target {
  BYTE* first = nullptr;
  std::ptrdiff_t pitch = 0;
  XRect clip;

  bool Open(XPixelMap& map, const XRect& wanted) {
    first = map.GetBits();
    pitch = map.GetRowStep();
    const XSize size = map.GetSize();
    clip = XRect(std::max<LONG>(wanted.left, 0), std::max<LONG>(wanted.top, 0), std::min<LONG>(wanted.right, size.cx),
                 std::min<LONG>(wanted.bottom, size.cy));
    return first != nullptr && !clip.IsEmpty();
  }

  // Columns round(x0) .. round(x1) - 1 of the row, cut to the clip (x in 16.16).
  void Span(LONG y, std::int64_t x0, std::int64_t x1, BYTE colour) const {
    const std::int64_t from = std::max<std::int64_t>((x0 + 0x8000) >> 16, clip.left);
    const std::int64_t to = std::min<std::int64_t>((x1 + 0x8000) >> 16, clip.right);
    if (to <= from) return;
    std::memset(first + std::ptrdiff_t(y) * pitch + from, colour, std::size_t(to - from));
  }
};

struct ActiveEdge {
  std::int64_t x;     // 16.16 at the current row
  std::int64_t step;  // 16.16 a row
  int index;          // its first vertex: the edge runs from index to index + 1
};

}  // namespace

void FillPolygon2D(XPixelMap& map, const XRect& clip, const XPoint* points, int count, BYTE colour) {
  Target t;
  if (points == nullptr || count < 3 || !t.Open(map, clip)) return;
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return points[a].y < points[b].y; });
  const LONG first = std::max(points[order.front()].y, t.clip.top);
  const LONG end = std::min(points[order.back()].y, t.clip.bottom);
  std::vector<ActiveEdge> active;
  std::size_t taken = 0;
  auto remove = [&](int index) {
    active.erase(std::remove_if(active.begin(), active.end(), [&](const ActiveEdge& e) { return e.index == index; }),
                 active.end());
  };
  // The edge from vertex a to vertex b (b below the row), made active at the row.
  auto add = [&](int index, const XPoint& upper, const XPoint& lower, LONG row) {
    const std::int64_t height = std::max<std::int64_t>(std::int64_t(lower.y) - upper.y, 1);
    const std::int64_t step = (std::int64_t(lower.x) - upper.x) * kOne / height;
    active.push_back({upper.x * kOne + step * (std::int64_t(row) - upper.y), step, index});
  };
  for (LONG row = first; row < end; ++row) {
    while (taken < order.size() && points[order[taken]].y <= row) {
      const int o = order[taken++];
      const int prev = (o + count - 1) % count, next = (o + 1) % count;
      if (points[prev].y > row) {
        add(prev, points[o], points[prev], row);
      } else {
        remove(prev);
      }
      if (points[next].y > row) {
        add(o, points[o], points[next], row);
      } else {
        remove(o);
      }
    }
    std::sort(active.begin(), active.end(), [](const ActiveEdge& a, const ActiveEdge& b) { return a.x < b.x; });
    for (std::size_t i = 0; i + 1 < active.size(); i += 2) t.Span(row, active[i].x, active[i + 1].x, colour);
    for (ActiveEdge& e : active) e.x += e.step;
  }
}

namespace {

// One side of a convex polygon: the edges from the top vertex in one direction round it.
class Chain {
 public:
  Chain(const XPoint* p, int count, int top, int direction) : p_(p), count_(count), vertex_(top), direction_(direction) {
    Next();
  }
  bool Valid() const { return valid_; }
  LONG End() const { return p_[vertex_].y; }
  std::int64_t X() const { return x_; }
  void Step(std::int64_t rows) { x_ += step_ * rows; }

  // On to the next edge that has height; the chain ends when the outline turns upward or every
  // vertex was visited.
  void Next() {
    valid_ = false;
    while (visited_ < count_) {
      const int from = vertex_, to = (vertex_ + direction_ + count_) % count_;
      ++visited_;
      if (p_[to].y < p_[from].y) return;
      vertex_ = to;
      if (p_[to].y == p_[from].y) continue;
      step_ = (std::int64_t(p_[to].x) - p_[from].x) * kOne / std::max<std::int64_t>(std::int64_t(p_[to].y) - p_[from].y, 1);
      x_ = std::int64_t(p_[from].x) * kOne;
      valid_ = true;
      return;
    }
  }

 private:
  const XPoint* p_;
  int count_;
  int vertex_;  // the lower end of the current edge
  int direction_;
  int visited_ = 0;
  std::int64_t x_ = 0, step_ = 0;
  bool valid_ = false;
};

}  // namespace

void FillConvexPolygon2D(XPixelMap& map, const XRect& clip, const XPoint* points, int count, BYTE colour) {
  Target t;
  if (points == nullptr || count < 3 || !t.Open(map, clip)) return;
  int top = 0;
  for (int i = 1; i < count; ++i)
    if (points[i].y < points[top].y) top = i;
  Chain left(points, count, top, -1), right(points, count, top, +1);
  LONG y = points[top].y;
  while (left.Valid() && right.Valid() && y < t.clip.bottom) {
    if (y >= left.End()) {
      left.Next();
      continue;
    }
    if (y >= right.End()) {
      right.Next();
      continue;
    }
    // Rows above the clip are stepped over at once, up to the nearer edge end.
    LONG rows = 1;
    if (y < t.clip.top) {
      rows = std::min({t.clip.top, left.End(), right.End()}) - y;
    } else {
      t.Span(y, std::min(left.X(), right.X()), std::max(left.X(), right.X()), colour);
    }
    left.Step(rows);
    right.Step(rows);
    y += rows;
  }
}
