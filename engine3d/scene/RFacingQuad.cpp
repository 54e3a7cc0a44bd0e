/*
 * Builds an upright rectangle of constant depth: its centre follows the transformed corners, while
 * its size comes from model-space edges, so the mesh's own transform doesn't alter it.
 */
#include "engine3d/scene/RFacingQuad.h"

#include "engine3d/maths/RCamera.h"
#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RVector.h"

#include <cstdint>

namespace {

LONG Mean(LONG a, LONG b) { return LONG((std::int64_t(a) + b) / 2); }

}  // namespace

void BuildFacingQuad(const RPolygon& p, const RPoint3* model, const RScreenVertex* camera, const RCamera& view,
                     RScreenVertex* q) {
  const LONG hw = RoundedProduct(ApproxDistance(model[p.indices[0]], model[p.indices[3]]) / 2, view.xScale);
  const LONG hh = RoundedProduct(ApproxDistance(model[p.indices[0]], model[p.indices[1]]) / 2, view.yScale);
  const RScreenVertex& a = camera[p.indices[0]];
  const RScreenVertex& c = camera[p.indices[2]];
  const LONG cx = Mean(a.x, c.x), cy = Mean(a.y, c.y), cz = Mean(a.z, c.z);
  // Corners 0 and 1 go left, 2 and 3 right, matching the edges measured for width and height.
  const LONG xs[4] = {cx - hw, cx - hw, cx + hw, cx + hw};
  const LONG ys[4] = {cy + hh, cy - hh, cy - hh, cy + hh};
  for (int i = 0; i < 4; ++i) {
    // The copy keeps each corner's u, v and spare; position and w are replaced.
    q[i] = camera[p.indices[i]];
    q[i].x = xs[i];
    q[i].y = ys[i];
    q[i].z = cz;
    q[i].w = 0;
  }
}
