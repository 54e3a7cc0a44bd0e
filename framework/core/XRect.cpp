/*
 * Works on edges alone: Normalize swaps inverted ones in place, and the other methods answer a new
 * rectangle made from the edges of both operands, with early exits for the empty cases.
 */
#include "framework/core/XRect.h"

#include <algorithm>
#include <utility>

void XRect::Normalize() {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
}

XRect XRect::Intersect(const XRect& b) const {
  const XRect r(std::max(left, b.left), std::max(top, b.top), std::min(right, b.right),
                std::min(bottom, b.bottom));
  // The strict comparisons let touching edges through: (0,0,10,10) and (10,0,20,10) give
  // (10,0,10,10).
  if (r.right < r.left || r.bottom < r.top) return kEmptyRect;
  return r;
}

XRect XRect::Union(const XRect& b) const {
  // Without this, kEmptyRect joined with (50,50,60,60) would stretch to the origin.
  if (IsEmpty()) return b;
  if (b.IsEmpty()) return *this;
  return {std::min(left, b.left), std::min(top, b.top), std::max(right, b.right),
          std::max(bottom, b.bottom)};
}

XRect XRect::SubtractRect(const XRect& s) const {
  const XRect& r = *this;
  const bool spansH = s.left <= r.left && r.right <= s.right;
  const bool spansV = s.top <= r.top && r.bottom <= s.bottom;
  if (spansH && spansV) return kEmptyRect;
  // Stays the whole rectangle when s spans neither direction, as when it overlaps one corner.
  XRect out = r;
  if (spansH) {
    if (r.top <= s.top && s.top <= r.bottom) {
      out.bottom = s.top;
    } else if (r.top <= s.bottom && s.bottom <= r.bottom) {
      out.top = s.bottom;
    }
  } else if (spansV) {
    if (r.left <= s.right && s.right <= r.right) {
      out.left = s.right;
    } else if (r.left <= s.left && s.left <= r.right) {
      out.right = s.left;
    }
  }
  return out;
}
