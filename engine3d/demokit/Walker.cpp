/*
 * Moves and turns a viewer by the held keys once a step, then clamps its position to a square
 * inside the walls.
 */
#include "engine3d/demokit/Walker.h"

#include "engine3d/demokit/TestScene.h"

#include <algorithm>

namespace e3ddemo {

Walker::Walker(const S3DView& start) : view_(start) {
  keys_.minSpeed = kMinSpeed;
  keys_.maxSpeed = kMaxSpeed;
}

bool Walker::Step() {
  if (keys_.HasBindings()) ++steps_;
  keys_.Move(view_);
  keys_.Turn(view_);
  // In 16.16, 200 - 15 gives 185.0 on either side of the centre.
  constexpr LONG limit = (kRoomHalf - kWallMargin) << 16;
  view_.x = std::clamp(view_.x, -limit, limit);
  view_.z = std::clamp(view_.z, -limit, limit);
  const bool changed = view_.positionChanged != 0 || view_.orientationChanged != 0;
  view_.positionChanged = view_.orientationChanged = 0;
  return changed;
}

}  // namespace e3ddemo
