/*
 * Turns a camera's eye, target, up point, roll and view angle into the matrix that takes world
 * points into camera space. Set stores the values and hands over to Update, which writes the
 * basis, derives the translation from it, then applies the roll and the scale. That order matters:
 * the translation reads the unrolled basis columns, and the later steps change row 3 along with
 * the rest.
 */
#include "engine3d/maths/RCamera.h"

#include "engine3d/maths/RFixedMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
};

Vec Units(const RPoint3& p) { return {FixedToDouble(p.x), FixedToDouble(p.y), FixedToDouble(p.z)}; }
Vec Minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Divided by its length when that is above 0.0001; else as it was.
Vec NormalisedIfLong(const Vec& v) {
  const double length = std::sqrt(Dot(v, v));
  if (length <= 0.0001) return v;
  return {v.x / length, v.y / length, v.z / length};
}

void SetColumn(RMatrix& m, int column, const Vec& v) {
  m.m[0][column] = FixedFromDouble(v.x);
  m.m[1][column] = FixedFromDouble(v.y);
  m.m[2][column] = FixedFromDouble(v.z);
}

// The camera basis: r to the right, u up and f forward, as the columns of the view matrix.
void WriteBasis(RMatrix& m, const RCamera& c) {
  const Vec eye = Units(c.eye);
  const Vec f = NormalisedIfLong(Minus(Units(c.target), eye));
  Vec u = Minus(Units(c.upPoint), eye);
  const double along = Dot(u, f);
  // Taking out the part along f makes u perpendicular to the line of sight, so upPoint need not be
  // exact. It must not lie on that line, though, or u and r shrink to almost nothing.
  u = NormalisedIfLong({u.x - f.x * along, u.y - f.y * along, u.z - f.z * along});
  const Vec r{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
  MatrixIdentity(m);
  SetColumn(m, 0, r);
  SetColumn(m, 1, u);
  SetColumn(m, 2, f);
  // The columns were written directly, so the flag must be cleared here; otherwise the next matrix
  // operation would take its identity shortcut and overwrite them.
  m.identity = 0;
}

// Row 3: minus the eye along each column, each term a rounded product.
void WriteEyeTranslation(RMatrix& m, const RPoint3& eye) {
  for (int c = 0; c < 3; ++c) {
    // With f = (0, 0, 1) and the eye at z = -5, the z entry becomes +5, which puts the eye at the
    // origin.
    m.m[3][c] = -(RoundedProduct(eye.x, m.m[0][c]) + RoundedProduct(eye.y, m.m[1][c]) +
                  RoundedProduct(eye.z, m.m[2][c]));
  }
}

}  // namespace

void RCamera::Set(const RPoint3& eyePoint, const RPoint3& targetPoint, const RPoint3& up,
                  LONG rollAngle, int width, int height, int angle) {
  eye = eyePoint;
  target = targetPoint;
  upPoint = up;
  roll = rollAngle;
  viewWidth = width;
  viewHeight = height;
  viewAngle = angle;
  Update();
}

void RCamera::Update() {
  WriteBasis(view, *this);
  WriteEyeTranslation(view, eye);
  MatrixRotateZ(view, -roll);
  // Clamped before the tangent is taken: half the angle stays within 10 to 60 degrees, well short
  // of the pole at 90.
  viewAngle = std::clamp(viewAngle, kMinViewAngle, kMaxViewAngle);
  xScale = yScale = kFixed1;
  if (viewHeight < viewWidth && viewWidth > 0) {
    // A view of 640 by 480 gives 480 * 65536 / 640 = 49152, or 0.75, while yScale stays 1.
    xScale = LONG(std::int64_t(viewHeight) * 65536 / viewWidth);
  } else if (viewHeight > viewWidth && viewHeight > 0) {
    yScale = LONG(std::int64_t(viewWidth) * 65536 / viewHeight);
  }
  tangent = FixedFromDouble(std::tan(viewAngle * std::numbers::pi / 360.0));
  // Scaling the depth by the tangent places the view's edges at |x| = z and |y| = z.
  MatrixScale(view, xScale, yScale, tangent);
}
