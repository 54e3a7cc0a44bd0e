#include "models/draw/KMoreDrawingBuffer.h"

#include "framework/core/XFixed.h"
#include "models/draw/RoundHalfAway.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// One boundary test of the clip: `p` the coordinate difference (or its negation), `q` the
// signed distance to the boundary. An entering crossing narrows t0, a leaving one t1.
bool ClipTest(std::int64_t p, std::int64_t q, XFixed& t0, XFixed& t1) {
  if (p == 0) return q <= 0;
  const XFixed r = XFixed::FromRatio(LONG(q), LONG(p));
  if (p > 0) {
    if (r > t1) return false;
    if (r > t0) t0 = r;
  } else {
    if (r < t0) return false;
    if (r < t1) t1 = r;
  }
  return true;
}

LONG Along(LONG from, LONG delta, XFixed t) { return from + XFixed::Multiply(t, XFixed::FromInt(delta)).Round(); }

}  // namespace

void KMoreDrawingBuffer::DrawThickLineAt(LONG x1, LONG y1, LONG x2, LONG y2, BYTE index) {
  XPoint a = ToLocal({x1, y1}), b = ToLocal({x2, y2});
  if (!ClipSegment(a, b)) return;
  ColorScope scope(*this, index);
  DrawThickLine(a.x, a.y, b.x, b.y);
}

void KMoreDrawingBuffer::DrawArrowheadAt(LONG tipX, LONG tipY, LONG tailX, LONG tailY, BYTE index) {
  ColorScope scope(*this, index);
  DrawArrowhead(ToLocal({tipX, tipY}), ToLocal({tailX, tailY}));
}

bool KMoreDrawingBuffer::ClipSegment(XPoint& p1, XPoint& p2) const {
  if (Contains(p1.x, p1.y) && Contains(p2.x, p2.y)) return true;
  const std::int64_t dx = std::int64_t(p2.x) - p1.x, dy = std::int64_t(p2.y) - p1.y;
  XFixed t0 = XFixed::FromInt(0), t1 = XFixed::FromInt(1);
  if (!ClipTest(dx, 0 - std::int64_t(p1.x), t0, t1)) return false;
  if (!ClipTest(-dx, std::int64_t(p1.x) - GetWidth(), t0, t1)) return false;
  if (!ClipTest(dy, 0 - std::int64_t(p1.y), t0, t1)) return false;
  if (!ClipTest(-dy, std::int64_t(p1.y) - GetHeight(), t0, t1)) return false;
  const XPoint from = p1;
  if (t1 < XFixed::FromInt(1)) p2 = {Along(from.x, LONG(dx), t1), Along(from.y, LONG(dy), t1)};
  if (t0 > XFixed::FromInt(0)) p1 = {Along(from.x, LONG(dx), t0), Along(from.y, LONG(dy), t0)};
  return true;
}

void KMoreDrawingBuffer::Run(LONG x, LONG y, bool vertical, int count) {
  for (int i = 0; i < count; ++i) {
    const LONG k = i - count / 2;
    Plot(vertical ? x : x + k, vertical ? y + k : y);
  }
}

void KMoreDrawingBuffer::DrawThickLine(LONG x1, LONG y1, LONG x2, LONG y2) {
  const std::int64_t dx = std::int64_t(x2) - x1, dy = std::int64_t(y2) - y1;
  if (dx == 0 && dy == 0) return;
  const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xMajor = adx > ady;  // vertical runs across a line more horizontal than vertical
  const std::int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int count = double(minor) / double(major) >= 0.7 ? 4 : 3;
  const LONG sMajor = (xMajor ? dx : dy) >= 0 ? 1 : -1;
  const LONG sMinor = (xMajor ? dy : dx) >= 0 ? 1 : -1;
  // The centre pixels from the first end to the middle, each with its mirror from the other
  // end: pixel i and pixel (major - i) add up to the two ends.
  std::int64_t e = 2 * minor - major;
  LONG m = 0, n = 0;  // steps along the major and minor axes from the first end
  for (std::int64_t i = 0; 2 * i <= major; ++i) {
    const LONG x = xMajor ? x1 + m : x1 + n, y = xMajor ? y1 + n : y1 + m;
    Run(x, y, xMajor, count);
    if (2 * i != major) Run(x1 + x2 - x, y1 + y2 - y, xMajor, count);
    if (e >= 0) {
      n += sMinor;
      e -= 2 * major;
    }
    e += 2 * minor;
    m += sMajor;
  }
}

void KMoreDrawingBuffer::DrawArrowhead(const XPoint& tip, const XPoint& tail) {
  if (tip == tail) return;
  const double vx = double(tip.x) - tail.x, vy = double(tip.y) - tail.y;
  const double length = std::sqrt(vx * vx + vy * vy);
  const double ux = vx / length, uy = vy / length;
  const XPoint base{tip.x - RoundHalfAway(20 * ux), tip.y - RoundHalfAway(20 * uy)};
  const XPoint side{RoundHalfAway(5 * uy), RoundHalfAway(-5 * ux)};
  FillTriangle(tip, base + side, base - side);
}

void KMoreDrawingBuffer::FillTriangle(const XPoint& a, const XPoint& b, const XPoint& c) {
  std::array<XPoint, 3> v = {a, b, c};
  std::stable_sort(v.begin(), v.end(), [](const XPoint& p, const XPoint& q) { return p.y < q.y; });
  const XPoint top = v[0], middle = v[1], bottom = v[2];
  // x on the edge from p to q at row y, the edge at least one row high.
  auto edgeX = [](const XPoint& p, const XPoint& q, LONG y) {
    const double h = std::max<double>(double(q.y) - p.y, 1.0);
    return LONG(double(p.x) + (double(q.x) - p.x) * (double(y) - p.y) / h);
  };
  const LONG firstRow = std::max<LONG>(top.y, 0), lastRow = std::min<LONG>(bottom.y, GetHeight());
  for (LONG y = firstRow; y < lastRow; ++y) {
    const LONG longEdge = edgeX(top, bottom, y);
    const LONG shortEdge = y < middle.y ? edgeX(top, middle, y) : edgeX(middle, bottom, y);
    const LONG from = std::max<LONG>(std::min(longEdge, shortEdge), 0);
    const LONG to = std::min<LONG>(std::max(longEdge, shortEdge), GetWidth() - 1);
    for (LONG x = from; x <= to; ++x) Plot(x, y);
  }
}
