/*
 * Checks the vector, plane, projection, polygon and camera functions against small cases worked
 * out by hand. F and P turn plain numbers into 16.16 words, and most results must match to the raw
 * unit; only the camera's get a tolerance. The raster registers are shared by the whole process,
 * so a test that sets them holds a RasterScope to put them back.
 */
#include "engine3d/maths/RCamera.h"
#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RPlane.h"
#include "engine3d/maths/RVector.h"
#include "engine3d/models/RConvexPolygon.h"
#include "engine3d/raster/RProjection.h"
#include "engine3d/raster/RRasterRegisters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The cast cuts toward zero, as the tested conversions do, so F(0.6) is 39321 and not 39322.
constexpr LONG F(double v) { return LONG(v * 65536.0); }

RPoint3 P(double x, double y, double z) { return {F(x), F(y), F(z)}; }

// Keeps the rasteriser registers of the process as a test found them.
class RasterScope {
 public:
  // Must be constructed before the test's first write to the registers, or the changed values
  // would be the ones restored.
  RasterScope() : saved_(CurrentRaster()) {}
  ~RasterScope() { CurrentRaster() = saved_; }

 private:
  RRasterRegisters saved_;
};

TEST(Vector, ProductsLengthsAndNormalising) {
  // 4 - 10 + 18 = 12.
  EXPECT_EQ(DotProduct(P(1, 2, 3), P(4, -5, 6)), F(12));
  RPoint3 c;
  CrossProduct(c, P(1, 0, 0), P(0, 1, 0));
  EXPECT_EQ(c, P(0, 0, 1));
  CrossProduct(c, c, P(1, 0, 0));  // the output may be an operand
  EXPECT_EQ(c, P(0, 1, 0));
  EXPECT_EQ(VectorLength(F(3), F(4), 0), F(5));

  RPoint3 v = P(0, 3, 4);
  EXPECT_EQ(NormalizeVector(v), F(5));
  EXPECT_EQ(v, P(0, 0.6, 0.8));
  RPoint3 tiny{3, 0, 0};  // 0.00005: too short to normalise
  // The length is answered even when the vector is left alone.
  EXPECT_EQ(NormalizeVector(tiny), 3);
  EXPECT_EQ(tiny, (RPoint3{3, 0, 0}));
}

TEST(Vector, ApproxDistanceWeighsTheSortedDifferences) {
  // 4 + 5/16 * 3 + 1/4 * 0.
  EXPECT_EQ(ApproxDistance(P(1, 1, 1), P(4, 5, 1)), F(4) + F(3) * 5 / 16);
  // The differences 2, 8, 4 sort to 8, 4, 2 and give 8 + 1.25 + 0.5 = 9.75; the true distance is
  // about 9.17.
  EXPECT_EQ(ApproxDistance(P(0, 0, 0), P(-2, 8, 4)), F(8) + F(4) * 5 / 16 + F(2) / 4);
  EXPECT_EQ(ApproxDistance(P(7, 7, 7), P(7, 7, 7)), 0);
}

TEST(Vector, BoundsStartFromTheirSentinels) {
  RPoint3 first, second;
  // With a count of 0 the loop never runs, so the null pointer is not read.
  ComputeBounds(nullptr, 0, first, second);
  EXPECT_EQ(first, (RPoint3{0x3FFF8000, LONG(0xC0008000u), LONG(0xC0008000u)}));
  EXPECT_EQ(second, (RPoint3{LONG(0xC0008000u), 0x3FFF8000, 0x3FFF8000}));
  const RPoint3 pts[] = {P(1, -2, 3), P(-4, 5, 0), P(2, 2, -6)};
  ComputeBounds(pts, 3, first, second);
  // A corner need not be an input point: -4 and 5 come from the second point, 3 from the first.
  EXPECT_EQ(first, P(-4, 5, 3));
  EXPECT_EQ(second, P(2, -2, -6));
}

TEST(Plane, NormalsAndPlanesOfTrianglesAndPolygons) {
  RPoint3 n;
  TriangleNormal(n, P(0, 0, 0), P(2, 0, 0), P(0, 2, 0));
  EXPECT_EQ(n, P(0, 0, 1));
  TriangleNormal(n, P(1, 1, 1), P(2, 2, 2), P(3, 3, 3));
  EXPECT_EQ(n, (RPoint3{0, 0, 0})) << "a degenerate triangle has no normal";

  RPlane plane;
  PlaneFromPoints(plane, P(0, 0, 5), P(2, 0, 5), P(0, 2, 5));
  EXPECT_EQ(plane, (RPlane{0, 0, F(1), F(-5)}));

  const RPoint3 square[] = {P(0, 0, 5), P(2, 0, 5), P(2, 2, 5), P(0, 2, 5)};
  // The same plane as from three points shows that both functions agree on which winding makes the
  // normal positive.
  PlaneFromPolygon(plane, square, 4);
  EXPECT_EQ(plane, (RPlane{0, 0, F(1), F(-5)}));
  // The plane still holds the square's values here, so the early return has to overwrite them.
  PlaneFromPolygon(plane, square, 0);
  EXPECT_EQ(plane, RPlane{});
}

