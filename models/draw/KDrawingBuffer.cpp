/*
 * Draws lines, circles and arcs pixel by pixel into the locked buffer. The "At" forms move layer
 * coordinates into the buffer, set the colour for the call through a ColorScope and hand over to
 * the plain forms. These write through Plot and SetPixel, where pixels outside the buffer are
 * dropped. Circles and arcs share one stepping rule; an arc applies it quadrant by quadrant, in
 * coordinates turned so that each quadrant looks like the first.
 */
#include "models/draw/KDrawingBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// The quadrant of a point relative to the centre, counter-clockwise on the screen (the y axis
// pointing down): 0 below right, 1 above right, 2 above left, 3 below left.
int Quadrant(LONG x, LONG y) {
  // Axis points need one owner each: (r, 0) and (0, r) fall in quadrant 0, (0, -r) in 1 and (-r,
  // 0) in 2.
  if (x >= 0) return y >= 0 ? 0 : 1;
  return y <= 0 ? 2 : 3;
}

// The point turned into quadrant 0, where the arc runs with x growing and y shrinking.
XPoint Canonical(int quadrant, LONG x, LONG y) {
  // For example (5, -3) lies in quadrant 1 and turns into (3, 5). The turned y is never negative,
  // which DrawArc relies on to stop.
  switch (quadrant) {
    case 0: return {x, y};
    case 1: return {-y, x};
    case 2: return {-x, -y};
    default: return {y, -x};
  }
}

// The screen steps of each quadrant: horizontal, diagonal and vertical.
constexpr XPoint kSteps[4][3] = {{{1, 0}, {1, -1}, {0, -1}},
                                 {{0, -1}, {-1, -1}, {-1, 0}},
                                 {{-1, 0}, {-1, 1}, {0, 1}},
                                 {{0, 1}, {1, 1}, {1, 0}}};

// Where each quadrant's part of the circle begins, relative to the centre.
XPoint FirstPoint(int quadrant, LONG r) {
  switch (quadrant) {
    case 0: return {0, r};
    case 1: return {r, 0};
    case 2: return {0, -r};
    default: return {-r, 0};
  }
}

}  // namespace

void KDrawingBuffer::SetPixel(LONG x, LONG y, BYTE index) {
  if (Contains(x, y)) *PixelAddress(x, y) = index;
}

void KDrawingBuffer::DrawLineAt(LONG x1, LONG y1, LONG x2, LONG y2, BYTE index) {
  const XPoint a = ToLocal({x1, y1}), b = ToLocal({x2, y2});
  if (!Contains(a.x, a.y) || !Contains(b.x, b.y)) return;
  ColorScope scope(*this, index);
  DrawLine(a.x, a.y, b.x, b.y);
}

void KDrawingBuffer::DrawCircleAt(LONG cx, LONG cy, LONG radius, BYTE index) {
  const XPoint c = ToLocal({cx, cy});
  ColorScope scope(*this, index);
  DrawCircle(c.x, c.y, radius);
}

void KDrawingBuffer::DrawArcAt(LONG cx, LONG cy, LONG x1, LONG y1, LONG x2, LONG y2, LONG radius, double angle,
                               int fromFirst, BYTE index) {
  const XPoint c = ToLocal({cx, cy}), a = ToLocal({x1, y1}), b = ToLocal({x2, y2});
  if (!Contains(a.x, a.y) || !Contains(b.x, b.y)) return;
  ColorScope scope(*this, index);
  DrawArc(c.x, c.y, a.x, a.y, b.x, b.y, radius, angle, fromFirst);
}

void KDrawingBuffer::DrawLine(LONG x1, LONG y1, LONG x2, LONG y2) {
  if (x1 == x2 && y1 == y2) return Plot(x1, y1);
  // Going from left to right makes a line and its reverse cover the same pixels, so a figure can
  // be erased with the ends swapped.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const LONG sx = x2 - x1 >= 0 ? 1 : -1;
  const LONG sy = y2 - y1 >= 0 ? 1 : -1;
  const std::int64_t ax = 2 * std::llabs(std::int64_t(x2) - x1);
  const std::int64_t ay = 2 * std::llabs(std::int64_t(y2) - y1);
  LONG x = x1, y = y1;
  if (ay < ax) {
    // e tells when the minor axis is due a step. From (0, 0) to (4, 2), ax is 8, ay is 4 and e
    // starts at 0, which gives (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
    std::int64_t e = ay - ax / 2;
    for (;;) {
      Plot(x, y);
      if (x == x2) break;
      if (e >= 0) {
        y += sy;
        e -= ax;
      }
      e += ay;
      x += sx;
    }
  } else {
    std::int64_t e = ax - ay / 2;
    for (;;) {
      Plot(x, y);
      if (y == y2) break;
      y += sy;
      if (e >= 0) {
        x += sx;
        e -= ay;
      }
      e += ax;
    }
  }
}

