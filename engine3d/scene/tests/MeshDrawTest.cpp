// The BSP build and the painter's road: splits, the back-to-front walk and its culling,
// billboards and sprites, clipping, the dirty list and the bounds of meshes built in code.
#include "engine3d/models/RModel.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "engine3d/scene/RDirtyRectList.h"
#include "engine3d/scene/RFrustumClip.h"
#include "engine3d/scene/RScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace e3dtest;

RPoint3 P(double x, double y, double z) { return {F(x), F(y), F(z)}; }

// A 64 by 48 scene whose camera stands at the origin looking along +z with a 90-degree view:
// camera space is world space with x scaled by 0.75 (the view angle spans the height).
class DrawTest : public ::testing::Test {
 protected:
  static constexpr LONG kW = 64, kH = 48;
  DrawTest() : scene(kW, kH, false) { Look(0); }
  void Look(double rollDegrees) { scene.SetCamera(P(0, 0, 0), P(0, 0, 10), P(0, 10, 0), F(rollDegrees), 90); }
  BYTE At(LONG x, LONG y) const { return scene.GetRows()[y][x]; }
  int Count(BYTE v) const {
    int n = 0;
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) n += At(x, y) == v ? 1 : 0;
    return n;
  }
  XRect BoundsOf(BYTE v) const {
    XRect r(kW, kH, -1, -1);
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x)
        if (At(x, y) == v) r = XRect(std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1));
    return r;
  }
  RMaterial* Flat(BYTE colour, bool twoSided = false, int mode = 0) {
    auto m = std::make_unique<RMaterial>();
    m->Set("flat", colour, mode, 0, false, twoSided, 1, 0, nullptr);
    return materials.Add(std::move(m));
  }
  // A square at depth z, its corners (x0, y0)-(x1, y1), counter-clockwise on the screen (so seen
  // from the front) unless reversed.
  RModel& Square(RMaterial* m, double x0, double y0, double x1, double y1, double z, bool reversed = false) {
    auto model = std::make_unique<RModel>();
    const RPoint3 v[4] = {P(x0, y0, z), P(x1, y0, z), P(x1, y1, z), P(x0, y1, z)};
    model->SetMesh("square", v, nullptr, 4);
    LONG quad[4] = {0, 1, 2, 3};
    if (reversed) std::reverse(quad, quad + 4);
    model->AddPolygon(m, quad, 4);
    return *models.Add(std::move(model));
  }

  RasterScope scope;
  RScene scene;
  RMaterialList materials;
  RModelList models;
};

TEST_F(DrawTest, AOneSidedSquareFacingAwayIsNotDrawnAndATwoSidedOneIs) {
  scene.Clear(0, 1, nullptr);
  scene.DrawModel(Square(Flat(5), -1, -1, 1, 1, 4, true), nullptr);
  EXPECT_EQ(Count(5), 0);
  scene.DrawModel(Square(Flat(6), -1, -1, 1, 1, 4), nullptr);
  EXPECT_GT(Count(6), 0) << "counter-clockwise on the screen: facing the eye";
  scene.DrawModel(Square(Flat(7, true), -1, -1, 1, 1, 4, true), nullptr);
  EXPECT_EQ(Count(6), 0) << "the two-sided square covers the other";
  EXPECT_GT(Count(7), 0);
}

TEST_F(DrawTest, ASquareFillsTheRectangleItProjectsTo) {
  // x in -1..1 at z = 4: 0.75 * 1 / 4 of the half width (32) = 6 pixels either side of the
  // centre; y: 1 / 4 of 24 = 6 rows either side.
  scene.Clear(0, 1, nullptr);
  scene.DrawModel(Square(Flat(9), -1, -1, 1, 1, 4), nullptr);
  EXPECT_EQ(BoundsOf(9), XRect(26, 18, 38, 30));
  EXPECT_EQ(Count(9), 12 * 12);
}

