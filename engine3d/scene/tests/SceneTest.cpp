// Scenes and stretched scenes: the object list, projection, the panorama, the blits (any size and
// pitch), the depth buffer, resizing and the inner scene that mirrors the outer one.
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "engine3d/scene/RScene.h"
#include "engine3d/scene/RStretchedScene.h"

#include <gtest/gtest.h>

namespace {

using namespace e3dtest;

// Takes plain doubles and converts each coordinate with F, so the tests can write points as
// ordinary numbers.
RPoint3 P(double x, double y, double z) { return {F(x), F(y), F(z)}; }

// The row comes first: GetRows is indexed by y, then by x within that row.
BYTE At(const RScene& s, LONG x, LONG y) { return s.GetRows()[y][x]; }

TEST(Scene, HoldsAtMostAHundredModelsAndRemovesTheFirstEntryOfOne) {
  RScene scene(8, 8, false);
  RModel a, b;
  // One model may stand in the list many times: b goes in at index 5 and a fills the other 99
  // places, so the removals below can tell which entry went.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(scene.AddObject(i == 5 ? &b : &a));
  EXPECT_FALSE(scene.AddObject(&b)) << "the 101st";
  EXPECT_EQ(scene.GetObjectCount(), 100);
  scene.RemoveObject(&a);
  EXPECT_EQ(scene.GetObjectCount(), 99);
  // Removing a takes out its first entry, at index 0, and the later ones move down by one, so b
  // goes from index 5 to 4 and the order is kept.
  EXPECT_EQ(scene.GetObjects()[4], &b) << "the gap closed";
  scene.RemoveObject(&b);
  EXPECT_EQ(scene.GetObjectCount(), 98);
  RModel none;
  // Removing a model that is not in the list changes nothing.
  scene.RemoveObject(&none);
  EXPECT_EQ(scene.GetObjectCount(), 98);
  scene.RemoveAllObjects();
  EXPECT_EQ(scene.GetObjectCount(), 0);
}

TEST(Scene, ASizeBelowOnePixelIsRefusedWithAClearError) {
  try {
    RScene scene(0, 10, false);
    FAIL() << "made";
  } catch (const RSceneSizeError& e) {
    EXPECT_EQ(e.GetErrorMessage(), "A scene of 0 by 10 pixels cannot be made: each side must be at least 1.");
  }
  RScene scene(4, 4, false);
  // The width of 5 is valid, so the refusal here comes from the height alone.
  EXPECT_THROW(scene.SetViewSize(5, -1), RSceneSizeError);
}

TEST(Scene, ProjectsPointsInsideThePyramidAndGivesZeroForOthers) {
  RScene scene(200, 100, false);
  // The view centre is (100, 50). For (2.5, -5, 5), x / z = 0.5 gives 100 + 0.5 * 100 = 150 and y
  // / z = -1 gives 50 + 50 = 100, since y points up in space and down on the screen. That point
  // lies on the pyramid's edge and still counts as inside.
  const RPoint3 in[4] = {P(0, 0, 5), P(2.5, -5, 5), P(6, 0, 5), P(1, 1, -1)};
  XPoint out[4];
  // One point outside makes the result false, yet the whole array is processed: the good points
  // keep their projections and the others become (0, 0).
  EXPECT_FALSE(scene.ProjectPoints(out, in, 4));
  EXPECT_EQ(out[0], XPoint(100, 50));
  EXPECT_EQ(out[1], XPoint(150, 100));
  EXPECT_EQ(out[2], XPoint(0, 0)) << "x > z";
  EXPECT_EQ(out[3], XPoint(0, 0)) << "behind the eye";
  EXPECT_TRUE(scene.ProjectPoints(out, in, 2));
}

TEST(Scene, DrawingBeforeTheCameraIsSetDrawsNothing) {
  RasterScope scope;
  RScene scene(16, 16, false);
  RMatrix view;
  // GetCamera takes null for each value the caller does not want.
  scene.GetCamera(nullptr, nullptr, nullptr, nullptr, nullptr, &view);
  EXPECT_FALSE(view.IsFlaggedIdentity());
  EXPECT_EQ(view.m[3][3], 0) << "an all-zero camera";
  RModel model;
  const RPoint3 v[3] = {P(-1, -1, 4), P(1, -1, 4), P(0, 1, 4)};
  model.SetMesh("tri", v, nullptr, 3);
  const LONG tri[3] = {0, 1, 2};
  model.AddPolygon(nullptr, tri, 3);
  // A null rectangle clears the whole buffer; 9 is the value that must survive the drawing below.
  scene.Clear(9, 1, nullptr);
  scene.DrawModel(model, nullptr);
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 16; ++x) ASSERT_EQ(At(scene, x, y), 9);
}

