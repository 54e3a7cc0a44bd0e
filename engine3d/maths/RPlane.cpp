/*
 * Builds unit-normal planes, either from three points through TriangleNormal and DotProduct or
 * from a whole polygon with sums kept in doubles.
 */
#include "engine3d/maths/RPlane.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RVector.h"

#include <cmath>

void PlaneFromPoints(RPlane& plane, const RPoint3& p0, const RPoint3& p1, const RPoint3& p2) {
  RPoint3 n;
  TriangleNormal(n, p0, p1, p2);
  plane = {n.x, n.y, n.z, -DotProduct(n, p0)};
}

void PlaneFromPolygon(RPlane& plane, const RPoint3* points, int count) {
  if (count < 1) {
    plane = {};
    return;
  }
  double nx = 0, ny = 0, nz = 0;
  for (int i = 0; i < count; ++i) {
    const RPoint3& p = points[i];
    // The modulus joins the last point back to the first; a single point pairs with itself and
    // adds nothing.
    const RPoint3& q = points[(i + 1) % count];
    const double px = FixedToDouble(p.x), py = FixedToDouble(p.y), pz = FixedToDouble(p.z);
    const double qx = FixedToDouble(q.x), qy = FixedToDouble(q.y), qz = FixedToDouble(q.z);
    nx += (py - qy) * (pz + qz);
    ny += (pz - qz) * (px + qx);
    nz += (px - qx) * (py + qy);
  }
  // The square (0,0,5), (2,0,5), (2,2,5), (0,2,5) sums to (0, 0, 8), giving the normal (0, 0, 1)
  // and d = -5.
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length > 0) {
    nx /= length, ny /= length, nz /= length;
  }
  const RPoint3& last = points[count - 1];
  const double d = -(nx * FixedToDouble(last.x) + ny * FixedToDouble(last.y) +
                     nz * FixedToDouble(last.z));
  plane = {FixedFromDouble(nx), FixedFromDouble(ny), FixedFromDouble(nz), FixedFromDouble(d)};
}