TEST_F(DrawTest, AnInvisibleLevelDrawsNothingWhateverItsTexture) {
  auto texture = Painted(8, 8, Distinct);
  auto m = std::make_unique<RMaterial>();
  m->Set("gone", 5, 0, F(1.0), false, true, 1, 0, texture.get());
  ASSERT_EQ(m->GetLevel(), 31);
  scene.Clear(0, 1, nullptr);
  scene.DrawModel(Square(materials.Add(std::move(m)), -1, -1, 1, 1, 4), nullptr);
  EXPECT_EQ(Count(0), kW * kH);
}

TEST_F(DrawTest, APolygonWithoutAMaterialIsDrawnFlatInColourZero) {
  scene.Clear(3, 1, nullptr);
  scene.DrawModel(Square(nullptr, -1, -1, 1, 1, 4), nullptr);
  EXPECT_EQ(Count(0), 144);
}

TEST_F(DrawTest, APolygonPartlyBehindTheEyeIsClippedAtTheNearPlaneAndDrawn) {
  // A floor below the eye from behind it to far ahead: its box crosses the pyramid.
  auto model = std::make_unique<RModel>();
  const RPoint3 v[4] = {P(-3, -1, -5), P(3, -1, -5), P(3, -1, 30), P(-3, -1, 30)};
  model->SetMesh("floor", v, nullptr, 4);
  const LONG quad[4] = {0, 1, 2, 3};  // seen from above
  RMaterial* m = Flat(4);
  model->AddPolygon(m, quad, 4);
  scene.Clear(0, 1, nullptr);
  scene.DrawModel(*model, nullptr);
  EXPECT_GT(Count(4), 0);
  EXPECT_EQ(At(32, 10), 0) << "nothing above the horizon";
  EXPECT_EQ(At(32, 30), 4) << "the floor below the horizon";
  // Clipped at z = 2.0, where the floor one unit below the eye meets row 24 + 24 / 2 = 36.
  EXPECT_EQ(At(32, 34), 4);
  EXPECT_EQ(At(32, 40), 0);
  EXPECT_TRUE(std::all_of(scene.GetRows(), scene.GetRows() + kH, [](BYTE* r) { return r != nullptr; }));
}

TEST_F(DrawTest, AMeshBuiltInCodeAndNeverToldItsPlanesIsClippedByItsTrueBounds) {
  // The mesh grows after a first draw; its bounds must follow, or the box test would call the
  // larger mesh inside and skip the clipping.
  auto model = std::make_unique<RModel>();
  const RPoint3 small[4] = {P(-0.5, -0.5, 4), P(0.5, -0.5, 4), P(0.5, 0.5, 4), P(-0.5, 0.5, 4)};
  model->SetMesh("grows", small, nullptr, 4);
  RMaterial* m = Flat(8);
  const LONG quad[4] = {0, 1, 2, 3};
  model->AddPolygon(m, quad, 4);
  scene.Clear(0, 1, nullptr);
  scene.DrawModel(*model, nullptr);
  EXPECT_EQ(Count(8), 36) << "6 by 6 pixels";
  const RPoint3 big[4] = {P(-30, -20, 3), P(30, -20, 3), P(30, 20, 3), P(-30, 20, 3)};
  const LONG first = model->AddVertices(big, nullptr, 4);
  const LONG wide[4] = {first, first + 1, first + 2, first + 3};
  model->AddPolygon(m, wide, 4);
  scene.Clear(0, 1, nullptr);
  scene.DrawModel(*model, nullptr);
  EXPECT_EQ(Count(8), kW * kH) << "the wide square covers the view, clipped to it";
}

