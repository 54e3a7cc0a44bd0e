#include "engine3d/maths/CubicSplineCurve.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RScratchArray.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr LONG kSeamTolerance = 512;  // 1/128 unit
constexpr std::size_t kSharedGuardedPoints = 50;

// The cubic of one segment, per axis: 0.5 A t^3 + 0.5 B t^2 + 0.5 C t + D.
struct Segment {
  double a[3], b[3], c[3], d[3];
};

void Coordinates(const RPoint3& p, double out[3]) {
  out[0] = FixedToDouble(p.x);
  out[1] = FixedToDouble(p.y);
  out[2] = FixedToDouble(p.z);
}

Segment MakeSegment(const RPoint3* ext, int k) {
  double p0[3], p1[3], p2[3], p3[3];
  Coordinates(ext[k], p0);
  Coordinates(ext[k + 1], p1);
  Coordinates(ext[k + 2], p2);
  Coordinates(ext[k + 3], p3);
  Segment s;
  for (int i = 0; i < 3; ++i) {
    s.a[i] = -p0[i] + 3 * p1[i] - 3 * p2[i] + p3[i];
    s.b[i] = 2 * p0[i] - 5 * p1[i] + 4 * p2[i] - p3[i];
    s.c[i] = p2[i] - p0[i];
    s.d[i] = p1[i];
  }
  return s;
}

LONG EvaluateAxis(const Segment& s, int i, double t) {
  return FixedFromDouble(((0.5 * s.a[i] * t + 0.5 * s.b[i]) * t + 0.5 * s.c[i]) * t + s.d[i]);
}

// The control points with a guard point at each end: the neighbours across the seam of a
// closed curve, else the doubled end points.
void FillGuarded(RPoint3* ext, const RPoint3* control, int n) {
  std::copy(control, control + n, ext + 1);
  if (CubicSplineCurve::IsClosed(control, n)) {
    ext[0] = control[n - 2];
    ext[n + 1] = control[1];
  } else {
    ext[0] = control[0];
    ext[n + 1] = control[n - 1];
  }
}

}  // namespace

bool CubicSplineCurve::IsClosed(const RPoint3* control, int n) {
  const RPoint3& f = control[0];
  const RPoint3& l = control[n - 1];
  return std::llabs(std::int64_t(f.x) - l.x) < kSeamTolerance &&
         std::llabs(std::int64_t(f.y) - l.y) < kSeamTolerance &&
         std::llabs(std::int64_t(f.z) - l.z) < kSeamTolerance;
}

std::vector<RPoint3> CubicSplineCurve::Generate(const RPoint3* control, int n, int k) const {
  if (control == nullptr || n < 2 || k < 1) return {};
  const std::int64_t count = std::int64_t(k) * (n - 1) + 1;
  if (n < 3 && count >= 3) return {};
  std::vector<RPoint3> points(static_cast<std::size_t>(count));
  Evaluate(points.data(), int(points.size()), control, n, k);
  return points;
}

int CubicSplineCurve::Evaluate(RPoint3* output, int capacity, const RPoint3* control, int n,
                               int k) const {
  if (output == nullptr || control == nullptr || n < 2 || k < 1 || capacity < 1) return 0;
  const int count = int(std::min<std::int64_t>(std::int64_t(k) * (n - 1) + 1, capacity));
  if (n < 3 && count >= 3) return 0;
  RScratchArray<RPoint3, kSharedGuardedPoints> ext(std::size_t(n) + 2);
  FillGuarded(ext.data(), control, n);
  // The sample positions run evenly from 0 to n - 1. Each is computed afresh in double
  // precision rather than accumulated, so that the samples on segment ends are exactly the
  // control points.
  const double scale = count > 1 ? double(n - 1) / double(count - 1) : 0.0;
  int current = -1;
  Segment segment{};
  for (int i = 0; i < count; ++i) {
    const double s = i * scale;
    int seg = int(s);
    double t = s - seg;
    if (seg >= n - 1) {
      seg = n - 2;
      t = 1.0;
    }
    if (t == 1.0) {
      output[i] = ext[std::size_t(seg + 2)];  // the segment's end is its control point
      continue;
    }
    if (seg != current) {
      segment = MakeSegment(ext.data(), seg);
      current = seg;
    }
    output[i] = {EvaluateAxis(segment, 0, t), EvaluateAxis(segment, 1, t), EvaluateAxis(segment, 2, t)};
  }
  return count;
}
