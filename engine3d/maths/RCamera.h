// The camera of a scene: where the eye is, what it looks at, which way is up, its roll and its
// view angle, and the view matrix built from them that takes world points into camera space
// (x to the right, y up, z the depth along the line of sight, scaled for the projection).
#pragma once
#include "engine3d/maths/RMatrix.h"
#include "engine3d/maths/RPoint.h"
#include "platform/base/WinTypes.h"

inline constexpr int kMinViewAngle = 20;
inline constexpr int kMaxViewAngle = 120;

struct RCamera {
  RPoint3 eye;
  RPoint3 target;
  RPoint3 upPoint;  // a point: the up direction is upPoint - eye
  LONG roll = 0;    // 16.16 degrees
  int viewAngle = 0;  // whole degrees, kept within 20..120 by Update
  int viewWidth = 0;  // pixels
  int viewHeight = 0;
  RMatrix view;
  LONG xScale = 0;   // 16.16
  LONG yScale = 0;   // 16.16
  LONG tangent = 0;  // 16.16: tan(view angle / 2)

  // Stores the values and rebuilds the view matrix.
  void Set(const RPoint3& eyePoint, const RPoint3& targetPoint, const RPoint3& up, LONG rollAngle,
           int width, int height, int angle);
  // Rebuilds the view matrix from the stored values; the view angle spans the smaller of the
  // two view dimensions.
  void Update();
};
