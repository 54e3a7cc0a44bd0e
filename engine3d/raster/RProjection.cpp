/*
 * Turns camera-space geometry into screen coordinates, scaling by the half sizes in the current
 * raster registers, so a raster buffer has to be made current first. Points are expected to be
 * clamped into the view pyramid beforehand, which keeps z at 2.0 or more and x and y within it.
 * Vertices are projected in place and lose their camera-space values; the bounds calculation
 * leaves its points untouched. Products are formed in 64 bits, since two 16.16 values do not fit
 * in 32.
 */
#include "engine3d/raster/RProjection.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RVector.h"
#include "engine3d/raster/RRasterRegisters.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr LONG kDepthFar = 0x40020000;                        // 16386.0
// 32772 shifted up 32 bits: divided by a raw z of 0x20000 (2.0) it gives 0x40020000, equal to
// kDepthFar, so the near plane comes out as exactly 0.
constexpr std::uint64_t kDepthScale = std::uint64_t(0x8004) << 32;
constexpr std::int64_t kTextureScale = std::int64_t(1) << 23;
constexpr std::uint64_t kPerspectiveScale = std::uint64_t(1) << 45;
constexpr LONG kMaxShade = 63 << 16;

// A depth the divisions may use: callers keep z >= 2.0; anything else must not trap.
inline LONG DivisorDepth(LONG z) { return z > 0 ? z : 1; }

// With half = 160.0, x = 1.0 and z = 2.0 this gives 80.0 + 160.0 = 240.0; x = z lands on 320.0,
// one past the last column.
inline LONG ProjectX(LONG x, LONG z, LONG half) {
  return LowWord32(std::int64_t(half) * x / z + half);
}
inline LONG ProjectY(LONG y, LONG z, LONG half) {
  return LowWord32(half - std::int64_t(half) * y / z);
}

}  // namespace

int ClampToViewPyramid(RPoint3* points, int count) {
  LONG largestZ = static_cast<LONG>(0xC0008000u);  // -16383.5
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    RPoint3& p = points[i];
    largestZ = std::max(largestZ, p.z);
    const RPoint3 before = p;
    // z has to be raised first: x and y are clamped against the new z, and std::clamp needs -z <=
    // z.
    if (p.z < kNearDepth) p.z = kNearDepth;
    p.x = std::clamp(p.x, -p.z, p.z);
    p.y = std::clamp(p.y, -p.z, p.z);
    changed = changed || !(p == before);
  }
  if (largestZ < kNearDepth) return 0;
  return changed ? 1 : 2;
}

void ProjectVertices(RScreenVertex* vertices, int count, bool divideTexture, bool makeDepth) {
  const RRasterRegisters& r = CurrentRaster();
  const LONG hw = r.halfWidth, hh = r.halfHeight;
  for (int i = 0; i < count; ++i) {
    RScreenVertex& v = vertices[i];
    // Taken once, because v.z may be overwritten below while the divisions still need the camera
    // depth.
    const LONG z = DivisorDepth(v.z);
    v.x = ProjectX(v.x, z, hw);
    v.y = ProjectY(v.y, z, hh);
    if (divideTexture && (v.w & 0xFF) == 0) {
      v.u = LowWord32(std::int64_t(v.u) * kTextureScale / z);
      v.v = LowWord32(std::int64_t(v.v) * kTextureScale / z);
      v.w = DWORD(kPerspectiveScale / DWORD(z));
    }
    if (makeDepth) v.z = LowWord32(std::int64_t(kDepthFar) - std::int64_t(kDepthScale / DWORD(z)));
  }
}

void ProjectedBounds(XRect& out, const RPoint3* points, int count) {
  const RRasterRegisters& r = CurrentRaster();
  LONG minX = 32767, minY = 32767, maxX = -32767, maxY = -32767;
  for (int i = 0; i < count; ++i) {
    const LONG z = DivisorDepth(points[i].z);
    const LONG x = ProjectX(points[i].x, z, r.halfWidth) >> 16;
    const LONG y = ProjectY(points[i].y, z, r.halfHeight) >> 16;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // The maxima are widened only if the bounds span more than one column and row; at width 320 a
  // maxX of 319 becomes 320, and 320 stays.
  if (maxX > minX && maxY > minY) {
    if (maxX < r.width) ++maxX;
    if (maxY < r.height) ++maxY;
  }
  out = XRect(minX, minY, maxX, maxY);
}

LONG LightIntensity(const RPoint3& normal, const RPoint3& lightDirection, bool twoSided) {
  LONG d = DotProduct(normal, lightDirection);
  if (d < 0) d = twoSided ? -d : 0;
  // 0.5 plus an ambient of 0.25 gives 48.0; a sum of 1.0 would give 64.0 and is capped at 63.0.
  std::int64_t lit = std::int64_t(d) + CurrentRaster().ambient;
  if (lit < 0) lit = 0;
  return LONG(std::min<std::int64_t>(lit * 64, kMaxShade));
}

// Counts the doublings that bring the top set bit to bit 15: 200 needs 8, so the answer is 9. Bits
// above the low 16 are ignored, and the limit of 15 ends the loop for 0.
int SizeShift16(DWORD v) {
  WORD w = WORD(v);
  int doublings = 0;
  while ((w & 0x8000) == 0 && doublings < 15) {
    w = WORD(w << 1);
    ++doublings;
  }
  return 1 + doublings;
}
