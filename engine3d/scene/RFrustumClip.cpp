#include "engine3d/scene/RFrustumClip.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/raster/RProjection.h"

#include <cstdint>

namespace {

enum class Plane { kRight, kLeft, kTop, kBottom, kNear };

// The signed distance inside the plane: not negative means inside (for the near plane, more
// than 0x1FFFF).
std::int64_t Inside(Plane plane, std::int64_t x, std::int64_t y, std::int64_t z) {
  switch (plane) {
    case Plane::kRight: return z - x;   // x <= z
    case Plane::kLeft: return z + x;    // x >= -z
    case Plane::kTop: return z - y;     // y <= z
    case Plane::kBottom: return z + y;  // y >= -z
    case Plane::kNear: return z - kNearDepth;
  }
  return 0;
}

bool IsInside(Plane plane, const RScreenVertex& v) { return Inside(plane, v.x, v.y, v.z) >= 0; }

LONG Lerp(LONG a, LONG b, std::int64_t da, std::int64_t span) {
  return span == 0 ? a : LowWord32(a + (std::int64_t(b) - a) * da / span);
}

bool Before(const RScreenVertex& a, const RScreenVertex& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

// The crossing of the edge from a to b with the plane, set exactly onto it. The edge is taken
// from the same end whichever way it runs, so that two polygons sharing it get the very same
// crossing and no crack opens between them.
RScreenVertex Crossing(Plane plane, const RScreenVertex& first, const RScreenVertex& second) {
  const bool swap = Before(second, first);
  const RScreenVertex& a = swap ? second : first;
  const RScreenVertex& b = swap ? first : second;
  const std::int64_t da = Inside(plane, a.x, a.y, a.z), db = Inside(plane, b.x, b.y, b.z);
  const std::int64_t span = da - db;
  RScreenVertex c;
  c.x = Lerp(a.x, b.x, da, span);
  c.y = Lerp(a.y, b.y, da, span);
  c.z = Lerp(a.z, b.z, da, span);
  c.u = Lerp(a.u, b.u, da, span);
  c.v = Lerp(a.v, b.v, da, span);
  c.spare = Lerp(a.spare, b.spare, da, span);
  c.w = 0;
  switch (plane) {
    case Plane::kRight: c.x = c.z; break;
    case Plane::kLeft: c.x = -c.z; break;
    case Plane::kTop: c.y = c.z; break;
    case Plane::kBottom: c.y = -c.z; break;
    case Plane::kNear: c.z = kNearDepth; break;
  }
  return c;
}

// One Sutherland-Hodgman pass; -1 when the output would not fit.
int ClipPass(Plane plane, const RScreenVertex* in, int n, RScreenVertex* out) {
  int m = 0;
  auto add = [&](const RScreenVertex& v) {
    if (m == kMaxClippedVertices) return false;
    out[m++] = v;
    return true;
  };
  const RScreenVertex* prev = &in[n - 1];
  bool prevInside = IsInside(plane, *prev);
  for (int i = 0; i < n; ++i) {
    const RScreenVertex& cur = in[i];
    const bool curInside = IsInside(plane, cur);
    if (curInside != prevInside && !add(Crossing(plane, *prev, cur))) return -1;
    if (curInside && !add(cur)) return -1;
    prev = &cur;
    prevInside = curInside;
  }
  return m;
}

}  // namespace

int ClipPolygonToFrustum(const RScreenVertex* in, int count, RScreenVertex* out) {
  if (count < 3 || count > kMaxClippedVertices) return 0;
  RScreenVertex scratch[kMaxClippedVertices];
  // The five passes write to out and the scratch array by turns, so the last lands in out.
  const Plane planes[5] = {Plane::kRight, Plane::kLeft, Plane::kTop, Plane::kBottom, Plane::kNear};
  const RScreenVertex* from = in;
  int n = count;
  for (int pass = 0; pass < 5; ++pass) {
    RScreenVertex* to = pass % 2 == 0 ? out : scratch;
    n = ClipPass(planes[pass], from, n, to);
    if (n < 3) return 0;
    from = to;
  }
  return n;
}

bool ClipSegmentToFrustum(RPoint3& a, RPoint3& b) {
  const Plane planes[4] = {Plane::kRight, Plane::kLeft, Plane::kBottom, Plane::kTop};
  for (Plane plane : planes) {
    const std::int64_t da = Inside(plane, a.x, a.y, a.z), db = Inside(plane, b.x, b.y, b.z);
    if (da < 0 && db < 0) return false;
    if (da >= 0 && db >= 0) continue;
    RScreenVertex va, vb;
    va.x = a.x, va.y = a.y, va.z = a.z;
    vb.x = b.x, vb.y = b.y, vb.z = b.z;
    const RScreenVertex c = Crossing(plane, va, vb);
    RPoint3& moved = da < 0 ? a : b;
    moved = {c.x, c.y, c.z};
  }
  return true;
}