void KDrawingBuffer::DrawCircle(LONG cx, LONG cy, LONG radius) {
  if (radius < 0 || radius > kMaxRadius) return;
  Plot(cx, cy + radius);
  Plot(cx, cy - radius);
  LONG x = 0, y = radius;
  // d is (x + 1)^2 + (y - 1)^2 - r^2, the error of the diagonal neighbour. Below 0 that pixel is
  // inside the circle and the choice is between horizontal and diagonal; above 0, between diagonal
  // and vertical. Radius 5 starts at d = -8 and steps through (0, 5), (1, 5), (2, 5), (3, 4), (4,
  // 3), (5, 2).
  std::int64_t d = 2 * (1 - std::int64_t(radius));
  while (y >= 0) {
    if (d < 0 && 2 * (d + y) - 1 <= 0) {
      ++x;
      d += 2 * x + 1;
    } else if (d > 0 && 2 * (d - x) - 1 > 0) {
      --y;
      d += 1 - 2 * std::int64_t(y);
    } else {
      ++x;
      --y;
      d += 2 * (std::int64_t(x) - y) + 2;
    }
    Plot(cx + x, cy + y);
    Plot(cx + x, cy - y);
    Plot(cx - x, cy + y);
    Plot(cx - x, cy - y);
  }
}

void KDrawingBuffer::DrawArc(LONG cx, LONG cy, LONG x1, LONG y1, LONG x2, LONG y2, LONG radius, double angle,
                             int fromFirst) {
  if (radius < 0 || radius > kMaxRadius) return;
  // Ends that far from the centre lie on no circle the buffer could show.
  const auto far = [](LONG a, LONG b) { return std::llabs(std::int64_t(a) - b) > 2 * kMaxRadius; };
  if (far(x1, cx) || far(y1, cy) || far(x2, cx) || far(y2, cy)) return;
  XPoint start{x1 - cx, y1 - cy}, end{x2 - cx, y2 - cy};
  if (fromFirst == 0) std::swap(start, end);
  int quadrant = Quadrant(start.x, start.y);
  const int endQuadrant = Quadrant(end.x, end.y);
  int n = endQuadrant - quadrant;
  // n counts the quadrant borders still to cross: from quadrant 3 to quadrant 1 the difference is
  // -2, so 2.
  if (n < 0) n += 4;
  // Ends in one quadrant look alike for a short arc and for one around nearly the whole circle;
  // only the angle tells them apart.
  if (n == 0 && angle > 180) n = 4;
  const XPoint e = Canonical(endQuadrant, end.x, end.y);
  const XPoint s = Canonical(quadrant, start.x, start.y);
  std::int64_t u = s.x, v = s.y;
  XPoint at{cx + start.x, cy + start.y};
  Plot(at.x, at.y);
  const std::int64_t r = radius;
  // The error is taken from the start's real position, which need not lie exactly on the circle.
  std::int64_t d = (v - 1) * (v - 1) + (u + 1) * (u + 1) - r * r;
  for (;;) {
    // Past the axis, the walk restarts at the next quadrant's exact first point with d as at the
    // start of a circle, so a deviation of the start point is not carried on.
    if (v < 0) {
      quadrant = (quadrant + 1) % 4;
      --n;
      const XPoint first = FirstPoint(quadrant, radius);
      at = {cx + first.x, cy + first.y};
      u = 0;
      v = r;
      d = 2 - 2 * r;
      continue;
    }
    int move = 1;  // diagonal
    if (d < 0 && 2 * (d + v) - 1 <= 0) {
      move = 0;
      ++u;
      d += 2 * u + 1;
    } else if (d > 0 && 2 * (d - u) - 1 > 0) {
      move = 2;
      --v;
      d += 1 - 2 * v;
    } else {
      ++u;
      --v;
      d += 2 * (u - v) + 2;
    }
    at = at + kSteps[quadrant][move];
    Plot(at.x, at.y);
    // The comparisons also catch a walk that passes beside the end pixel. As e.y is at least 0, v
    // falling below 0 in the last quadrant always ends the loop.
    if (n <= 0 && (u > e.x || v < e.y || (u == e.x && v == e.y))) break;
  }
}
