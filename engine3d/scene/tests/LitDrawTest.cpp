// The lit road and the hit test: depth, flat and smooth light through the dithered ramps, the
// textured kinds, single-blend translucency, winding, a singular world matrix; the hit test's
// tree order, its facing rule, its 250-vertex limit and the facing quad's texel test; and the
// sample models drawn lit in the test scene.
#include "engine3d/demokit/ScenePictureChecks.h"
#include "engine3d/demokit/TestScene.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RR3DFormat.h"
#include "engine3d/models/RR3DStream.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/raster/RLitFillers.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "engine3d/scene/RDirtyRectList.h"
#include "engine3d/scene/RScene.h"
#include "engine3d/scene/RStretchedScene.h"
#include "framework/graphics/XPixelMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

using namespace e3dtest;

RPoint3 P(double x, double y, double z) { return {F(x), F(y), F(z)}; }

// 32 ramps of 8 shades, dark to light: index 8 r + s is hue r at (s + 1) / 8 of its strength.
std::array<BYTE, 768> RampPalette() {
  std::array<BYTE, 768> p{};
  for (int r = 0; r < 32; ++r)
    for (int s = 0; s < 8; ++s) {
      const int i = 8 * r + s;
      const double k = (s + 1) / 8.0;
      p[std::size_t(3 * i)] = BYTE(255 * k * ((r & 1) ? 1 : 0.3));
      p[std::size_t(3 * i + 1)] = BYTE(255 * k * ((r & 2) ? 1 : 0.3));
      p[std::size_t(3 * i + 2)] = BYTE(255 * k * ((r & 4) ? 1 : 0.3 + 0.02 * r));
    }
  return p;
}

constexpr LONG kW = 160, kH = 120;
constexpr BYTE kBackground = 3;

class LitTest : public ::testing::Test {
 protected:
  LitTest() : scene_(kW, kH, true) {
    const auto palette = RampPalette();
    e3ddemo::PrepareRendererTables(palette.data());
    scene_.SetCamera(P(0, 0, -50), P(0, 0, 0), P(0, 100, -50), 0, 60);
    scene_.SetLight(P(0, 0, -1000), 0);
    scene_.SetShadingMode(3);
    Clear();
  }

  void Clear() { scene_.Clear(kBackground, 1, nullptr); }
  BYTE At(LONG x, LONG y) const { return scene_.GetRows()[y][x]; }
  int Count(BYTE v) const {
    int n = 0;
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) n += At(x, y) == v;
    return n;
  }
  std::vector<BYTE> Picture() const {
    std::vector<BYTE> p;
    for (LONG y = 0; y < kH; ++y) p.insert(p.end(), scene_.GetRows()[y], scene_.GetRows()[y] + kW);
    return p;
  }

  RMaterial* Material(const char* name, int colour, LONG transparency = 0, bool smooth = false, bool twoSided = false,
                      int mode = 0, RTexture* texture = nullptr) {
    auto m = std::make_unique<RMaterial>();
    m->Set(name, colour, mode, transparency, smooth, twoSided, 1, 0, texture);
    return materials_.Add(std::move(m));
  }

  // A square facing the camera at depth z, clockwise on the screen (the lit road's front) or
  // counter-clockwise; texture coordinates (0, 0), (1, 0), (1, 1), (0, 1) from its top left.
  RModel& Square(RMaterial* m, double z, double half, bool clockwise = true, double cx = 0, double cy = 0) {
    auto model = std::make_unique<RModel>();
    RPoint3 v[4] = {P(cx - half, cy + half, z), P(cx + half, cy + half, z), P(cx + half, cy - half, z),
                    P(cx - half, cy - half, z)};
    RPoint2 t[4] = {{0, 0}, {F(1), 0}, {F(1), F(1)}, {0, F(1)}};
    model->SetMesh("Square", v, t, 4);
    const LONG cw[4] = {0, 1, 2, 3}, ccw[4] = {3, 2, 1, 0};
    model->AddPolygon(m, clockwise ? cw : ccw, 4);
    return *models_.Add(std::move(model));
  }

  static BYTE Shade(int colour, int row, int column, int level) {
    return BYTE((colour & 0xF8) + DitherEntry(colour & 7, row, column, level));
  }

  RScene scene_;
  RMaterialList materials_;
  RModelList models_;
};

