#include "engine3d/maths/CubicSplineCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr LONG F(double v) { return LONG(v * 65536.0); }
RPoint3 P(double x, double y, double z) { return {F(x), F(y), F(z)}; }

const CubicSplineCurve kCurve;

TEST(Spline, FourControlPointsAndTenASegmentGive31Points) {
  const RPoint3 c[] = {P(0, 0, 0), P(1, 2, 0), P(3, 3, 1), P(5, 1, 2)};
  const std::vector<RPoint3> pts = kCurve.Generate(c, 4, 10);
  ASSERT_EQ(pts.size(), 31u);
  EXPECT_EQ(pts.front(), c[0]);
  EXPECT_EQ(pts.back(), c[3]);
  EXPECT_EQ(pts[10], c[1]) << "every segment starts on its control point";
  EXPECT_EQ(pts[20], c[2]);
}

TEST(Spline, TheOpenCurveFollowsTheCatmullRomPolynomial) {
  const RPoint3 c[] = {P(0, 0, 0), P(1, 2, 0), P(3, 3, 1), P(5, 1, 2)};
  RPoint3 out[7];
  ASSERT_EQ(kCurve.Evaluate(out, 7, c, 4, 2), 7);
  // The middle of segment 1 (control points 1 to 2, guards 0 and 3): 0.5 A/8 + 0.5 B/4 +
  // 0.5 C/2 + D for x.
  const double p0 = 0, p1 = 1, p2 = 3, p3 = 5;
  const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * p0 - 5 * p1 + 4 * p2 - p3, cc = p2 - p0;
  const double x = 0.5 * a / 8 + 0.5 * b / 4 + 0.5 * cc / 2 + p1;
  EXPECT_LE(std::abs(out[3].x - F(x)), 1);
}

TEST(Spline, AClosedCurvePassesItsSeamSmoothly) {
  // A square whose last point repeats the first within 511 raw units.
  const RPoint3 c[] = {P(0, 0, 0), P(4, 0, 0), P(4, 4, 0), P(0, 4, 0), {300, -200, 511}};
  ASSERT_TRUE(CubicSplineCurve::IsClosed(c, 5));
  const std::vector<RPoint3> pts = kCurve.Generate(c, 5, 8);
  ASSERT_EQ(pts.size(), 33u);
  // Across the seam the curve keeps its direction: the points just before the end and just
  // after the start mirror each other about the seam (the square is symmetric about y = x).
  const RPoint3 before = pts[31], after = pts[1];
  EXPECT_NEAR(before.x, after.y, 600);
  EXPECT_NEAR(before.y, after.x, 600);
  EXPECT_GT(after.y, F(-1)) << "no corner: the curve does not overshoot";
  EXPECT_LT(after.y, 0) << "the guard across the seam pulls the start toward the last side";

  const RPoint3 open[] = {P(0, 0, 0), P(4, 0, 0), P(4, 4, 0), P(0, 4, 0), P(0, 0.5, 0)};
  EXPECT_FALSE(CubicSplineCurve::IsClosed(open, 5));
  // Open, the doubled end point makes the curve leave along its first side.
  const std::vector<RPoint3> openPts = kCurve.Generate(open, 5, 8);
  EXPECT_GT(openPts[1].x, 0);
  EXPECT_GT(openPts[1].y, after.y) << "no pull from across the seam";
}

TEST(Spline, ASmallerCapacitySpreadsFewerPointsOverTheWholeCurve) {
  const RPoint3 c[] = {P(0, 0, 0), P(1, 2, 0), P(3, 3, 1), P(5, 1, 2)};
  RPoint3 out[31];
  out[4] = P(99, 99, 99);
  ASSERT_EQ(kCurve.Evaluate(out, 4, c, 4, 10), 4);
  EXPECT_EQ(out[0], c[0]);
  EXPECT_EQ(out[1], c[1]);
  EXPECT_EQ(out[2], c[2]);
  EXPECT_EQ(out[3], c[3]);
  EXPECT_EQ(out[4], P(99, 99, 99)) << "nothing past the capacity";
}

struct CountCase {
  int n, k, capacity, count;
};

TEST(Spline, FewControlPointsOrNoStepsGiveNoPoints) {
  const RPoint3 c[] = {P(0, 0, 0), P(1, 0, 0), P(2, 1, 0)};
  const CountCase cases[] = {
      {2, 1, 10, 2},   // the two end points
      {2, 5, 10, 0},   // two points cannot make more than two
      {2, 5, 2, 2},
      {1, 5, 10, 0},   // one control point: nothing, and nothing read before the array
      {0, 5, 10, 0},
      {-3, 5, 10, 0},
      {3, 0, 10, 0},   // no steps
      {3, -2, 10, 0},
      {3, 4, 0, 0},    // no room
  };
  for (const CountCase& t : cases) {
    RPoint3 out[10];
    EXPECT_EQ(kCurve.Evaluate(out, t.capacity, c, t.n, t.k), t.count) << t.n << "/" << t.k;
    const std::vector<RPoint3> made = kCurve.Generate(c, t.n, t.k);
    if (t.capacity >= 10) {
      EXPECT_EQ(int(made.size()), t.count) << t.n << "/" << t.k;
      EXPECT_EQ(made.capacity() == 0, t.count == 0) << "nothing allocated for no points";
    }
  }
  RPoint3 two[2];
  ASSERT_EQ(kCurve.Evaluate(two, 2, c, 2, 1), 2);
  EXPECT_EQ(two[0], c[0]);
  EXPECT_EQ(two[1], c[1]);
}

TEST(Spline, LongCurvesGiveTheSamePointsAsShortOnes) {
  // 60 control points need more guard room than the shared array has; each segment still
  // depends only on its four neighbours, so the first segments match those of a short curve
  // over the same first points.
  std::vector<RPoint3> c;
  for (int i = 0; i < 60; ++i) c.push_back(P(i, std::sin(i * 0.3) * 4, (i % 7) * 0.5));
  std::vector<RPoint3> longCurve = kCurve.Generate(c.data(), 60, 4);
  ASSERT_EQ(longCurve.size(), 237u);
  EXPECT_EQ(longCurve.back(), c.back());
  std::vector<RPoint3> shortCurve = kCurve.Generate(c.data(), 10, 4);
  for (int i = 1; i < 32; ++i) {  // segments 0 to 7 (8 needs the guard past point 9)
    EXPECT_LE(std::abs(longCurve[std::size_t(i)].x - shortCurve[std::size_t(i)].x), 1) << i;
    EXPECT_LE(std::abs(longCurve[std::size_t(i)].y - shortCurve[std::size_t(i)].y), 1) << i;
  }
}

}  // namespace
