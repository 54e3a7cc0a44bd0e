// Two small rectangle routines of the text boxes and the angles maze. Halves are taken by an
// arithmetic shift, so they round down.
#pragma once
#include "framework/core/XRect.h"

// (right - (right - left) / 2, bottom - (bottom - top) / 2): (3, 3) for (0, 0, 5, 5).
inline XPoint GetRectCenter(const XRect& r) {
  return XPoint(r.right - ((r.right - r.left) >> 1), r.bottom - ((r.bottom - r.top) >> 1));
}

// ((right - left) / 2, (bottom - top) / 2): (2, 2) for (0, 0, 5, 5).
inline XPoint GetRectHalfSize(const XRect& r) { return XPoint((r.right - r.left) >> 1, (r.bottom - r.top) >> 1); }
