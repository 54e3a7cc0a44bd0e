// The models' rounding of real numbers to whole pixels and units: the nearest integer, halves
// away from zero (2.5 gives 3, -2.5 gives -3), held at the 32-bit limits.
#pragma once
#include "platform/base/WinTypes.h"

#include <cmath>
#include <limits>

inline LONG RoundHalfAway(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::round(value);
  if (r >= double(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
  if (r <= double(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(r);
}
