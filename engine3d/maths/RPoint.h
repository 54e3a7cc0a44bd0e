// The engine's point records: 3-D points of three 16.16 words (the element of every vertex
// array) and 2-D points of two words whose unit the user chooses (texture coordinates, paths).
#pragma once
#include "platform/base/WinTypes.h"

struct RPoint3 {
  LONG x = 0;
  LONG y = 0;
  LONG z = 0;
  friend constexpr bool operator==(const RPoint3&, const RPoint3&) = default;
};

struct RPoint2 {
  LONG x = 0;
  LONG y = 0;
  friend constexpr bool operator==(const RPoint2&, const RPoint2&) = default;
};

static_assert(sizeof(RPoint3) == 12, "vertex arrays are 12 bytes a point");