TEST(Scene, TheCameraFollowsANewViewSize) {
  RScene scene(64, 32, true);
  // The angle of 200 is above the limit and comes back as 120.
  scene.SetCamera(P(0, 0, 0), P(0, 0, 10), P(0, 10, 0), 0, 200);
  int angle = 0;
  scene.GetCamera(nullptr, nullptr, nullptr, nullptr, &angle, nullptr);
  EXPECT_EQ(angle, 120) << "clamped";
  // The longer side gets the smaller scale: 64 by 32 gives xScale = 32 / 64 = 0.5. After the
  // change to 32 by 64 the roles swap, with xScale 1 and yScale 0.5.
  EXPECT_EQ(scene.GetCameraRecord().xScale, F(0.5));
  scene.SetShadingMode(1);
  scene.SetLight(P(1, 2, 3), F(0.5));
  // Shading mode, light and depth buffer must survive the new size, while the camera's scales are
  // worked out again from it.
  scene.SetViewSize(32, 64);
  EXPECT_EQ(scene.GetWidth(), 32);
  EXPECT_EQ(scene.GetShadingMode(), 1);
  EXPECT_EQ(scene.GetRasterBuffer().GetAmbient(), F(0.5));
  EXPECT_EQ(scene.GetCameraRecord().xScale, F(1));
  EXPECT_EQ(scene.GetCameraRecord().yScale, F(0.5));
  EXPECT_NE(scene.GetDepthBuffer(), nullptr);
  scene.DisableDepthBuffer();
  EXPECT_FALSE(scene.IsDepthBufferOn());
  EXPECT_EQ(scene.GetDepthBuffer(), nullptr);
  // The buffer is cleared explicitly after being enabled again, before its first value is read.
  scene.EnableDepthBuffer();
  scene.ClearDepth();
  EXPECT_EQ(scene.GetDepthBuffer()[0], RRasterBuffer::kFarthest);
}

class PanoramaTest : public ::testing::Test {
 protected:
  // The texture has one column per degree. Column x holds 1 + x % 250, which is never 0, so a
  // pixel left at the cleared value 0 cannot pass for a drawn one.
  PanoramaTest() : texture(Painted(360, 4, [](LONG x, LONG) -> BYTE { return BYTE(1 + x % 250); })) {
    material.Set("sky", 1, 0, 0, false, false, 0, 0, texture.get());
  }
  // Declared before material, so it is destroyed after it: the material was given only a raw
  // pointer to this texture.
  std::unique_ptr<RPaintedTexture> texture;
  RMaterial material;
};

TEST_F(PanoramaTest, TurnsWithTheAngleAndWrapsRound) {
  RScene scene(100, 8, false);
  struct Case {
    // Angles wrap into 0..359 and fractions are cut off: -90 becomes 270, 450 becomes 90, and
    // 359.5 starts at column 359 instead of rounding up to 360.
    double degrees;
    LONG firstColumn;  // the texture column at the left edge
  } cases[] = {{0, 0}, {90, 90}, {-90, 270}, {270, 270}, {450, 90}, {359.5, 359}};
  for (const Case& c : cases) {
    scene.Clear(0, 1, nullptr);
    scene.DrawPanorama(F(c.degrees), material);
    // At 270 degrees, x = 89 shows column 359 and x = 90 wraps to column 0, whose value is 1.
    for (LONG x = 0; x < 100; ++x) ASSERT_EQ(At(scene, x, 0), BYTE(1 + (c.firstColumn + x) % 360 % 250)) << c.degrees << " at " << x;
    EXPECT_EQ(At(scene, 0, 4), 0) << "only the texture's rows";
  }
  scene.Clear(0, 1, nullptr);
  // This variant takes the angle as a plain number, without F, and must wrap it the same way:
  // column 270 holds 1 + 20 = 21.
  scene.DrawPanoramaDegrees(-90, material);
  EXPECT_EQ(At(scene, 0, 0), BYTE(1 + 270 % 250));
}

TEST_F(PanoramaTest, ANarrowPanoramaRepeatsAcrossAWideBuffer) {
  RScene scene(1000, 4, false);
  scene.Clear(0, 1, nullptr);
  scene.DrawPanorama(F(10), material);
  // Starting at column 10, the texture begins again at x = 350 and x = 710, so the copy must wrap
  // more than once in a row.
  for (LONG x = 0; x < 1000; ++x) ASSERT_EQ(At(scene, x, 2), BYTE(1 + (10 + x) % 360 % 250)) << x;
}

