// Smooth polylines through a few 3-D control points: a Catmull-Rom curve through every control
// point, sampled evenly. A curve whose first and last control points (nearly) coincide is
// closed and passes its seam smoothly; an open curve doubles its end points.
#pragma once
#include "engine3d/maths/RPoint.h"

#include <vector>

class CubicSplineCurve {
 public:
  virtual ~CubicSplineCurve() = default;

  // k points per segment: k * (n - 1) + 1 points, the first the first control point and the
  // last the last one. None for fewer than 2 control points or k below 1.
  std::vector<RPoint3> Generate(const RPoint3* control, int n, int k) const;

  // Writes min(k * (n - 1) + 1, capacity) points spread evenly over the whole curve and
  // answers that count. 0 (nothing written) for fewer than 2 control points, k below 1, or
  // fewer than 3 control points asked for 3 or more points.
  int Evaluate(RPoint3* output, int capacity, const RPoint3* control, int n, int k) const;

  // Control points that lie within 511 raw units of each other on every axis close a curve.
  static bool IsClosed(const RPoint3* control, int n);
};