TEST_F(DrawTest, AMeshOverhangingTheViewWritesOnlyThePixelsOfABufferWhoseRowsRunUp) {
  TestBuffer guarded(kW, kH, 8, true);
  RCamera camera = scene.GetCameraRecord();
  RMaterial* m = Flat(8);
  auto model = std::make_unique<RModel>();
  const RPoint3 big[4] = {P(-30, -20, 3), P(30, -20, 3), P(30, 20, 3), P(-30, 20, 3)};
  model->SetMesh("big", big, nullptr, 4);
  const LONG quad[4] = {0, 1, 2, 3};
  model->AddPolygon(m, quad, 4);
  model->GetMesh()->Draw(guarded.Raster(), camera, nullptr, nullptr);
  EXPECT_EQ(guarded.Count(8), kW * kH);
  EXPECT_EQ(guarded.Trespasses(), 0);
}

TEST_F(DrawTest, ABillboardStaysAnUprightRectangleFacingTheEyeWhenTheCameraRolls) {
  for (double roll : {0.0, 30.0, -75.0}) {
    Look(roll);
    // A quad lying flat (in a plane through the line of sight): a billboard stands up anyway.
    auto model = std::make_unique<RModel>();
    const RPoint3 v[4] = {P(-1, 0, 3), P(-1, 0, 5), P(1, 0, 5), P(1, 0, 3)};
    model->SetMesh("bill", v, nullptr, 4);
    const LONG quad[4] = {0, 1, 2, 3};
    auto texture = Painted(8, 8, [](LONG, LONG) -> BYTE { return 12; });
    auto material = std::make_unique<RMaterial>();
    material->Set("bill", 12, 1, 0, false, false, 1, 0, texture.get());
    model->AddPolygon(material.get(), quad, 4);
    scene.Clear(0, 1, nullptr);
    scene.DrawModel(*model, nullptr);
    const XRect box = BoundsOf(12);
    ASSERT_FALSE(box.IsEmpty()) << roll;
    EXPECT_EQ(Count(12), box.Width() * box.Height()) << "an axis-aligned rectangle at roll " << roll;
    EXPECT_NEAR(box.left + box.right, kW, 2) << "centred";
  }
}

TEST_F(DrawTest, ASpriteIsCopiedAtItsCentreAndNotAtAllBehindTheNearPlane) {
  auto texture = Painted(6, 4, [](LONG, LONG) -> BYTE { return 21; });
  auto material = std::make_unique<RMaterial>();
  material->Set("sprite", 21, 2, 0, false, false, 1, 0, texture.get());
  for (double z : {4.0, 1.0}) {
    auto model = std::make_unique<RModel>();
    const RPoint3 v[4] = {P(-1, 1, z), P(-1, -1, z), P(1, -1, z), P(1, 1, z)};
    model->SetMesh("sprite", v, nullptr, 4);
    const LONG quad[4] = {0, 1, 2, 3};
    model->AddPolygon(material.get(), quad, 4);
    scene.Clear(0, 1, nullptr);
    scene.DrawModel(*model, nullptr);
    if (z < 2) {
      EXPECT_EQ(Count(21), 0) << "behind the near plane";
    } else {
      EXPECT_EQ(BoundsOf(21), XRect(29, 22, 35, 26)) << "the texture unscaled round the centre (32, 24)";
    }
  }
}

TEST_F(DrawTest, TheDirtyListLimitsWhichMeshesAreDrawn) {
  RModel& square = Square(Flat(9), -1, -1, 1, 1, 4);
  RDirtyRectList none, far, near;
  far.Add(XRect(0, 0, 5, 5));
  near.Add(XRect(30, 20, 31, 21));
  struct Case {
    const RDirtyRectList* list;
    bool drawn;
  } cases[] = {{nullptr, true}, {&none, false}, {&far, false}, {&near, true}};
  for (const Case& c : cases) {
    scene.Clear(0, 1, nullptr);
    scene.DrawModel(square, c.list);
    EXPECT_EQ(Count(9) > 0, c.drawn);
    const XRect last = square.GetMesh()->GetLastDrawnRect();
    EXPECT_TRUE(last.left <= 26 && last.top <= 18 && last.right >= 38 && last.bottom >= 30) << "covers the square";
    EXPECT_LE(last.Width(), 15);
  }
  RDirtyRectList collected;
  square.GetMesh()->CollectDirtyRects(collected);
  EXPECT_EQ(collected.GetCount(), 1);
}