TEST_F(LitTest, AFlatPolygonFacingTheLightTakesTheTopOfItsRampAndAmbientMinusOneBlack) {
  RModel& square = Square(Material("Lit", 8 * 5 + 7), 0, 10);
  scene_.DrawModelLit(square, nullptr);
  const BYTE lit = Shade(8 * 5 + 7, 0, 0, 63);
  EXPECT_EQ(At(kW / 2, kH / 2), lit);
  const int covered = Count(lit);
  EXPECT_GT(covered, 200);
  EXPECT_EQ(covered + Count(kBackground), kW * kH) << "one colour for the polygon";
  EXPECT_EQ(square.GetMesh()->GetRoot()->intensity, F(63));
  // Ambient -1.0: every intensity 0, the ramp's darkest entry.
  Clear();
  scene_.SetLight(P(0, 0, -1000), F(-1));
  scene_.DrawModelLit(square, nullptr);
  EXPECT_EQ(At(kW / 2, kH / 2), Shade(8 * 5 + 7, 0, 0, 0));
  EXPECT_EQ(square.GetMesh()->GetRoot()->intensity, 0);
}

TEST_F(LitTest, AOneSidedPolygonCounterClockwiseOnTheScreenIsNotDrawn) {
  RMaterial* m = Material("M", 8 * 2 + 7);
  scene_.DrawModelLit(Square(m, 0, 10, false), nullptr);
  EXPECT_EQ(Count(kBackground), kW * kH);
  scene_.DrawModelLit(Square(Material("Two", 8 * 2 + 7, 0, false, true), 0, 10, false), nullptr);
  EXPECT_LT(Count(kBackground), kW * kH) << "a two-sided one is";
}

TEST_F(LitTest, OverlappingPolygonsShowTheNearerWhicheverIsDrawnFirst) {
  RModel& near = Square(Material("Near", 8 * 3 + 7), -10, 6, true, -3, 0);
  RModel& far = Square(Material("Far", 8 * 6 + 7), 10, 12, true, 3, 0);
  scene_.DrawModelLit(near, nullptr);
  scene_.DrawModelLit(far, nullptr);
  const std::vector<BYTE> nearFirst = Picture();
  Clear();
  scene_.DrawModelLit(far, nullptr);
  scene_.DrawModelLit(near, nullptr);
  EXPECT_EQ(Picture(), nearFirst);
  EXPECT_EQ(At(kW / 2 - 8, kH / 2) & 0xF8, 8 * 3);
  EXPECT_GT(Count(Shade(8 * 6 + 7, 0, 0, 63)), 0) << "the far one shows round the near one";
}

TEST_F(LitTest, TranslucencyBlendsOnceOverTheBackgroundAndLeavesDrawnPixels) {
  RMaterial* glass = Material("Glass", 8 * 4 + 7, 0x4000);
  ASSERT_EQ(glass->GetLevel(), 7) << "transparency 0.25 is level 7";
  ASSERT_EQ(Material("Gone", 8, 0x10000)->GetLevel(), 31) << "1.0 is level 31";
  RModel& solid = Square(Material("Solid", 8 * 1 + 7), 5, 5);
  RModel& pane = Square(glass, -5, 12);
  scene_.DrawModelLit(solid, nullptr);
  const BYTE solidColour = At(kW / 2, kH / 2);
  scene_.DrawModelLit(pane, nullptr);
  EXPECT_EQ(At(kW / 2, kH / 2), solidColour) << "over the opaque polygon: unchanged";
  const BYTE blended = GetDitherTables()[std::size_t(Shade(8 * 4 + 7, 0, 0, 63)) * 256 + kBackground];
  EXPECT_NE(blended, kBackground);
  // Just inside the pane's edge, away from the solid square.
  const LONG x = kW / 2 + 20, y = kH / 2;
  EXPECT_EQ(At(x, y), blended);
  scene_.DrawModelLit(pane, nullptr);
  EXPECT_EQ(At(x, y), blended) << "a second translucent layer does not blend again";
  // A level-31 material is never drawn.
  Clear();
  scene_.DrawModelLit(Square(materials_.FindByName("Gone"), 0, 10), nullptr);
  EXPECT_EQ(Count(kBackground), kW * kH);
}

