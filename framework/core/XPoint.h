// Integer points and sizes in pixels. Every operation returns a new value.
#pragma once
#include "platform/base/WinTypes.h"

struct XPoint {
  LONG x = 0;
  LONG y = 0;

  constexpr XPoint() = default;
  constexpr XPoint(LONG px, LONG py) : x(px), y(py) {}
  constexpr explicit XPoint(const POINT& p) : x(p.x), y(p.y) {}

  constexpr XPoint operator-() const { return {-x, -y}; }
  constexpr XPoint operator+(const XPoint& o) const { return {x + o.x, y + o.y}; }
  constexpr XPoint operator-(const XPoint& o) const { return {x - o.x, y - o.y}; }
  constexpr XPoint Subtract(LONG px, LONG py) const { return {x - px, y - py}; }
  // Truncates toward zero; a divisor of 0 gives the zero point.
  constexpr XPoint operator/(LONG d) const { return d == 0 ? XPoint() : XPoint(x / d, y / d); }
  constexpr POINT ToPOINT() const { return POINT{x, y}; }

  friend constexpr bool operator==(const XPoint&, const XPoint&) = default;
};

struct XSize {
  LONG cx = 0;
  LONG cy = 0;

  constexpr XSize() = default;
  constexpr XSize(LONG w, LONG h) : cx(w), cy(h) {}
  constexpr explicit XSize(const SIZE& s) : cx(s.cx), cy(s.cy) {}

  constexpr XSize operator-() const { return {-cx, -cy}; }
  constexpr XSize operator+(const XSize& o) const { return {cx + o.cx, cy + o.cy}; }
  constexpr XSize operator*(LONG m) const { return {cx * m, cy * m}; }
  // Truncates toward zero; a divisor of 0 gives the zero size.
  constexpr XSize operator/(LONG d) const { return d == 0 ? XSize() : XSize(cx / d, cy / d); }
  constexpr SIZE ToSIZE() const { return SIZE{cx, cy}; }

  friend constexpr bool operator==(const XSize&, const XSize&) = default;
};

inline constexpr XPoint kZeroPoint{0, 0};
inline constexpr XSize kZeroSize{0, 0};
