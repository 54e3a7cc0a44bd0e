/*
 * Works out products, lengths, distances, boxes and normals of 16.16 points. Products stay in
 * fixed point, while lengths and normals go through doubles, where the squares of large words
 * cannot overflow. Nothing is kept between calls.
 */
#include "engine3d/maths/RVector.h"

#include "engine3d/maths/RFixedMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Each minimum starts at the high value and each maximum at the low one, so the first point inside
// that range replaces both.
constexpr LONG kBoundsLow = 0x3FFF8000;                   // 16383.5
constexpr LONG kBoundsHigh = static_cast<LONG>(0xC0008000u);  // -16383.5
constexpr double kDegenerateLength = 0.0001;

// Two LONGs can differ by up to 2^32 - 1, so the subtraction needs 64 bits and the result an
// unsigned word.
DWORD AbsDifference(LONG a, LONG b) {
  const std::int64_t d = std::int64_t(a) - b;
  return DWORD(d < 0 ? -d : d);
}

}  // namespace

LONG DotProduct(const RPoint3& a, const RPoint3& b) {
  return TruncatedSumOfProducts(a.x, b.x, a.y, b.y, a.z, b.z);
}

void CrossProduct(RPoint3& out, const RPoint3& a, const RPoint3& b) {
  // Built apart from out, which may be one of the operands.
  const RPoint3 r{RoundedProduct(a.y, b.z) - RoundedProduct(a.z, b.y),
                  RoundedProduct(a.z, b.x) - RoundedProduct(a.x, b.z),
                  RoundedProduct(a.x, b.y) - RoundedProduct(a.y, b.x)};
  out = r;
}

LONG VectorLength(LONG x, LONG y, LONG z) {
  const double dx = x, dy = y, dz = z;
  return TruncateToLong(std::sqrt(dx * dx + dy * dy + dz * dz));
}

LONG NormalizeVector(RPoint3& v) {
  const LONG length = VectorLength(v.x, v.y, v.z);
  // A length of 6 raw units (0.00009) is left alone and 7 (0.00011) is normalised, so zero never
  // reaches the division.
  if (FixedToDouble(length) > kDegenerateLength) {
    const double l = length;
    v.x = TruncateToLong(v.x * 65536.0 / l);
    v.y = TruncateToLong(v.y * 65536.0 / l);
    v.z = TruncateToLong(v.z * 65536.0 / l);
  }
  return length;
}

LONG ApproxDistance(const RPoint3& a, const RPoint3& b) {
  DWORD d[3] = {AbsDifference(a.x, b.x), AbsDifference(a.y, b.y), AbsDifference(a.z, b.z)};
  std::sort(d, d + 3, [](DWORD l, DWORD r) { return l > r; });
  // Five times the difference can pass 32 bits. Differences of 4, 3 and 0 give 4 + 0.9375 = 4.9375
  // for a true 5.
  const DWORD middle = DWORD((std::uint64_t(d[1]) * 5) / 16);
  return LONG(d[0] + middle + d[2] / 4);
}

void ComputeBounds(const RPoint3* points, int count, RPoint3& first, RPoint3& second) {
  LONG minX = kBoundsLow, minY = kBoundsLow, minZ = kBoundsLow;
  LONG maxX = kBoundsHigh, maxY = kBoundsHigh, maxZ = kBoundsHigh;
  for (int i = 0; i < count; ++i) {
    const RPoint3& p = points[i];
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  first = {minX, maxY, maxZ};
  second = {maxX, minY, minZ};
}

void TriangleNormal(RPoint3& out, const RPoint3& p0, const RPoint3& p1, const RPoint3& p2) {
  const double ax = FixedToDouble(p1.x) - FixedToDouble(p0.x);
  const double ay = FixedToDouble(p1.y) - FixedToDouble(p0.y);
  const double az = FixedToDouble(p1.z) - FixedToDouble(p0.z);
  const double bx = FixedToDouble(p2.x) - FixedToDouble(p0.x);
  const double by = FixedToDouble(p2.y) - FixedToDouble(p0.y);
  const double bz = FixedToDouble(p2.z) - FixedToDouble(p0.z);
  const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // This length is twice the triangle's area: legs of 0.005 at a right angle give 0.000025 and
  // count as degenerate.
  if (length > kDegenerateLength) {
    out = {FixedFromDouble(nx / length), FixedFromDouble(ny / length), FixedFromDouble(nz / length)};
  } else {
    out = {0, 0, 0};
  }
}