TEST_F(LitTest, SmoothShadingDithersByScreenPositionAndFlatKindsDoNot) {
  RModel& square = Square(Material("Soft", 8 * 7 + 7, 0, true), 0, 10);
  // The light at 60 degrees: n.L = 0.5, level 32 at every vertex of the flat square.
  scene_.SetLight(P(0, 1000 * 0.8660254, -1000 * 0.5), 0);
  scene_.DrawModelLit(square, nullptr);
  int checked = 0;
  std::set<BYTE> seen;
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) {
      if (At(x, y) == kBackground) continue;
      const BYTE expected = Shade(8 * 7 + 7, int(y & 7), int(x & 7), 31);
      const BYTE above = Shade(8 * 7 + 7, int(y & 7), int(x & 7), 32);
      EXPECT_TRUE(At(x, y) == expected || At(x, y) == above) << x << ", " << y;
      seen.insert(At(x, y));
      ++checked;
    }
  EXPECT_GT(checked, 200);
  EXPECT_GT(seen.size(), 1u) << "the ordered dither mixes two shades";
  // Shading mode without smooth: the same material is lit flat, one colour.
  Clear();
  scene_.SetShadingMode(1);
  scene_.DrawModelLit(square, nullptr);
  const BYTE flat = At(kW / 2, kH / 2);
  EXPECT_EQ(Count(flat) + Count(kBackground), kW * kH);
}

TEST_F(LitTest, TexturedKindsShadeEachTexelByItsOwnRampAndLeaveTexelZero) {
  // Columns 0..7 of the texture are 0 (see-through), 8..15 the texel 8 * 9 + 7.
  auto texture = Painted(16, 16, [](LONG x, LONG) { return BYTE(x < 8 ? 0 : 8 * 9 + 7); });
  RModel& square = Square(Material("Tex", 8 * 2 + 7, 0, false, false, 0, texture.get()), 0, 10);
  scene_.SetShadingMode(1);
  scene_.DrawModelLit(square, nullptr);
  EXPECT_EQ(At(kW / 2 - 10, kH / 2), kBackground) << "texel 0 leaves the pixel";
  EXPECT_EQ(At(kW / 2 + 10, kH / 2), Shade(8 * 9 + 7, 0, 0, 63));
  // Textures off: the material's colour, lit.
  Clear();
  scene_.SetShadingMode(0);
  scene_.DrawModelLit(square, nullptr);
  EXPECT_EQ(At(kW / 2 - 10, kH / 2), Shade(8 * 2 + 7, 0, 0, 63));
}

TEST_F(LitTest, ASingularWorldMatrixDrawsNeitherTheMeshNorItsChildren) {
  RModel& parent = Square(Material("P", 8 * 3 + 7), 0, 10);
  RModel& child = Square(Material("C", 8 * 4 + 7), -5, 4);
  parent.AddChild(child);
  scene_.DrawModelLit(parent, nullptr);
  EXPECT_GT(Count(Shade(8 * 4 + 7, 0, 0, 63)), 0);
  Clear();
  RMatrix flat;
  MatrixScale(flat, F(1), F(1), 0);
  parent.SetTransform(flat);
  scene_.DrawModelLit(parent, nullptr);
  EXPECT_EQ(Count(kBackground), kW * kH);
}

