// The 16.16 arithmetic of the 3-D engine. Values are raw signed 32-bit words (v stands for
// v / 65536, as XFixed holds them); products of two such values are formed in 64 bits. Two
// roundings are used and they are not interchangeable: every operation of the engine says which
// one it takes, and the pictures the renderer draws depend on it.
#pragma once
#include "platform/base/WinTypes.h"

#include <cmath>
#include <cstdint>
#include <limits>

inline constexpr LONG kFixed1 = 0x10000;

// 1.0, 2.0... as raw 16.16 words.
constexpr LONG FixedFromInt(LONG n) { return static_cast<LONG>(static_cast<DWORD>(n) << 16); }

// The low 32 bits of a 64-bit value, as the engine keeps every result.
constexpr LONG LowWord32(std::int64_t v) {
  return static_cast<LONG>(static_cast<DWORD>(static_cast<std::uint64_t>(v)));
}

// (a * b + 0x8000) >> 16, the shift arithmetic on the 64-bit sum.
constexpr LONG RoundedProduct(LONG a, LONG b) {
  return LowWord32((std::int64_t(a) * b + 0x8000) >> 16);
}

// (a1 * b1 + a2 * b2 + a3 * b3) >> 16: the three products summed in 64 bits and shifted once,
// without a rounding term.
constexpr LONG TruncatedSumOfProducts(LONG a1, LONG b1, LONG a2, LONG b2, LONG a3, LONG b3) {
  return LowWord32((std::int64_t(a1) * b1 + std::int64_t(a2) * b2 + std::int64_t(a3) * b3) >> 16);
}

// A floating-point value as a raw word, truncated toward zero; values beyond the 32-bit range
// saturate and not-a-number gives 0.
inline LONG TruncateToLong(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<LONG>::max();
  if (v <= -2147483648.0) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(v);
}

// A value in units (1.0 = one unit) as 16.16, truncated toward zero.
inline LONG FixedFromDouble(double units) { return TruncateToLong(units * 65536.0); }
inline double FixedToDouble(LONG v) { return v / 65536.0; }
