// Integer rectangle (left, top, right, bottom; right and bottom exclusive) with the program's
// own rules for empty rectangles, on which damage regions and the pane tree rely:
// - a rectangle is empty when right <= left or bottom <= top;
// - Intersect keeps a result of zero width or height as computed and gives the shared empty
//   rectangle only when the result is inverted;
// - Union ignores an empty operand whatever its coordinates;
// - SubtractRect removes a band only when one rectangle can describe what is left.
#pragma once
#include "framework/core/XPoint.h"

struct XRect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;

  constexpr XRect() = default;
  constexpr XRect(LONG l, LONG t, LONG r, LONG b) : left(l), top(t), right(r), bottom(b) {}
  constexpr explicit XRect(const RECT& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
  constexpr XRect(const XPoint& topLeft, const XSize& size)
      : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}

  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  // Extents as they are, negative for a rectangle that is not normalised.
  constexpr XSize Size() const { return {right - left, bottom - top}; }
  constexpr XPoint TopLeft() const { return {left, top}; }
  constexpr XPoint BottomRight() const { return {right, bottom}; }
  constexpr bool Contains(const XPoint& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }

  constexpr XRect OffsetBy(const XPoint& p) const {
    return {left + p.x, top + p.y, right + p.x, bottom + p.y};
  }
  constexpr XRect OffsetByNegative(const XPoint& p) const {
    return {left - p.x, top - p.y, right - p.x, bottom - p.y};
  }
  void Normalize();

  XRect Intersect(const XRect& other) const;
  XRect Union(const XRect& other) const;
  // The part of this rectangle outside `other`, when one rectangle can say it.
  XRect SubtractRect(const XRect& other) const;

  constexpr RECT ToRECT() const { return RECT{left, top, right, bottom}; }
  friend constexpr bool operator==(const XRect&, const XRect&) = default;
};

inline constexpr XRect kEmptyRect{0, 0, 0, 0};