TEST_F(DrawTest, ChildMeshesAreDrawnWithTheParentsWorldMatrix) {
  RModel& parent = Square(Flat(1), -1, -1, 1, 1, 40);  // far away: small
  RModel& child = Square(Flat(2), -1, -1, 1, 1, 0);    // at the eye: drawn only where the parent puts it
  RMatrix m;
  MatrixTranslate(m, P(0, 0, 4));
  parent.SetTransform(m);
  parent.AddChild(child);
  scene.Clear(0, 1, nullptr);
  scene.DrawModel(parent, nullptr);
  EXPECT_EQ(BoundsOf(2), XRect(26, 18, 38, 30));
  parent.DetachChildren();
  scene.Clear(0, 1, nullptr);
  scene.DrawModel(parent, nullptr);
  EXPECT_EQ(Count(2), 0);
}

TEST_F(DrawTest, TheSceneDrawsItsObjectsFromTheFarthestToTheNearest) {
  RModel& nearModel = Square(Flat(10), -1, -1, 1, 1, 0);
  RModel& farModel = Square(Flat(11), -2, -2, 2, 2, 0);
  RMatrix a, b;
  MatrixTranslate(a, P(0, 0, 4));
  MatrixTranslate(b, P(0, 0, 6));
  nearModel.SetTransform(a);
  farModel.SetTransform(b);
  scene.AddObject(&nearModel);
  scene.AddObject(&farModel);
  scene.Clear(0, 1, nullptr);
  scene.DrawObjects(nullptr);
  EXPECT_EQ(At(32, 24), 10) << "the nearer square in front";
  EXPECT_GT(Count(11), 0);
  EXPECT_EQ(scene.GetObjects()[0], &farModel) << "sorted in place, farthest first";
}

TEST_F(DrawTest, InsideOneMeshTheNearerPolygonsAreDrawnOverTheFartherOnes) {
  // A Z-shaped model, concave towards either eye: a small panel at z = 4, a large one at z = 6,
  // and the step between them along x = 1; every panel two-sided, each its own colour. From the
  // front the small panel hides the middle of the large one; from behind the large one hides
  // the rest. The step is hidden from both sides.
  const RPoint3 v[12] = {P(-1, -1, 4), P(1, -1, 4), P(1, 1, 4), P(-1, 1, 4),
                         P(1, -1, 4),  P(1, -1, 6), P(1, 1, 6), P(1, 1, 4),
                         P(-2, -2, 6), P(2, -2, 6), P(2, 2, 6), P(-2, 2, 6)};
  const LONG nearCorners[4] = {0, 1, 2, 3}, stepCorners[4] = {4, 5, 6, 7}, farCorners[4] = {8, 9, 10, 11};
  struct Panel {
    const LONG* corners;
    RMaterial* material;
  };
  const Panel nearPanel{nearCorners, Flat(10, true)}, step{stepCorners, Flat(12, true)},
      farPanel{farCorners, Flat(11, true)};
  struct Order {
    Panel panels[3];
  };
  // The tree's root differs with the order the polygons come in: each order is drawn right.
  for (const Order& order : {Order{{nearPanel, step, farPanel}}, Order{{farPanel, step, nearPanel}},
                             Order{{step, farPanel, nearPanel}}}) {
    auto model = std::make_unique<RModel>();
    model->SetMesh("z", v, nullptr, 12);
    for (const Panel& panel : order.panels) model->AddPolygon(panel.material, panel.corners, 4);
    EXPECT_EQ(model->BuildBsp(), 0);
    struct View {
      double eyeZ, targetZ;
      BYTE centre;
      XRect large;
    };
    // From the front the large panel shows in columns 24..39 round the small one's 26..37; from
    // behind it spans 20..43.
    for (const View& view : {View{0, 10, 10, XRect(24, 16, 40, 32)}, View{10, 0, 11, XRect(20, 12, 44, 36)}}) {
      SCOPED_TRACE(view.eyeZ);
      scene.SetCamera(P(0, 0, view.eyeZ), P(0, 0, view.targetZ), P(0, 10, view.eyeZ), 0, 90);
      scene.Clear(0, 1, nullptr);
      scene.DrawModel(*model, nullptr);
      EXPECT_EQ(At(32, 24), view.centre);
      EXPECT_EQ(Count(12), 0) << "the step lies behind a panel";
      EXPECT_EQ(BoundsOf(11), view.large);
      if (view.centre == 10) {
        EXPECT_EQ(BoundsOf(10), XRect(26, 18, 38, 30));
      } else {
        EXPECT_EQ(Count(10), 0) << "the small panel lies behind the large one";
      }
    }
  }
}