// Fills a scene's buffer with a pattern of its own size.
void Pattern(RScene& s, int seed) {
  // Values run from 1 to 200, so no pattern pixel equals a buffer cleared to 0.
  for (LONG y = 0; y < s.GetHeight(); ++y)
    for (LONG x = 0; x < s.GetWidth(); ++x) s.GetRows()[y][x] = BYTE(1 + (x * 3 + y * 7 + seed) % 200);
}

TEST(SceneBlit, CopiesAPictureOfTheSameSizeAndIgnoresOtherSizes) {
  RScene a(33, 17, false), b(33, 17, false), other(20, 20, false);
  Pattern(a, 1);
  b.BlitScene(a);
  for (LONG y = 0; y < 17; ++y)
    for (LONG x = 0; x < 33; ++x) ASSERT_EQ(At(b, x, y), At(a, x, y));
  Pattern(other, 5);
  // After this clear, a pixel other than 0 could come only from the refused blit.
  b.Clear(0, 1, nullptr);
  b.BlitScene(other);
  EXPECT_EQ(At(b, 3, 3), 0) << "neither the size nor half of it";
}

TEST(SceneBlit, DoublesAHalfSizePictureOfAnySizeCoveringEveryPixel) {
  // Odd widths and heights, and rows in both directions: every pixel of the outer buffer takes
  // its source pixel (x / 2, y / 2), the last odd column and row those of the last source ones.
  struct Size {
    // The small sizes are edge cases: 3 by 3 has a source of a single pixel, which must fill all
    // nine.
    LONG w, h;
  } sizes[] = {{64, 48}, {65, 48}, {64, 49}, {67, 51}, {3, 3}, {2, 2}, {641, 481}};
  for (const Size& s : sizes) {
    RScene outer(s.w, s.h, false);
    TestBuffer source(s.w >> 1, s.h >> 1, 5, true);
    // The source has no 0, so an outer pixel the blit misses keeps the cleared 0 and fails the
    // comparison.
    for (LONG y = 0; y < source.Height(); ++y)
      for (LONG x = 0; x < source.Width(); ++x) source.Rows()[y][x] = BYTE(1 + (x * 5 + y * 11) % 250);
    outer.Clear(0, 1, nullptr);
    outer.BlitImage(source.Rows(), source.Width(), source.Height());
    for (LONG y = 0; y < s.h; ++y)
      for (LONG x = 0; x < s.w; ++x) {
        // With a width of 65 the source has 32 columns, and x = 64 gives 64 / 2 = 32, one too
        // many; the minimum brings it back to column 31.
        const LONG sx = std::min(x / 2, source.Width() - 1), sy = std::min(y / 2, source.Height() - 1);
        ASSERT_EQ(At(outer, x, y), source.At(sx, sy)) << s.w << "x" << s.h << " at " << x << "," << y;
      }
  }
}

class StretchedSceneTest : public ::testing::Test {
 protected:
  StretchedSceneTest() {
    // The square stands at z = 4, in front of an eye at the origin that looks along +z.
    const RPoint3 v[4] = {P(-1, -1, 4), P(1, -1, 4), P(1, 1, 4), P(-1, 1, 4)};
    model.SetMesh("square", v, nullptr, 4);
    const LONG quad[4] = {0, 1, 2, 3};
    flat.Set("flat", 6, 0, 0, false, false, 1, 0, nullptr);
    model.AddPolygon(&flat, quad, 4);
  }
  RasterScope scope;
  RModel model;
  RMaterial flat;
};