TEST(Projection, ClampToViewPyramidReportsWhatItDid) {
  RPoint3 inside[] = {P(1, -1, 4), P(0, 0, 3)};
  EXPECT_EQ(ClampToViewPyramid(inside, 2), 2);

  RPoint3 wide[] = {P(1, 0, 4), P(9, -1, 5)};
  EXPECT_EQ(ClampToViewPyramid(wide, 2), 1);
  // x is limited to the point's own depth, 9 to 5, while y is already within it.
  EXPECT_EQ(wide[1], P(5, -1, 5));

  RPoint3 behind[] = {P(3, 0, 1), P(0, 0, -4)};
  EXPECT_EQ(ClampToViewPyramid(behind, 2), 0);
  // Depth is raised to 2 before x is limited to it; limiting x by the old depth of 1 would give 1.
  EXPECT_EQ(behind[0], P(2, 0, 2)) << "the points are clamped all the same";
  EXPECT_EQ(behind[1], P(0, 0, 2));
}

TEST(Projection, ProjectVerticesDividesOnceAndMakesDepth) {
  RasterScope scope;
  CurrentRaster().SetViewSize(200, 100);
  RScreenVertex v[2];
  v[0] = {F(2), F(1), F(2), F(1), F(0.5), 0, 0, 0};
  v[1] = {0, 0, F(4), F(1), F(1), 0x100, 0, 0};  // low byte 0: divided
  ProjectVertices(v, 2, true, true);
  EXPECT_EQ(v[0].x, F(100 + 100));  // 100 * 2 / 2 from the centre
  // y is subtracted from the centre, 50 - 50 * 1 / 2 = 25, so up in space is up on the screen.
  EXPECT_EQ(v[0].y, F(50 - 25));
  EXPECT_EQ(v[0].u, 1 << 22);  // 1.0 * 2^23 / 2.0
  EXPECT_EQ(v[0].v, 1 << 21);
  EXPECT_EQ(v[0].w, DWORD((std::uint64_t(1) << 45) / DWORD(F(2))));
  EXPECT_EQ(v[0].z, 0) << "the near plane has depth 0";
  // The subtracted quotient is 16386.0 at z = 2, which leaves 0, and half of that at z = 4, which
  // leaves 8193.0.
  EXPECT_EQ(v[1].z, F(16386) - LONG((std::uint64_t(0x8004) << 32) / DWORD(F(4))));

  RScreenVertex marked{F(1), 0, F(2), F(3), F(3), 0x1F5, 0, 0};  // low byte set: already divided
  ProjectVertices(&marked, 1, true, false);
  EXPECT_EQ(marked.u, F(3));
  EXPECT_EQ(marked.w, 0x1F5u);
  EXPECT_EQ(marked.z, F(2)) << "no depth asked for";
}

TEST(Projection, ProjectedBoundsGrowByOnePixelInsideTheRaster) {
  RasterScope scope;
  CurrentRaster().SetViewSize(200, 100);
  const RPoint3 pts[] = {P(-1, 1, 2), P(1, -1, 2)};
  XRect r;
  ProjectedBounds(r, pts, 2);
  // The points land on (50, 25) and (150, 75); only the right and bottom edges grow by one.
  EXPECT_EQ(r, XRect(50, 25, 151, 76));
  const RPoint3 edge[] = {P(-2, 2, 2), P(2, -2, 2)};
  ProjectedBounds(r, edge, 2);
  EXPECT_EQ(r, XRect(0, 0, 200, 100)) << "not past the raster's right and bottom";
  ProjectedBounds(r, nullptr, 0);
  // Left lies beyond right and top beyond bottom, which no real point produces.
  EXPECT_EQ(r, XRect(32767, 32767, -32767, -32767));
}

TEST(Projection, LightIntensityIsAShadeFrom0To63) {
  RasterScope scope;
  CurrentRaster().ambient = 0;
  // The product 0.5 times 64 shades gives 32; a full 1.0 would give 64 and is held at 63 below.
  EXPECT_EQ(LightIntensity(P(0, 0, 1), P(0, 0, 0.5), false), F(32));
  EXPECT_EQ(LightIntensity(P(0, 0, 1), P(0, 0, -0.5), false), 0);
  // With the flag set, light from behind counts by its magnitude.
  EXPECT_EQ(LightIntensity(P(0, 0, 1), P(0, 0, -0.5), true), F(32));
  EXPECT_EQ(LightIntensity(P(0, 0, 1), P(0, 0, 1), false), F(63)) << "capped";
  CurrentRaster().ambient = F(-0.75);
  EXPECT_EQ(LightIntensity(P(0, 0, 1), P(0, 0, 0.5), false), 0);
  CurrentRaster().ambient = F(0.25);
  // The light facing away counts as 0 before the ambient part is added: 0.25 * 64 = 16, where -0.5
  // + 0.25 would have ended at 0.
  EXPECT_EQ(LightIntensity(P(0, 0, 1), P(0, 0, -0.5), false), F(16));
}

