// The first rendered frames: the test scene photographed from three places in the room, at full
// size and stretched, and the walk from scripted arrow keys.
#include "engine3d/demokit/ScenePictureChecks.h"
#include "engine3d/demokit/TestScene.h"
#include "engine3d/demokit/Walker.h"
#include "engine3d/maths/RTrig.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "engine3d/scene/RStretchedScene.h"
#include "platform/windows/VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

using namespace e3dtest;
using e3ddemo::TestScene;

// The three places the tests and the demo's tour photograph the room from.
struct Place {
  const char* what;
  double x, z, heading;
};
constexpr Place kPlaces[] = {
    {"the start, looking north at box 0 before box 1", 0, -150, 0},
    {"near box 0, looking past its right side", 0, -110, 10},
    {"by the east wall, looking north-west at the tilted box and the others", 120, -90, 320},
};

S3DView ViewAt(const Place& p) {
  S3DView view = TestScene::StartView();
  view.x = F(p.x);
  view.z = F(p.z);
  view.heading = F(p.heading);
  return view;
}

class TestSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto palette = SamplePalette();
    e3ddemo::PrepareRendererTables(palette.data());
  }
  RasterScope scope;
  TestScene scene;
};

TEST_F(TestSceneTest, EveryPictureIsCoveredWithThePanoramaBehindNearerBoxesInFrontAndTexturesUpright) {
  RScene full(640, 480, false);
  scene.Populate(full);
  for (const Place& p : kPlaces) {
    const S3DView view = ViewAt(p);
    scene.Render(full, view);
    const e3ddemo::PictureReport r = e3ddemo::CheckPicture(scene, view, e3ddemo::PictureOf(full));
    for (const std::string& fault : r.faults) ADD_FAILURE() << p.what << ": " << fault;
    EXPECT_GE(r.boxesChecked, 2) << p.what;
    EXPECT_GT(r.wallColumns, 100) << p.what;
  }
}

TEST_F(TestSceneTest, FromTheStartBoxZeroHidesPartOfBoxOne) {
  RScene full(640, 480, false);
  scene.Populate(full);
  const S3DView view = ViewAt(kPlaces[0]);
  scene.Render(full, view);
  const e3ddemo::PictureReport r = e3ddemo::CheckPicture(scene, view, e3ddemo::PictureOf(full));
  EXPECT_TRUE(r.faults.empty());
  EXPECT_GE(r.occlusions, 1) << "the check of nearer boxes in front has something to check";
}

TEST_F(TestSceneTest, TheStretchedSceneShowsTheSameRoomAtHalfTheFillCost) {
  RStretchedScene stretched(640, 480, false);
  scene.Populate(stretched);
  stretched.EnableStretch();
  for (const Place& p : kPlaces) {
    const S3DView view = ViewAt(p);
    scene.Render(stretched, view);
    stretched.PresentStretched();
    // The doubled picture holds the same properties, checked at the inner picture's size.
    const e3ddemo::PictureReport r = e3ddemo::CheckPicture(scene, view, e3ddemo::PictureOf(stretched.GetInnerScene()));
    for (const std::string& fault : r.faults) ADD_FAILURE() << p.what << " (stretched): " << fault;
    const e3ddemo::IndexPicture outer = e3ddemo::PictureOf(stretched);
    for (LONG y = 0; y < 480; ++y)
      for (LONG x = 0; x < 640; ++x) ASSERT_EQ(outer.At(x, y), stretched.GetInnerScene().GetRows()[y / 2][x / 2]);
  }
}

TEST_F(TestSceneTest, TheFillersOfEveryKindDrawTheRoom) {
  // The floor by the row filler, the walls by the column filler, the tilted box by the general
  // one: a picture with each surface shows the fillers chose as they should.
  RScene full(640, 480, false);
  scene.Populate(full);
  const S3DView view = ViewAt(kPlaces[2]);
  scene.Render(full, view);
  const e3ddemo::IndexPicture p = e3ddemo::PictureOf(full);
  int floor = 0, wall = 0, tilted = 0;
  for (BYTE v : p.pixels) {
    floor += TestScene::SurfaceOf(v) == e3ddemo::Surface::kFloor ? 1 : 0;
    wall += TestScene::SurfaceOf(v) == e3ddemo::Surface::kWallBrick ? 1 : 0;
    tilted += e3ddemo::HueOf(v) == scene.GetBoxHue(3) ? 1 : 0;
  }
  EXPECT_GT(floor, 640 * 100);
  EXPECT_GT(wall, 640 * 20);
  EXPECT_GT(tilted, 200);
}

TEST(Walk, HeldArrowKeysMoveAndTurnTheViewerAsTheWalkControllersSay) {
  e3ddemo::Walker walker(TestScene::StartView());
  const S3DView start = walker.View();
  // Up held for 5 frames at the maximum speed of 8.0: 40 units along the heading (north).
  EXPECT_TRUE(walker.KeyDown(VK_UP));
  EXPECT_FALSE(walker.KeyDown(VK_UP)) << "an auto-repeat adds nothing";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(walker.Step());
  EXPECT_TRUE(walker.KeyUp(VK_UP));
  EXPECT_FALSE(walker.Step()) << "nothing held";
  EXPECT_EQ(walker.View().z, start.z + F(40));
  EXPECT_EQ(walker.View().x, start.x);
  // Left held for 3 frames: the heading turns by -8.0 a frame, from 0 to 336.0.
  walker.KeyDown(VK_LEFT);
  for (int i = 0; i < 3; ++i) walker.Step();
  walker.KeyUp(VK_LEFT);
  EXPECT_EQ(walker.View().heading, F(336));
  // Up and right together: each frame turns first by +8.0 after moving along the old heading.
  walker.KeyDown(VK_UP);
  walker.KeyDown(VK_RIGHT);
  const S3DView before = walker.View();
  walker.Step();
  LONG c, s;
  SinCosDegrees(before.heading, &c, &s);
  EXPECT_NEAR(walker.View().x - before.x, RoundedProduct(F(8), s), 2);
  EXPECT_NEAR(walker.View().z - before.z, RoundedProduct(F(8), c), 2);
  EXPECT_EQ(walker.View().heading, F(344));
  // Down walks back.
  walker.KeyUp(VK_UP);
  walker.KeyUp(VK_RIGHT);
  walker.KeyDown(VK_DOWN);
  const S3DView back = walker.View();
  walker.Step();
  SinCosDegrees(back.heading, &c, &s);
  EXPECT_NEAR(walker.View().z - back.z, -RoundedProduct(F(8), c), 2);
}

TEST(Walk, TheViewerStaysInsideTheRoom) {
  e3ddemo::Walker walker(TestScene::StartView());
  walker.KeyDown(VK_DOWN);
  for (int i = 0; i < 100; ++i) walker.Step();
  EXPECT_EQ(walker.View().z, -F(e3ddemo::kRoomHalf - e3ddemo::Walker::kWallMargin));
}

}  // namespace