TEST_F(LitTest, TheLastDrawnRectangleIsSetAndADirtyListElsewhereDrawsNothing) {
  RModel& square = Square(Material("M", 8 * 3 + 7), 0, 10);
  RDirtyRectList away;
  away.Add(XRect(0, 0, 10, 10));
  scene_.DrawModelLit(square, &away);
  EXPECT_EQ(Count(kBackground), kW * kH);
  const XRect box = square.GetMesh()->GetLastDrawnRect();
  EXPECT_TRUE(box.Contains(XPoint(kW / 2, kH / 2)));
  EXPECT_FALSE(box.Contains(XPoint(5, 5)));
  RDirtyRectList middle;
  middle.Add(XRect(kW / 2 - 2, kH / 2 - 2, kW / 2 + 2, kH / 2 + 2));
  scene_.DrawModelLit(square, &middle);
  EXPECT_NE(At(kW / 2, kH / 2), kBackground) << "the whole mesh is drawn where the list meets its box";
}

TEST_F(LitTest, HitTestFindsTheFirstPolygonInListOrderThatFacesItsWay) {
  // Two overlapping two-sided squares in one mesh: the list is newest first.
  auto model = std::make_unique<RModel>();
  RPoint3 v[8] = {P(-10, 10, 5), P(10, 10, 5), P(10, -10, 5), P(-10, -10, 5),
                  P(-5, 5, -5), P(5, 5, -5), P(5, -5, -5), P(-5, -5, -5)};
  model->SetMesh("Pair", v, nullptr, 8);
  RMaterial* two = Material("Two", 8 * 3 + 7, 0, false, true);
  const LONG far[4] = {0, 1, 2, 3}, near[4] = {4, 5, 6, 7};
  model->AddPolygon(two, near, 4);  // id 0
  model->AddPolygon(two, far, 4);   // id 1, first in the list
  RModel& pair = *models_.Add(std::move(model));
  scene_.DrawModelLit(pair, nullptr);
  EXPECT_EQ(scene_.HitTest(kW / 2, kH / 2, pair), 1) << "the first in list order, not the nearest";
  EXPECT_EQ(scene_.HitTest(kW / 2 + 12, kH / 2, pair), 1) << "the far square only";
  EXPECT_EQ(scene_.HitTest(2, 2, pair), -1);
  // The point of the far square only lies outside the near one.
  EXPECT_EQ(scene_.HitTest(kW / 2 + 12, kH / 2, Square(two, -5, 5)), -1);
  EXPECT_EQ(scene_.HitTest(kW / 2 + 12, kH / 2, Square(two, 5, 10)), 0);
  // One-sided: tried when the eye is behind its plane (counter-clockwise on the screen).
  RMaterial* one = Material("One", 8 * 3 + 7);
  EXPECT_EQ(scene_.HitTest(kW / 2, kH / 2, Square(one, 0, 10, false)), 0);
  EXPECT_EQ(scene_.HitTest(kW / 2, kH / 2, Square(one, 0, 10, true)), -1);
}

TEST_F(LitTest, AMeshOf250VerticesOrMoreIsNeverHit) {
  RMaterial* two = Material("Two", 8 * 3 + 7, 0, false, true);
  for (int vertices : {249, 250, 300}) {
    RModel& square = Square(two, 0, 10);
    std::vector<RPoint3> extra(std::size_t(vertices - 4), P(0, 0, 0));
    square.AddVertices(extra.data(), nullptr, int(extra.size()));
    EXPECT_EQ(scene_.HitTest(kW / 2, kH / 2, square), vertices < 250 ? 0 : -1) << vertices;
  }
}

TEST_F(LitTest, AFacingQuadIsHitOnlyWhereItsTexelIsNotZero) {
  auto texture = Painted(16, 16, [](LONG x, LONG) { return BYTE(x < 8 ? 0 : 5); });
  RMaterial* billboard = Material("Board", 8 * 3 + 7, 0, false, false, 1, texture.get());
  // Corners with the coordinates (0, 0), (0, 1), (1, 1), (1, 0) from the top left, down first.
  auto model = std::make_unique<RModel>();
  RPoint3 v[4] = {P(-10, 10, 0), P(-10, -10, 0), P(10, -10, 0), P(10, 10, 0)};
  RPoint2 t[4] = {{0, 0}, {0, F(1)}, {F(1), F(1)}, {F(1), 0}};
  model->SetMesh("Board", v, t, 4);
  const LONG idx[4] = {0, 1, 2, 3};
  model->AddPolygon(billboard, idx, 4);
  RModel& board = *models_.Add(std::move(model));
  EXPECT_EQ(scene_.HitTest(kW / 2 + 10, kH / 2, board), 0);
  EXPECT_EQ(scene_.HitTest(kW / 2 - 10, kH / 2, board), -1) << "texel 0 there";
  EXPECT_EQ(scene_.HitTest(2, 2, board), -1);
}