int g_nodes = 0;
void CountNodes(LONG) { ++g_nodes; }

TEST_F(DrawTest, TheRenderHookIsCalledAtEveryNodeVisited) {
  auto model = std::make_unique<RModel>();
  const RPoint3 v[4] = {P(-1, -1, 4), P(1, -1, 4), P(1, 1, 4), P(-1, 1, 4)};
  model->SetMesh("three", v, nullptr, 4);
  const LONG a[3] = {0, 1, 2}, b[3] = {0, 2, 3}, c[3] = {0, 1, 3};
  model->AddPolygon(nullptr, a, 3);
  model->AddPolygon(nullptr, b, 3);
  model->AddPolygon(nullptr, c, 3);
  g_nodes = 0;
  SetRenderCallback(CountNodes, 0);
  scene.DrawModel(*model, nullptr);
  SetRenderCallback(nullptr, 0);
  EXPECT_EQ(g_nodes, 3);
}

TEST_F(DrawTest, ALongFlatListWalksWithoutDeepRecursion) {
  // Twenty thousand polygons facing away, as an unbuilt list: the walk goes down child 0 for
  // each, and must not take a stack frame a polygon.
  std::vector<RPoint3> v = {P(-1, -1, 4), P(1, -1, 4), P(1, 1, 4)};
  auto model = std::make_unique<RModel>();
  model->SetMesh("list", v.data(), nullptr, 3);
  const LONG away[3] = {0, 2, 1};
  for (int i = 0; i < 20000; ++i) model->AddPolygon(nullptr, away, 3);
  scene.Clear(3, 1, nullptr);
  scene.DrawModel(*model, nullptr);
  EXPECT_EQ(Count(3), kW * kH);
}

// ---- The BSP build ---------------------------------------------------------------------------

int Records(const RMesh& mesh) {
  int n = 0;
  mesh.ForEachPolygon([&n](const RPolygon&) { ++n; });
  return n;
}

TEST(BspBuild, OnePolygonIsItsOwnTreeAndASecondBuildChangesNothing) {
  const RPoint3 v[3] = {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)};
  RMesh mesh(v, nullptr, 3);
  const LONG tri[3] = {0, 1, 2};
  mesh.AddPolygon(nullptr, 0, tri, 3);
  RPolygon* only = mesh.GetRoot();
  EXPECT_EQ(mesh.BuildBsp(), 0);
  EXPECT_TRUE(mesh.IsBspBuilt());
  EXPECT_EQ(mesh.GetRoot(), only);
  EXPECT_EQ(mesh.BuildBsp(), 0);
  EXPECT_EQ(mesh.GetRoot(), only);
}

