// A first-person viewer in a 3-D place: its position, its three angles and the flags that tell
// the owner to rebuild the camera. The owner clears the flags once it has.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "platform/base/WinTypes.h"

struct S3DView {
  LONG x = 0, y = 0, z = 0;                // 16.16
  LONG pitch = 0, heading = 0, roll = 0;   // 16.16 degrees, kept in [0, 360.0) by Turn
  int positionChanged = 0;
  int orientationChanged = 0;

  // Walks by the vector in the view's horizontal frame: +z is forward along the heading, and
  // pitch and roll play no part. Nothing for a zero vector.
  void MoveRelative(LONG dx, LONG dy, LONG dz);
  // Moves to the point; the flag is set only when the position changes.
  void SetPosition(const RPoint3& p);
  RPoint3 GetPosition() const { return {x, y, z}; }
  // Adds the deltas to the angles, each brought back into [0, 360.0). Nothing for all zero.
  void Turn(LONG dpitch, LONG dheading, LONG droll);
};
