/*
 * Scales a 32-bit number by a ratio through a 64-bit product, dividing magnitudes and putting the
 * sign back last.
 */
#include "platform/base/WinMath.h"

#include <cstdint>
#include <limits>

LONG MulDiv(LONG number, LONG numerator, LONG denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = std::int64_t(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const std::uint64_t p = product < 0 ? std::uint64_t(-product) : std::uint64_t(product);
  const std::uint64_t d = denominator < 0 ? std::uint64_t(-std::int64_t(denominator)) : std::uint64_t(denominator);
  // Half the divisor rounds halves away from zero: -5 x 1 / 2 gives (5 + 1) / 2 = 3, returned as
  // -3.
  const std::uint64_t q = (p + d / 2) / d;
  // A negative result may be one larger in magnitude, since LONG reaches -2147483648.
  if (q > std::uint64_t(std::numeric_limits<LONG>::max()) + (negative ? 1u : 0u)) return -1;
  return negative ? LONG(-std::int64_t(q)) : LONG(q);
}