TEST_F(StretchedSceneTest, TheInnerSceneIsHalfTheSizeAndMirrorsTheOuterOne) {
  // Both sides are odd, so halving drops the remainder: 81 by 61 gives 40 by 30.
  RStretchedScene scene(81, 61, true);
  RScene& inner = scene.GetInnerScene();
  EXPECT_EQ(inner.GetWidth(), 40);
  EXPECT_EQ(inner.GetHeight(), 30);
  EXPECT_TRUE(inner.IsDepthBufferOn());
  EXPECT_TRUE(scene.AddObject(&model));
  EXPECT_EQ(inner.GetObjectCount(), 1);
  scene.SetCamera(P(0, 0, 0), P(0, 0, 10), P(0, 10, 0), F(15), 70);
  RPoint3 eye;
  int angle = 0;
  inner.GetCamera(&eye, nullptr, nullptr, nullptr, &angle, nullptr);
  EXPECT_EQ(angle, 70);
  // The camera's position and angle are copied, but its record is worked out for the inner scene's
  // 40 columns, not the outer 81.
  EXPECT_EQ(inner.GetCameraRecord().viewWidth, 40) << "its own size";
  scene.SetLight(P(0, 1, 0), F(0.25));
  EXPECT_EQ(inner.GetRasterBuffer().GetAmbient(), F(0.25));
  scene.SetShadingMode(2);
  EXPECT_EQ(inner.GetShadingMode(), 2);
  scene.DisableDepthBuffer();
  EXPECT_FALSE(inner.IsDepthBufferOn());
  scene.RemoveObject(&model);
  EXPECT_EQ(inner.GetObjectCount(), 0);
  // A new size keeps what the inner scene mirrors.
  scene.AddObject(&model);
  scene.SetViewSize(33, 21);
  // The inner scene is fetched again after the resize, so the test does not depend on the earlier
  // reference still naming it.
  RScene& resized = scene.GetInnerScene();
  EXPECT_EQ(resized.GetWidth(), 16);
  EXPECT_EQ(resized.GetHeight(), 10);
  EXPECT_EQ(resized.GetObjectCount(), 1);
  EXPECT_EQ(resized.GetShadingMode(), 2);
  EXPECT_EQ(resized.GetRasterBuffer().GetAmbient(), F(0.25));
  EXPECT_EQ(resized.GetCameraRecord().viewAngle, 70);
}

TEST_F(StretchedSceneTest, WhileStretchingItDrawsAtHalfSizeAndDoublesEveryPixelOfAnOddView) {
  RStretchedScene scene(65, 49, false);
  scene.AddObject(&model);
  scene.SetCamera(P(0, 0, 0), P(0, 0, 10), P(0, 10, 0), 0, 90);
  // A stale picture in the outer buffer must be covered completely.
  scene.Clear(200, 1, nullptr);
  // The stretch goes on only after the outer buffer holds 200. From here Clear and DrawObjects
  // work on the inner scene, and the outer one changes when PresentStretched doubles the picture
  // into it.
  scene.EnableStretch();
  scene.Clear(3, 1, nullptr);
  scene.DrawObjects(nullptr);
  scene.PresentStretched();
  int square = 0;
  for (LONG y = 0; y < 49; ++y)
    for (LONG x = 0; x < 65; ++x) {
      ASSERT_NE(At(scene, x, y), 200) << "stale at " << x << "," << y;
      square += At(scene, x, y) == 6 ? 1 : 0;
    }
  // The clear to 3 alone would also cover the stale picture; finding 6, the square's colour, shows
  // that the object was drawn and presented.
  EXPECT_GT(square, 0);
  // Not stretching: drawing and presenting leave the inner scene alone.
  scene.DisableStretch();
  // With the stretch off, this clear reaches the outer buffer. If PresentStretched still copied,
  // the outer pixel would turn back to 3.
  scene.Clear(4, 1, nullptr);
  scene.PresentStretched();
  EXPECT_EQ(At(scene, 0, 0), 4);
  EXPECT_EQ(At(scene.GetInnerScene(), 0, 0), 3);
}

TEST_F(StretchedSceneTest, AClearRectangleKeepsItsCornerAndHalvesItsSize) {
  RStretchedScene scene(40, 40, false);
  scene.EnableStretch();
  scene.Clear(0, 1, nullptr);
  // Right and bottom are inclusive, so this covers 20 by 10 pixels, which halve to the 10 by 5
  // counted below.
  const XRect rect(0, 0, 19, 9);  // columns 0..19, rows 0..9 of the outer picture
  scene.Clear(5, 1, &rect);
  RScene& inner = scene.GetInnerScene();
  int n = 0;
  for (LONG y = 0; y < 20; ++y)
    for (LONG x = 0; x < 20; ++x) n += At(inner, x, y) == 5 ? 1 : 0;
  EXPECT_EQ(n, 10 * 5) << "columns 0..9, rows 0..4 of the inner one";
}

TEST(SceneTexture, DrawAtCopiesTheWholeTexture) {
  RScene scene(20, 20, false);
  auto t = Painted(5, 3, Distinct);
  scene.Clear(0, 1, nullptr);
  // A 5 by 3 texture at (2, 4) covers columns 2..6 and rows 4..6, so (6, 6) is its last pixel and
  // (7, 6) lies just outside.
  t->DrawAt(scene, XPoint(2, 4));
  EXPECT_EQ(At(scene, 2, 4), Distinct(0, 0));
  EXPECT_EQ(At(scene, 6, 6), Distinct(4, 2));
  EXPECT_EQ(At(scene, 7, 6), 0);
}

}  // namespace
