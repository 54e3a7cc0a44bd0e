// Planes of the engine: a unit normal and d such that points on the plane have n . p + d = 0.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "platform/base/WinTypes.h"

struct RPlane {
  LONG nx = 0;
  LONG ny = 0;
  LONG nz = 0;
  LONG d = 0;
  friend constexpr bool operator==(const RPlane&, const RPlane&) = default;
};

// The plane through three points, its normal from TriangleNormal.
void PlaneFromPoints(RPlane& plane, const RPoint3& p0, const RPoint3& p1, const RPoint3& p2);
// The plane of a polygon by Newell's sums over its edges, d taken at its last vertex; fewer
// than one point gives an all-zero plane.
void PlaneFromPolygon(RPlane& plane, const RPoint3* points, int count);