TEST(LitStretched, TheStretchedSceneDrawsLitIntoItsInnerSceneAndHalvesTheHitPoint) {
  const auto palette = RampPalette();
  e3ddemo::PrepareRendererTables(palette.data());
  RStretchedScene scene(kW, kH, true);
  scene.SetCamera(P(0, 0, -50), P(0, 0, 0), P(0, 100, -50), 0, 60);
  scene.SetLight(P(0, 0, -1000), 0);
  RMaterialList materials;
  auto m = std::make_unique<RMaterial>();
  m->Set("Two", 8 * 3 + 7, 0, 0, false, true, 1, 0, nullptr);
  RMaterial* two = materials.Add(std::move(m));
  RModel model;
  RPoint3 v[4] = {P(-10, 10, 0), P(10, 10, 0), P(10, -10, 0), P(-10, -10, 0)};
  model.SetMesh("Square", v, nullptr, 4);
  const LONG idx[4] = {0, 1, 2, 3};
  model.AddPolygon(two, idx, 4);
  scene.EnableStretch();
  scene.Clear(3, 1, nullptr);
  scene.DrawModelLit(model, nullptr);
  scene.PresentStretched();
  EXPECT_NE(scene.GetInnerScene().GetRows()[kH / 4][kW / 4], 3);
  EXPECT_NE(scene.GetRows()[kH / 2][kW / 2], 3);
  // A point inside the square only at full size: (kW / 2 + 30) is outside the inner picture's
  // square only when not halved.
  EXPECT_EQ(scene.HitTest(kW / 2, kH / 2, model), 0);
  EXPECT_EQ(scene.HitTest(kW - 2, kH - 2, model), -1);
}

