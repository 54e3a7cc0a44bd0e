#include "engine3d/maths/RTrig.h"

#include "engine3d/maths/RFixedMath.h"

#include <array>
#include <cmath>

namespace {

// pi / 180 as the table was always made: in single precision.
constexpr float kDegreeFactor = 0.017453292f;

using CosineTable = std::array<LONG, 361>;

CosineTable MakeCosineTable() {
  CosineTable t{};
  for (int i = 0; i <= 360; ++i) {
    t[std::size_t(i)] = TruncateToLong(65536.0 * std::cos(i * double(kDegreeFactor)));
  }
  return t;
}

const CosineTable& Table() {
  static const CosineTable table = MakeCosineTable();
  return table;
}

// The whole degree of an angle brought into 0..359 (the fraction is taken apart).
int WholeDegree(LONG angle) {
  int i = angle >> 16;
  if (i < 0) {
    i += int(360u * ((359u - unsigned(i)) / 360u));
  } else if (i >= 360) {
    i %= 360;
  }
  return i;
}

LONG Interpolate(LONG from, LONG to, LONG fraction) {
  return from + RoundedProduct(to - from, fraction);
}

}  // namespace

LONG CosineTableEntry(int degrees) { return Table()[std::size_t(degrees)]; }

void SinCosDegrees(LONG angle, LONG* cosOut, LONG* sinOut) {
  const CosineTable& t = Table();
  const int i = WholeDegree(angle);
  const LONG f = angle & 0xFFFF;
  if (cosOut) *cosOut = Interpolate(t[std::size_t(i)], t[std::size_t(i + 1)], f);
  if (sinOut) {
    // sin x = cos(90 - x), interpolated toward the next degree.
    const int j = i > 90 ? i - 360 : i;
    const int next = j == 90 ? 359 : 89 - j;
    *sinOut = Interpolate(t[std::size_t(90 - j)], t[std::size_t(next)], f);
  }
}

LONG WrapAngle360(LONG angle) {
  if (angle >= kFullTurn) return LONG(DWORD(angle) % DWORD(kFullTurn));
  if (angle <= -kFullTurn) return -LONG((0u - DWORD(angle)) % DWORD(kFullTurn));
  return angle;
}
