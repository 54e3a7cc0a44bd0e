// What the drawing buffer tests share: the pixels a buffer holds as a set, and the reference
// pixel sets worked independently of the buffer's own code: the line in closed form, circles
// and arcs by choosing at every step the move whose point lies nearest the circle.
#pragma once
#include "models/draw/KBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace drawtest {

using Pixels = std::set<std::pair<LONG, LONG>>;

// Every pixel of the buffer that is not 0.
inline Pixels Drawn(const KBuffer& b) {
  Pixels p;
  for (LONG y = 0; y < b.GetHeight(); ++y)
    for (LONG x = 0; x < b.GetWidth(); ++x)
      if (b.PixelAt(x, y) != 0) p.insert({x, y});
  return p;
}

// The pixels of `all` that lie in a buffer of w by h.
inline Pixels Inside(const Pixels& all, LONG w, LONG h) {
  Pixels p;
  for (const auto& [x, y] : all)
    if (x >= 0 && x < w && y >= 0 && y < h) p.insert({x, y});
  return p;
}

inline std::string Show(const Pixels& p) {
  std::string s;
  for (const auto& [x, y] : p) s += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return s;
}

// The line in closed form: along the major axis every step, the minor coordinate the nearest
// one to the exact line, a half going toward the step. The ends ordered by x first.
inline Pixels ReferenceLine(LONG x1, LONG y1, LONG x2, LONG y2) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const std::int64_t dx = x2 - x1, dy = std::llabs(std::int64_t(y2) - y1);
  const LONG sy = y2 >= y1 ? 1 : -1;
  Pixels p;
  if (dx == 0 && dy == 0) return {{x1, y1}};
  if (dy < dx) {
    for (std::int64_t i = 0; i <= dx; ++i) p.insert({LONG(x1 + i), LONG(y1 + sy * ((2 * dy * i + dx) / (2 * dx)))});
  } else {
    for (std::int64_t j = 0; j <= dy; ++j) p.insert({LONG(x1 + (2 * dx * j + dy) / (2 * dy)), LONG(y1 + sy * j)});
  }
  return p;
}

// Of the horizontal, diagonal and vertical moves from (u, v) (u growing, v shrinking), the one
// whose point lies nearest the circle of radius r: 0, 1 or 2. When the diagonal point lies
// inside the circle the choice is between it and the horizontal one (a tie to the horizontal
// move), when outside between it and the vertical one (a tie to the diagonal), on it the
// diagonal.
inline int NearestMove(std::int64_t u, std::int64_t v, std::int64_t r) {
  auto off = [r](std::int64_t a, std::int64_t b) { return a * a + b * b - r * r; };
  const std::int64_t d = off(u + 1, v - 1);
  if (d < 0) return std::llabs(off(u + 1, v)) <= -d ? 0 : 1;
  if (d > 0) return std::llabs(off(u, v - 1)) < d ? 2 : 1;
  return 1;
}

inline Pixels ReferenceCircle(LONG cx, LONG cy, LONG r) {
  Pixels p = {{cx, cy + r}, {cx, cy - r}};
  std::int64_t x = 0, y = r;
  while (y >= 0) {
    const int move = NearestMove(x, y, r);
    if (move != 2) ++x;
    if (move != 0) --y;
    for (const auto& [sx, sy] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) p.insert({LONG(cx + sx * x), LONG(cy + sy * y)});
  }
  return p;
}

// A point of quadrant q (0 below right, 1 above right, 2 above left, 3 below left, on the
// screen) turned into quadrant 0 and back.
inline int QuadrantOf(LONG x, LONG y) { return x >= 0 ? (y >= 0 ? 0 : 1) : (y <= 0 ? 2 : 3); }
inline std::pair<std::int64_t, std::int64_t> ToQuadrant0(int q, std::int64_t x, std::int64_t y) {
  switch (q) {
    case 0: return {x, y};
    case 1: return {-y, x};
    case 2: return {-x, -y};
    default: return {y, -x};
  }
}
inline std::pair<std::int64_t, std::int64_t> FromQuadrant0(int q, std::int64_t u, std::int64_t v) {
  switch (q) {
    case 0: return {u, v};
    case 1: return {v, -u};
    case 2: return {-u, -v};
    default: return {-v, u};
  }
}

// The arc counter-clockwise on the screen from (x1, y1) to (x2, y2) about (cx, cy), each
// quadrant walked in its own turned coordinates from its first point (the start's quadrant from
// the start) with the nearest move at each step.
inline Pixels ReferenceArc(LONG cx, LONG cy, LONG x1, LONG y1, LONG x2, LONG y2, LONG r, double angle, bool fromFirst) {
  std::int64_t sx = x1 - cx, sy = y1 - cy, ex = x2 - cx, ey = y2 - cy;
  if (!fromFirst) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  int q = QuadrantOf(LONG(sx), LONG(sy));
  const int qe = QuadrantOf(LONG(ex), LONG(ey));
  int turns = (qe - q + 4) % 4;
  if (turns == 0 && angle > 180) turns = 4;
  const auto [e, f] = ToQuadrant0(qe, ex, ey);
  auto [u, v] = ToQuadrant0(q, sx, sy);
  Pixels p = {{LONG(cx + sx), LONG(cy + sy)}};
  for (;;) {
    if (v < 0) {
      q = (q + 1) % 4;
      --turns;
      u = 0;
      v = r;
      continue;
    }
    const int move = NearestMove(u, v, r);
    if (move != 2) ++u;
    if (move != 0) --v;
    const auto [x, y] = FromQuadrant0(q, u, v);
    p.insert({LONG(cx + x), LONG(cy + y)});
    if (turns == 0 && (u > e || v < f || (u == e && v == f))) break;
  }
  return p;
}

}  // namespace drawtest