TEST(BspBuild, TwoCrossingSquaresGiveOneSplitAndThreeRecords) {
  // A square in the plane x = 0 and one in z = 0, crossing along the y axis.
  const RPoint3 v[8] = {P(0, -1, -1), P(0, -1, 1), P(0, 1, 1), P(0, 1, -1),
                        P(-1, -1, 0), P(1, -1, 0), P(1, 1, 0), P(-1, 1, 0)};
  RMesh mesh(v, nullptr, 8);
  const LONG a[4] = {0, 1, 2, 3}, b[4] = {4, 5, 6, 7};
  mesh.AddPolygon(nullptr, 0, a, 4);
  mesh.AddPolygon(nullptr, 0, b, 4);
  EXPECT_EQ(mesh.BuildBsp(), 1);
  EXPECT_EQ(mesh.BuildBsp(), 1) << "the count of the first build";
  EXPECT_EQ(Records(mesh), 3);
  EXPECT_EQ(mesh.GetPolygonCount(), 4) << "each piece counts";
  EXPECT_EQ(mesh.GetPolygonCountBeforeBsp(), 2);
  EXPECT_EQ(mesh.GetVertexCount(), 10) << "two crossing vertices";
  const RPolygon* root = mesh.GetRoot();
  ASSERT_NE(root->child[0], nullptr);
  ASSERT_NE(root->child[1], nullptr);
  EXPECT_EQ(root->child[0]->id, root->child[1]->id) << "the pieces keep the id";
  for (const RPolygon* piece : {root->child[0], root->child[1]}) EXPECT_EQ(piece->count, 4);
}

TEST(BspBuild, APolygonInTheSplittersPlaneGoesInFront) {
  const RPoint3 v[6] = {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), P(2, 2, 0), P(3, 2, 0), P(2, 3, 0)};
  RMesh mesh(v, nullptr, 6);
  const LONG a[3] = {0, 1, 2}, b[3] = {3, 4, 5};
  mesh.AddPolygon(nullptr, 0, a, 3);
  mesh.AddPolygon(nullptr, 0, b, 3);
  EXPECT_EQ(mesh.BuildBsp(), 0);
  EXPECT_EQ(mesh.GetRoot()->child[0], nullptr);
  EXPECT_NE(mesh.GetRoot()->child[1], nullptr);
}

TEST(BspBuild, AVertexWithinA128thOfTheSplittersPlaneLiesOnIt) {
  // The splitter: a triangle in z = 0, added last so that it is tried first. The other: a
  // triangle with two corners a whole unit off that plane and its third close to it on the
  // other side. Within 1/128 the third corner lies on the plane: no split, the splitter stays
  // the root. From 1/128 on the splitter would cut the other triangle, and the other, which
  // cuts nothing, becomes the root.
  struct Case {
    double side;
    LONG tip;
    int root;
  };
  for (const Case& c : {Case{1, -511, 1}, Case{1, -512, 0}, Case{-1, 511, 1}, Case{-1, 512, 0}}) {
    SCOPED_TRACE(c.tip);
    const LONG side = F(c.side);
    const RPoint3 v[6] = {{F(5), 0, side}, {F(6), 0, side}, {F(5), F(1), c.tip},
                          P(0, -2, 0),     P(1, -2, 0),     P(0, -1, 0)};
    RMesh mesh(v, nullptr, 6);
    const LONG other[3] = {0, 1, 2}, splitter[3] = {3, 4, 5};
    mesh.AddPolygon(nullptr, 0, other, 3);
    mesh.AddPolygon(nullptr, 0, splitter, 3);
    EXPECT_EQ(mesh.BuildBsp(), 0);
    EXPECT_EQ(mesh.GetRoot()->id, c.root);
    EXPECT_EQ(Records(mesh), 2);
  }
}

