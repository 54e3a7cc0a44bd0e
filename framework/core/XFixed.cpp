/*
 * Converts ratios and doubles to signed fixed point with 16 fraction bits, and rounds back to
 * whole numbers.
 */
#include "framework/core/XFixed.h"

#include <cmath>
#include <cstdint>

void XFixed::SetRatio(LONG a, LONG b) {
  constexpr LONG kPlusMax = 0x7FFF0000;
  constexpr LONG kMinusMax = static_cast<LONG>(0x80010000u);
  if (b == 0) {
    v_ = a >= 0 ? kPlusMax : kMinusMax;
    return;
  }
  if (b == 1) {
    SetInt(a);
    return;
  }
  // For operands within 16 bits this is the same quotient as (a << 32) / (b << 16); taking
  // the whole operands avoids dividing by a cut divisor whose low 16 bits are 0.
  const std::int64_t q = (static_cast<std::int64_t>(a) * 65536) / b;
  // Too large a result is held at a whole 32767 or -32767: 100000 / 2 gives 32767.0, while 1 / 3
  // gives 21845 raw.
  if (q > INT32_MAX) {
    v_ = kPlusMax;
  } else if (q < -static_cast<std::int64_t>(INT32_MAX)) {
    v_ = kMinusMax;
  } else {
    v_ = static_cast<LONG>(q);
  }
}

void XFixed::SetRatio16(SHORT a, SHORT b) {
  if (b == 0) {
    v_ = a >= 0 ? 0x7FFFFFFF : static_cast<LONG>(0x80000000u);
    return;
  }
  const std::int64_t q = (static_cast<std::int64_t>(a) * 65536) / b;  // -32768 / -1 wraps
  v_ = static_cast<LONG>(static_cast<DWORD>(static_cast<std::uint64_t>(q)));
}

void XFixed::SetDouble(double x) {
  const double m = std::fabs(x);
  if (!std::isfinite(m)) {
    v_ = 0;
    return;
  }
  const double whole = std::floor(m);
  // Reduced before the cast, since converting an out-of-range double is undefined; 65537.5 becomes
  // 1.5.
  const DWORD ip = static_cast<DWORD>(std::fmod(whole, 65536.0)) & 0xFFFF;
  const DWORD frac = static_cast<DWORD>((m - whole) * 65536.0) & 0xFFFF;
  DWORD u = (ip << 16) + frac;
  // Negating the finished magnitude cuts fractions toward zero on both sides.
  if (x < 0) u = 0u - u;
  v_ = static_cast<LONG>(u);
}

SHORT XFixed::Round() const {
  const DWORD mag = v_ < 0 ? 0u - DWORD(v_) : DWORD(v_);
  DWORD ip = mag >> 16;
  // Works on the magnitude, so halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if ((mag & 0xFFFF) >= 0x8000) ++ip;
  const LONG r = static_cast<LONG>(ip & 0xFFFF);
  return static_cast<SHORT>(v_ < 0 ? -r : r);
}