TEST(Projection, SizeShift16CountsTheDoublings) {
  // The result is 16 less the position of the highest set bit: 256 and 300 both have bit 8 highest
  // and give 8. 0 is treated like 1.
  const std::pair<DWORD, int> cases[] = {{0, 16},   {1, 16},     {2, 15},    {3, 15},
                                         {256, 8},  {300, 8},    {32768, 1}, {65535, 1},
                                         {0x10100, 8}};  // only the low 16 bits count
  for (auto [v, shift] : cases) EXPECT_EQ(SizeShift16(v), shift) << v;
}

TEST(ConvexPolygon, CornersWithoutATurnAreDroppedAndTwistsRefused) {
  // Point 4 lies in the middle of the edge from 0 to 1, and point 5 repeats point 2.
  const RPoint3 pts[] = {P(0, 0, 0), P(4, 0, 0), P(4, 4, 0), P(0, 4, 0), P(2, 0, 0), P(4, 4, 0)};
  struct Case {
    std::vector<LONG> in;
    int result;
    std::vector<LONG> out;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, 4, {0, 1, 2, 3}},
      {{0, 1, 2, 5, 3}, 4, {0, 1, 5, 3}},     // a repeated corner: the first goes
      {{0, 4, 1, 2, 3}, 4, {0, 1, 2, 3}},     // a corner on an edge
      {{0, 1, 3, 2}, 0, {}},                  // an hourglass
      {{0, 1, 2}, 3, {0, 1, 2}},
      {{0, 1}, 0, {}},
      {{0, 4, 1, 5, 2}, 3, {0, 1, 2}},  // removals stop at three corners
      // The last triple (from the end round to the start) has no turn: its middle, the first
      // index, goes and that ends the scan.
      {{4, 1, 2, 3, 0}, 4, {1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    std::vector<LONG> idx = c.in;
    const int n = SimplifyConvexPolygon(pts, idx.data(), int(idx.size()));
    EXPECT_EQ(n, c.result) << ::testing::PrintToString(c.in);
    if (n > 0) {
      // The indices are simplified in place, so only the first n entries count; after a refusal
      // the contents are not checked.
      idx.resize(std::size_t(n));
      EXPECT_EQ(idx, c.out) << ::testing::PrintToString(c.in);
    }
  }
  std::vector<LONG> r = {1, 2, 3, 4, 5};
  ReverseIndices(r.data(), 5);
  EXPECT_EQ(r, (std::vector<LONG>{5, 4, 3, 2, 1}));
}

TEST(Camera, TheViewMatrixLooksFromTheEyeAlongTheTarget) {
  RCamera cam;
  cam.Set(P(0, 0, -10), P(0, 0, 0), P(0, 1, -10), 0, 200, 100, 90);
  // 100 / 200: x is narrowed by the ratio of the sides.
  EXPECT_EQ(cam.xScale, F(0.5)) << "the angle spans the smaller height";
  EXPECT_EQ(cam.yScale, F(1));
  EXPECT_NEAR(cam.tangent, F(1), 1);
  RPoint3 p = P(4, 2, 0);
  MatrixTransformPoints(cam.view, &p, &p, 1);
  EXPECT_NEAR(p.x, F(2), 4);   // 4 along r, halved for the aspect
  EXPECT_NEAR(p.y, F(2), 4);
  EXPECT_NEAR(p.z, RoundedProduct(F(10), cam.tangent), 4);  // depth along the sight, times tan 45

  cam.Set(P(0, 0, -10), P(0, 0, 0), P(0, 1, -10), F(90), 100, 100, 200);
  EXPECT_EQ(cam.viewAngle, 120) << "clamped and stored";
  cam.viewAngle = 5;
  // A view angle written straight into the field is clamped only when Update runs, here from 5 to
  // 20.
  cam.Update();
  EXPECT_EQ(cam.viewAngle, 20);
  p = P(0, 1, 0);
  cam.viewAngle = 90;
  cam.Update();
  MatrixTransformPoints(cam.view, &p, &p, 1);
  // The view is square now, so no aspect factor shortens x and the unit length arrives whole.
  EXPECT_NEAR(p.x, F(1), 4) << "a roll of 90 turns up into x";
  EXPECT_NEAR(p.y, 0, 4);
}

}  // namespace