TEST(BspBuild, PiecesCutOverAndOverStayWithinThePolygonRecord) {
  // A large floor and 40 short walls round a circle, each standing across the floor's plane:
  // every wall cuts one corner off the floor's middle piece, which would grow a vertex a cut.
  std::vector<RPoint3> v = {P(-10, 0, -10), P(10, 0, -10), P(10, 0, 10), P(-10, 0, 10)};
  RModel model;
  model.SetMesh("circle", v.data(), nullptr, 4);
  const LONG floor[4] = {0, 3, 2, 1};
  const int walls = 40;
  for (int k = 0; k < walls; ++k) {
    const double a = 2 * 3.14159265358979 * k / walls, r = 5, half = 0.2;
    const double cx = r * std::cos(a), cz = r * std::sin(a), tx = -std::sin(a) * half, tz = std::cos(a) * half;
    const RPoint3 q[4] = {P(cx - tx, -1, cz - tz), P(cx + tx, -1, cz + tz), P(cx + tx, 1, cz + tz), P(cx - tx, 1, cz - tz)};
    const LONG first = model.AddVertices(q, nullptr, 4);
    const LONG wall[4] = {first, first + 1, first + 2, first + 3};
    model.AddPolygon(nullptr, wall, 4);
  }
  model.AddPolygon(nullptr, floor, 4);
  EXPECT_GE(model.BuildBsp(), walls - 4);
  int largest = 0;
  model.GetMesh()->ForEachPolygon([&largest](const RPolygon& p) { largest = std::max<int>(largest, p.count); });
  EXPECT_LE(largest, RPolygon::kMaxVertices - 5) << "room for the clipper's five planes";
  // Drawn from inside the circle, looking at the floor across the near plane: nothing overflows.
  RasterScope scope;
  RScene scene(80, 60, false);
  scene.SetCamera(P(0, 0.5, 0), P(3, -2, 1), P(0, 10.5, 0), 0, 90);
  scene.Clear(0, 1, nullptr);
  scene.DrawModel(model, nullptr);
}

// ---- Clipping ----------------------------------------------------------------------------------

RScreenVertex V(double x, double y, double z, double u = 0, double v = 0) {
  RScreenVertex s;
  s.x = F(x), s.y = F(y), s.z = F(z), s.u = F(u), s.v = F(v);
  return s;
}

TEST(Clip, APolygonInsideThePyramidIsKept) {
  const RScreenVertex in[3] = {V(-1, -1, 4), V(1, -1, 4), V(0, 1, 4)};
  RScreenVertex out[kMaxClippedVertices];
  ASSERT_EQ(ClipPolygonToFrustum(in, 3, out), 3);
  std::set<std::pair<LONG, LONG>> got, want;
  for (int i = 0; i < 3; ++i) got.insert({out[i].x, out[i].y}), want.insert({in[i].x, in[i].y});
  EXPECT_EQ(got, want);
}

TEST(Clip, CrossingPointsLieExactlyOnTheirPlanesAndInterpolate) {
  // From z = 1 (behind the near plane) to z = 5, and past x = z on the right.
  const RScreenVertex in[4] = {V(0, 0, 1, 0, 0), V(8, 0, 5, 1, 0), V(0, 2, 5, 0, 1), V(-0.5, 0.5, 3, 0, 0)};
  RScreenVertex out[kMaxClippedVertices];
  const int n = ClipPolygonToFrustum(in, 4, out);
  ASSERT_GE(n, 3);
  bool onNear = false, onRight = false;
  for (int i = 0; i < n; ++i) {
    const RScreenVertex& p = out[i];
    EXPECT_GE(p.z, F(2));
    EXPECT_LE(p.x, p.z);
    EXPECT_GE(p.x, -p.z);
    EXPECT_LE(std::abs(p.y), p.z);
    onNear = onNear || p.z == F(2);
    onRight = onRight || p.x == p.z;
    if (p.x == p.z && p.z == F(5)) {
      EXPECT_EQ(p.w, 0u);
    }
  }
  EXPECT_TRUE(onNear);
  EXPECT_TRUE(onRight);
  // The crossing of (0, 0, 1)-(8, 0, 5) with x = z: t = 1 / 4 (distances 1 and -3): u = 0.25.
  bool found = false;
  for (int i = 0; i < n; ++i)
    if (out[i].x == F(2) && out[i].z == F(2) && out[i].u == F(0.25)) found = true;
  EXPECT_TRUE(found);
}

