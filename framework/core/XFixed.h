// Signed 16.16 fixed-point number: one 32-bit value v standing for v / 65536. Positions,
// scales, speeds and angles in degrees are held in it. Arithmetic wraps like the 32-bit value.
#pragma once
#include "platform/base/WinTypes.h"

#include <compare>

class XFixed {
 public:
  static constexpr LONG kOneValue = 0x10000;

  constexpr XFixed() = default;
  static constexpr XFixed FromRaw(LONG v) { XFixed f; f.v_ = v; return f; }
  static constexpr XFixed FromInt(LONG n) { XFixed f; f.SetInt(n); return f; }
  static XFixed FromRatio(LONG a, LONG b) { XFixed f; f.SetRatio(a, b); return f; }
  static XFixed FromDouble(double x) { XFixed f; f.SetDouble(x); return f; }

  constexpr LONG Raw() const { return v_; }
  constexpr void SetRaw(LONG v) { v_ = v; }

  // v = n * 65536; bits above the 32 wrap.
  constexpr void SetInt(LONG n) { v_ = static_cast<LONG>(static_cast<DWORD>(n) << 16); }
  // a / b. b = 0 saturates to +32767.0 (a >= 0) or -32767.0; a quotient beyond the 32-bit
  // range saturates the same way.
  void SetRatio(LONG a, LONG b);
  // a / b on 16-bit operands; b = 0 gives 0x7FFFFFFF (a >= 0) or 0x80000000.
  void SetRatio16(SHORT a, SHORT b);
  // Integer part (to 16 bits) and fraction of |x|, truncated, with the sign put back.
  void SetDouble(double x);

  // Nearest integer, halves away from zero, as 16 bits.
  SHORT Round() const;
  // Floor: v shifted right 16 with the sign kept.
  constexpr LONG ToInt() const { return v_ >> 16; }
  double ToDouble() const { return v_ / 65536.0; }

  static constexpr XFixed Add(XFixed a, XFixed b) { return FromRaw(Wrap(DWORD(a.v_) + DWORD(b.v_))); }
  static constexpr XFixed Subtract(XFixed a, XFixed b) { return FromRaw(Wrap(DWORD(a.v_) - DWORD(b.v_))); }
  constexpr XFixed Negate() const { return FromRaw(Wrap(0u - DWORD(v_))); }
  // (n * 65536) + f and (n * 65536) - f with n taken as 16 bits.
  static constexpr XFixed AddInt(LONG n, XFixed f) {
    return FromRaw(Wrap((DWORD(static_cast<SHORT>(n)) << 16) + DWORD(f.v_)));
  }
  static constexpr XFixed SubtractFromInt(LONG n, XFixed f) {
    return FromRaw(Wrap((DWORD(static_cast<SHORT>(n)) << 16) - DWORD(f.v_)));
  }
  // 64-bit product plus 0x8000, shifted right 16, low 32 bits kept (halves round up).
  static constexpr XFixed Multiply(XFixed a, XFixed b) {
    const long long p = static_cast<long long>(a.v_) * b.v_ + 0x8000;
    return FromRaw(Wrap(static_cast<DWORD>(static_cast<unsigned long long>(p >> 16))));
  }
  constexpr void MultiplyBy(XFixed b) { *this = Multiply(*this, b); }
  // v * n with n taken as 16 bits, 32-bit result.
  constexpr XFixed MultiplyInt(LONG n) const {
    return FromRaw(Wrap(DWORD(v_) * DWORD(static_cast<LONG>(static_cast<SHORT>(n)))));
  }

  constexpr XFixed operator+(XFixed o) const { return Add(*this, o); }
  constexpr XFixed operator-(XFixed o) const { return Subtract(*this, o); }
  constexpr XFixed operator-() const { return Negate(); }
  constexpr XFixed operator*(XFixed o) const { return Multiply(*this, o); }
  constexpr XFixed& operator+=(XFixed o) { return *this = Add(*this, o); }
  constexpr XFixed& operator-=(XFixed o) { return *this = Subtract(*this, o); }
  constexpr XFixed& operator*=(XFixed o) { MultiplyBy(o); return *this; }
  friend constexpr auto operator<=>(const XFixed&, const XFixed&) = default;

 private:
  static constexpr LONG Wrap(DWORD u) { return static_cast<LONG>(u); }
  LONG v_ = 0;
};

inline constexpr XFixed kFixedOne = XFixed::FromRaw(XFixed::kOneValue);