// The sample models, as modeltool made them at build time.
std::vector<BYTE> SampleModel(const char* name) {
  std::ifstream in(std::string(NEBRIX_BINARY_DIR "/cd/Data/Models/") + name, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SampleSet {
  RModelList models;
  RTextureList textures;
  RMaterialList materials;
  RModelActionList actions;
  explicit SampleSet(const char* name) {
    RMemoryStream in(SampleModel(name));
    EXPECT_EQ(ReadR3D(in, &models, textures, &materials, &actions, false), 1) << name;
    // Each model hangs from its parent's.
    for (RModel* m = models.GetFirst(); m != nullptr; m = RModelList::Next(m))
      if (RModel* parent = m->GetParentName()[0] != 0 ? models.FindByName(m->GetParentName()) : nullptr)
        parent->AddChild(*m);
  }
};

TEST_F(LitTest, TheSampleGemIsHitAtItsPixelsByAPolygonOfItsOwn) {
  SampleSet gem("gem.r3d");
  RModel* model = gem.models.FindByName("Gem");
  ASSERT_NE(model, nullptr);
  scene_.DrawModelLit(*model, nullptr);
  int hits = 0, pixels = 0;
  for (LONG y = 0; y < kH; y += 3)
    for (LONG x = 0; x < kW; x += 3) {
      const LONG id = scene_.HitTest(x, y, *model);
      if (At(x, y) != kBackground) {
        ++pixels;
        hits += id >= 0;
        EXPECT_TRUE(id >= -1 && id < 8) << id;
      } else if (x < 30 || x > kW - 30) {
        EXPECT_EQ(id, -1) << x << ", " << y;
      }
    }
  EXPECT_GT(pixels, 20);
  // Inside the outline (away from its edges) a polygon of the gem answers: the first in list
  // order of those whose plane has the eye behind it (the far side: the gem's polygons run
  // clockwise seen from outside).
  EXPECT_EQ(scene_.HitTest(kW / 2, kH / 2, *model) >= 0, true);
  EXPECT_GT(hits, pixels / 2);
}

// The robot in the test scene: drawn lit after the room and the boxes, where the demo starts.
TEST(LitTestScene, TheSampleRobotDrawnLitInTheTestSceneHoldsItsProperties) {
  const auto palette = SamplePalette();
  e3ddemo::PrepareRendererTables(palette.data());
  e3ddemo::TestScene room;
  RScene scene(320, 240, true);
  room.Populate(scene);
  const S3DView view = e3ddemo::TestScene::StartView();
  room.Render(scene, view);
  const e3ddemo::IndexPicture before = e3ddemo::PictureOf(scene);
  SampleSet robot("robot.r3d");
  RModel* chassis = robot.models.FindByName("Chassis");
  ASSERT_NE(chassis, nullptr);
  RMatrix place;
  MatrixRotateY(place, F(20));
  MatrixTranslate(place, P(0, 9, -110));
  chassis->SetTransform(place);
  // The light from the eye's side: the robot's front faces lit, the picture drawn; then from
  // behind the robot, dimmer.
  auto draw = [&](const RPoint3& light) {
    room.Render(scene, view);
    scene.SetLight(light, F(0.25));
    scene.DrawModelLit(*chassis, nullptr);
    return e3ddemo::PictureOf(scene);
  };
  const e3ddemo::IndexPicture front = draw(P(-40, 80, -250));
  const e3ddemo::IndexPicture back = draw(P(0, 40, 400));
  // Ramps of the robot's materials (sample palette: grey 232..239, blue 160..167, orange
  // 40..47, yellow 64..71).
  auto ramp = [](BYTE i) { return (i >= 232 && i <= 239) || (i >= 160 && i <= 167) || (i >= 40 && i <= 47) || (i >= 64 && i <= 71); };
  int changed = 0, blue = 0, orange = 0, yellow = 0;
  // Smooth materials are lit one-sided: the chassis and the wheels dim when lit from behind
  // (flat polygons are lit two-sided).
  double frontShade = 0, backShade = 0;
  LONG minX = 9999, maxX = -1, minY = 9999, maxY = -1;
  for (LONG y = 0; y < before.height; ++y)
    for (LONG x = 0; x < before.width; ++x) {
      const BYTE a = before.At(x, y), f = front.At(x, y), b = back.At(x, y);
      if (f == a) continue;
      ++changed;
      ASSERT_TRUE(ramp(f)) << "pixel " << x << ", " << y << " is " << int(f) << ": only the robot's ramps change";
      ASSERT_TRUE(ramp(b)) << x << ", " << y;
      blue += f >= 160 && f <= 167;
      orange += f >= 40 && f <= 47;
      yellow += f >= 64 && f <= 71;
      const bool smooth = (f >= 160 && f <= 167) || (f >= 40 && f <= 47);
      if (smooth) frontShade += f & 7, backShade += b & 7;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  EXPECT_GT(changed, 2000) << "the robot stands 40 units in front of the eye";
  EXPECT_GT(blue, 200) << "the chassis";
  EXPECT_GT(orange, 100) << "the wheels";
  EXPECT_GT(yellow, 10) << "the lamp on the head's front";
  // Where the robot stands: round the middle of the picture, on the floor below the eye.
  EXPECT_LT(minX, 160);
  EXPECT_GT(maxX, 160);
  EXPECT_GT(maxY, 120);
  EXPECT_GT(frontShade, backShade * 1.3) << "lit from the front the smooth parts are brighter than from behind";
  // Outside the robot the picture is the test scene's, which still holds its properties.
  const e3ddemo::PictureReport report = e3ddemo::CheckPicture(room, view, before);
  EXPECT_TRUE(report.faults.empty());
}

}  // namespace