TEST(Clip, APolygonWhollyBehindOrOutsideLeavesNothing) {
  RScreenVertex out[kMaxClippedVertices];
  const RScreenVertex behind[3] = {V(0, 0, 1), V(1, 0, 1.5), V(0, 1, 0.5)};
  EXPECT_EQ(ClipPolygonToFrustum(behind, 3, out), 0);
  const RScreenVertex left[3] = {V(-9, 0, 3), V(-8, 1, 3), V(-8, -1, 3)};
  EXPECT_EQ(ClipPolygonToFrustum(left, 3, out), 0);
}

TEST(Clip, AJaggedPolygonThatWouldNeedMoreRoomIsRefusedNotOverrun) {
  // 32 corners zigzagging across both side planes and the near plane: each pass may double the
  // corners of an outline that is not convex.
  std::vector<RScreenVertex> in;
  for (int i = 0; i < 32; ++i) {
    const double a = 2 * 3.14159265358979 * i / 32;
    const double r = i % 2 == 0 ? 9 : 0.2;
    in.push_back(V(r * std::cos(a), r * std::sin(a), i % 4 == 0 ? 1 : 3));
  }
  RScreenVertex out[kMaxClippedVertices];
  const int n = ClipPolygonToFrustum(in.data(), 32, out);
  EXPECT_TRUE(n == 0 || (n >= 3 && n <= kMaxClippedVertices)) << n;
  EXPECT_EQ(ClipPolygonToFrustum(in.data(), kMaxClippedVertices + 1, out), 0) << "more corners than room";
}

TEST(ClipSegment, MovesOutsideEndsOntoThePyramidAndRefusesSegmentsOutside) {
  RPoint3 a = P(0, 0, 4), b = P(10, 0, 4);
  ASSERT_TRUE(ClipSegmentToFrustum(a, b));
  EXPECT_EQ(a, P(0, 0, 4));
  EXPECT_EQ(b, P(4, 0, 4)) << "onto x = z";
  RPoint3 c = P(-10, 5, 4), d = P(-9, 6, 4);
  EXPECT_FALSE(ClipSegmentToFrustum(c, d));
  RPoint3 e = P(0, -8, 4), f = P(0, 8, 4);
  ASSERT_TRUE(ClipSegmentToFrustum(e, f));
  EXPECT_EQ(e, P(0, -4, 4));
  EXPECT_EQ(f, P(0, 4, 4));
}

// ---- The dirty list ----------------------------------------------------------------------------

TEST(DirtyRectList, AddsOnlyRectanglesThatAreNotEmptyAndAtMostFifty) {
  RDirtyRectList list;
  list.Add(XRect(5, 5, 5, 9));
  list.Add(XRect(5, 5, 4, 9));
  EXPECT_EQ(list.GetCount(), 0);
  for (int i = 0; i < 51; ++i) list.Add(XRect(i * 10, 0, i * 10 + 5, 5));
  EXPECT_EQ(list.GetCount(), 50);
  EXPECT_EQ(list.Get(49), XRect(490, 0, 495, 5));
}

TEST(DirtyRectList, MergesRectanglesThatTouchAndIntersectsInclusively) {
  RDirtyRectList list;
  EXPECT_FALSE(list.Intersects(XRect(0, 0, 100, 100))) << "an empty list";
  list.Add(XRect(0, 0, 10, 10));
  list.Add(XRect(10, 0, 20, 10));   // shares the edge x = 10
  list.Add(XRect(50, 50, 60, 60));
  list.Add(XRect(20, 10, 30, 30));  // touches the union's corner
  list.Merge();
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Get(0), XRect(0, 0, 30, 30));
  EXPECT_EQ(list.Get(1), XRect(50, 50, 60, 60));
  EXPECT_TRUE(list.Intersects(XRect(60, 60, 70, 70)));
  EXPECT_FALSE(list.Intersects(XRect(61, 40, 70, 45)));
}

}  // namespace
