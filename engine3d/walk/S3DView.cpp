/*
 * Moves and turns the viewer, raising the matching change flag before the new values are stored
 * and leaving all as it was when there is nothing to change.
 */
#include "engine3d/walk/S3DView.h"

#include "engine3d/maths/RMatrix.h"
#include "engine3d/maths/RTrig.h"

#include <cstdint>

namespace {

// a + delta in [0, 360.0), as adding or taking away whole turns would leave it.
LONG TurnedAngle(LONG a, LONG delta) {
  // The sum is taken in 64 bits so that it cannot overflow. The remainder keeps the sign of the
  // sum: 10.0 - 30.0 gives -20.0, which becomes 340.0.
  std::int64_t r = (std::int64_t(a) + delta) % kFullTurn;
  if (r < 0) r += kFullTurn;
  return LONG(r);
}

}  // namespace

void S3DView::MoveRelative(LONG dx, LONG dy, LONG dz) {
  if (dx == 0 && dy == 0 && dz == 0) return;
  positionChanged = 1;
  RMatrix m;
  MatrixIdentity(m);
  MatrixRotateY(m, heading);
  const RPoint3 step{dx, dy, dz};
  RPoint3 moved;
  MatrixTransformPoints(m, &moved, &step, 1);
  x += moved.x;
  y += moved.y;
  z += moved.z;
}

void S3DView::SetPosition(const RPoint3& p) {
  if (p == GetPosition()) return;
  positionChanged = 1;
  x = p.x;
  y = p.y;
  z = p.z;
}

void S3DView::Turn(LONG dpitch, LONG dheading, LONG droll) {
  if (dpitch == 0 && dheading == 0 && droll == 0) return;
  orientationChanged = 1;
  pitch = TurnedAngle(pitch, dpitch);
  heading = TurnedAngle(heading, dheading);
  roll = TurnedAngle(roll, droll);
}
