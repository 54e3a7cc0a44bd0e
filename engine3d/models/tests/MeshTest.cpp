// The object model: named-object lists, materials, meshes and their editing, models and
// keyframed actions.
#include "engine3d/models/RByteBuffer.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RModelAction.h"
#include "engine3d/models/RNamedObjList.h"
#include "engine3d/raster/tests/RasterTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace e3dtest;

// Builds a point from plain numbers, converting each coordinate with F to the fixed-point form the
// meshes use.
RPoint3 P(double x, double y, double z) { return {F(x), F(y), F(z)}; }

// Counts its living instances in an int outside the object, so a test can see exactly when the
// list deletes something.
struct Counted : RNamedObj {
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }
  int* alive_;
};

TEST(NamedObjList, AddsInFrontFindsWithoutCaseAndOwnsItsObjects) {
  int alive = 0;
  {
    RNamedObjList list;
    auto a = std::make_unique<Counted>(&alive);
    a->SetName("wheel");
    // The returned pointer only borrows the object; the list owns it from here on.
    RNamedObj* first = list.Add(std::move(a));
    auto b = std::make_unique<Counted>(&alive);
    b->SetName("Axle");
    RNamedObj* second = list.Add(std::move(b));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetFirst(), second);
    EXPECT_EQ(list.FindByName("WHEEL"), first);
    EXPECT_EQ(list.FindByName("axle"), second);
    EXPECT_EQ(list.FindByName("axl"), nullptr);
    // Adding what the list already holds changes nothing.
    list.Add(std::unique_ptr<RNamedObj>(first));
    // The temporary pointer claimed an object the list already owns, so Add had to give up that
    // claim without deleting the object. The Remove below would otherwise return a dead one.
    EXPECT_EQ(list.GetCount(), 2);
    std::unique_ptr<RNamedObj> back = list.Remove(first);
    EXPECT_EQ(back.get(), first);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Remove(first), nullptr) << "not in the list any more";
    // One object is held by back and the other by the list; Remove handed over ownership and
    // destroyed nothing.
    EXPECT_EQ(alive, 2);
    list.Delete(second);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(list.GetCount(), 0);
    // Moving from back leaves it null, so at the end of the block the list alone deletes both
    // objects.
    list.Add(std::move(back));
    list.Add(std::make_unique<Counted>(&alive));
  }
  EXPECT_EQ(alive, 0) << "the list deletes what it holds";
}

TEST(NamedObj, NamesKeepTheirFirstFifteenCharacters) {
  RMaterial m;
  m.SetName("twenty-characters-ab");
  EXPECT_STREQ(m.GetName(), "twenty-characte");
}

TEST(Material, TransparencyGivesTheLevelAndModesAreTwoSided) {
  struct Case {
    // The level is the number of 32nds, rounded, less one, and kept within 0..31. So 0.5 is 16 of
    // them and gives 15, 0.03 is 0.96, rounds to 1 and gives 0, and 2.0 stops at 31.
    double transparency;
    int level;
  } cases[] = {{0, 0}, {0.25, 7}, {0.5, 15}, {1.0, 31}, {2.0, 31}, {-1.0, 0}, {0.03, 0}};
  for (const Case& c : cases) {
    RMaterial m;
    // The colour 0x1234 and the last number 0x1FF are both wider than a byte, to show that only
    // their low eight bits are kept.
    m.Set("m", 0x1234, 0, F(c.transparency), false, false, 1, 0x1FF, nullptr);
    EXPECT_EQ(m.GetLevel(), c.level) << c.transparency;
    EXPECT_EQ(m.GetColour(), 0x34);
    EXPECT_EQ(m.GetSpare(), 0xFF);
  }
  // The level rounds to the nearest 32nd: a half of one goes up.
  struct Raw {
    LONG transparency;
    int level;
  };
  // A 32nd is 0x800 here. 0x0C00 is one and a half of them, rounds up to 2 and gives level 1;
  // 0x0BFF lies just below, rounds to 1 and gives 0. The other pairs test the same edge near 8 and
  // at the top.
  for (const Raw& r : {Raw{0x0C00, 1}, Raw{0x0BFF, 0}, Raw{0x4400, 8}, Raw{0x43FF, 7}, Raw{0xFC00, 31}, Raw{0xFBFF, 30}}) {
    RMaterial m;
    m.Set("m", 1, 0, r.transparency, false, false, 1, 0, nullptr);
    EXPECT_EQ(m.GetLevel(), r.level) << std::hex << r.transparency;
  }
  // Any mode but 0 makes the material two-sided.
  for (int mode : {0, 1, 2}) {
    RMaterial m;
    m.Set("m", 1, mode, 0, false, false, 1, 0, nullptr);
    EXPECT_EQ(m.IsTwoSided(), mode != 0) << mode;
  }
}

TEST(Material, TheTextureSizeGivesTheAddressing) {
  struct Case {
    LONG w, h;
    // Each shift is 16 less the base-2 logarithm of its side: a width of 64 gives 16 - 6 = 10, a
    // height of 32 gives 16 - 5 = 11. The fast kind is 1 for 128x128, 2 for 256x256 and 0 for the
    // other sizes tried.
    int widthShift, heightShift, log2Height, fastKind;
    // vMask holds the top log2Height bits and uMask all the others, so the two never overlap. A
    // height of 32 needs 5 bits, which gives 0xF8000000 and 0x07FFFFFF.
    DWORD uMask, vMask;
  } cases[] = {
      {128, 128, 9, 9, 7, 1, 0x01FFFFFF, 0xFE000000},
      {256, 256, 8, 8, 8, 2, 0x00FFFFFF, 0xFF000000},
      {256, 128, 8, 9, 7, 0, 0x01FFFFFF, 0xFE000000},
      {64, 32, 10, 11, 5, 0, 0x07FFFFFF, 0xF8000000},
  };
  for (const Case& c : cases) {
    auto t = Painted(c.w, c.h, Distinct);
    RMaterial m;
    m.Set("m", 1, 0, 0, true, false, 1, 0, t.get());
    EXPECT_EQ(m.GetWidthShift(), c.widthShift);
    EXPECT_EQ(m.GetHeightShift(), c.heightShift);
    EXPECT_EQ(m.GetLog2Height(), c.log2Height);
    EXPECT_EQ(m.GetShiftSum(), c.widthShift + c.heightShift);
    EXPECT_EQ(m.GetFastKind(), c.fastKind) << c.w << "x" << c.h;
    EXPECT_EQ(m.GetUMask(), c.uMask);
    EXPECT_EQ(m.GetVMask(), c.vMask);
    // The clone carries the derived addressing along and points at the same texture, not at a copy
    // of it.
    std::unique_ptr<RMaterial> copy = m.Clone();
    EXPECT_STREQ(copy->GetName(), "m");
    EXPECT_EQ(copy->GetTexture(), t.get());
    EXPECT_EQ(copy->GetFastKind(), c.fastKind);
    EXPECT_TRUE(copy->IsSmooth());
    EXPECT_EQ(copy->GetSpare(), 0);
  }
}

TEST(ByteBuffer, ReserveDropsContentsAndAppendKeepsThem) {
  // The constructor's argument is the growth step.
  RByteBuffer b(20);
  BYTE* d = b.Reserve(8);
  EXPECT_EQ(b.GetCapacity(), 20u) << "the step when it is larger";
  std::memset(d, 7, 8);
  b.Append(30);  // 8 + 30 > 20: 8 + 30 + 20
  EXPECT_EQ(b.GetCapacity(), 58u);
  EXPECT_EQ(b.GetUsed(), 38u);
  // Read through GetData and not through d, because growing to 58 bytes may have moved the
  // contents.
  EXPECT_EQ(b.GetData()[7], 7) << "kept";
  // 100 exceeds the capacity of 58, so the buffer grows to 100 + 20. Reserve sets the used size to
  // its argument, while Append added to it.
  b.Reserve(100);
  EXPECT_EQ(b.GetCapacity(), 120u) << "step + n when the step is smaller";
  EXPECT_EQ(b.GetUsed(), 100u);
}

// A square of four vertices 0..3 in the plane z = 0.
std::unique_ptr<RMesh> Square() {
  // The corners run counter-clockwise seen from positive z, so a polygon that takes them in order
  // faces +z, which the plane and normal tests rely on.
  const RPoint3 v[4] = {P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)};
  return std::make_unique<RMesh>(v, nullptr, 4);
}

TEST(Mesh, MoreThanEightIndicesMakeAFanNewestFirst) {
  std::vector<RPoint3> v;
  // The last corner lies at 8 * 0.7 = 5.6 radians, short of a full turn, so the nine corners go
  // round once and form a convex outline.
  for (int i = 0; i < 9; ++i) v.push_back(P(std::cos(i * 0.7), std::sin(i * 0.7), 0));
  RMesh mesh(v.data(), nullptr, 9);
  const LONG nine[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  RMaterial m;
  // Nine corners give 9 - 2 = 7 triangles, and the result is the number of polygons added.
  EXPECT_EQ(mesh.AddPolygon(&m, 0, nine, 9), 7);
  EXPECT_EQ(mesh.GetPolygonCount(), 7);
  std::set<LONG> ids;
  // Starts one past the highest id because the loop lowers it before comparing. The first triangle
  // visited is number 6 with corners 0, 7 and 8, the last is number 0 with corners 0, 1 and 2.
  int k = 7;
  for (RPolygon* p = mesh.FirstPolygon(); p != nullptr; p = mesh.NextPolygon()) {
    --k;
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->material, &m);
    EXPECT_EQ(p->id, k) << "newest first";
    EXPECT_EQ(p->indices[0], 0);
    EXPECT_EQ(p->indices[1], k + 1);
    EXPECT_EQ(p->indices[2], k + 2);
    ids.insert(p->id);
  }
  EXPECT_EQ(ids.size(), 7u);
}

TEST(Mesh, AddPolygonRefusesTooFewCornersAndIndicesOutsideTheVertices) {
  auto mesh = Square();
  // Index 4 is the first one past the square's four vertices, the tightest case of an index that
  // is too high.
  const LONG two[2] = {0, 1}, outside[3] = {0, 1, 4}, negative[3] = {-1, 1, 2}, good[3] = {0, 1, 2};
  EXPECT_EQ(mesh->AddPolygon(nullptr, 0, two, 2), 0);
  EXPECT_EQ(mesh->AddPolygon(nullptr, 0, outside, 3), 0);
  EXPECT_EQ(mesh->AddPolygon(nullptr, 0, negative, 3), 0);
  // A refused polygon leaves nothing behind, even when some of its indices were valid.
  EXPECT_EQ(mesh->GetPolygonCount(), 0);
  EXPECT_EQ(mesh->AddPolygon(nullptr, 0, good, 3), 1);
}

TEST(Mesh, BoundsAndPlanesFollowTheCounts) {
  // Built in code and never told to compute its planes: the bounds must still hold every
  // vertex, also after the mesh grows.
  auto mesh = Square();
  const LONG quad[4] = {0, 1, 2, 3};
  mesh->AddPolygon(nullptr, 0, quad, 4);
  RPoint3 lo, hi;
  mesh->GetBounds(lo, hi);
  EXPECT_EQ(lo, P(0, 0, 0));
  EXPECT_EQ(hi, P(1, 1, 0));
  ASSERT_NE(mesh->GetPlane(0), nullptr);
  EXPECT_EQ(mesh->GetPlane(0)->nz, F(1));
  const RPoint3 more[3] = {P(5, -2, 3), P(5, 0, 3), P(4, 0, 3)};
  // The result is the index of the first new vertex, which the caller needs to build polygons on
  // them; the three new ones are 4, 5 and 6.
  const LONG first = mesh->AddVertices(more, nullptr, 3);
  EXPECT_EQ(first, 4);
  // Adding vertices only marks the geometry as out of date; the next GetBounds call has to take
  // them in.
  EXPECT_TRUE(mesh->IsGeometryStale());
  const LONG tri[3] = {4, 5, 6};
  mesh->AddPolygon(nullptr, 0, tri, 3);
  mesh->GetBounds(lo, hi);
  // The box mixes old and new vertices: x = 0 and z = 0 come from the square and y = -2 from the
  // added ones, while the upper corner takes only y = 1 from the square.
  EXPECT_EQ(lo, P(0, -2, 0));
  EXPECT_EQ(hi, P(5, 1, 3));
  ASSERT_NE(mesh->GetPlane(1), nullptr) << "a plane for the new polygon";
  EXPECT_EQ(mesh->GetPlanes().size(), 2u);
  EXPECT_EQ(mesh->GetPlane(1)->nz, F(1));
}

TEST(Mesh, NormalsAreDroppedWhenTheCountsChange) {
  auto mesh = Square();
  const LONG a[3] = {0, 1, 2}, b[3] = {0, 2, 3};
  mesh->AddPolygon(nullptr, 0, a, 3);
  mesh->AddPolygon(nullptr, 0, b, 3);
  mesh->ComputeVertexNormals();
  ASSERT_EQ(mesh->GetVertexNormals().size(), 4u);
  // Both triangles face +z, so the sum at vertex 0 has length 2 and must be scaled back to 1.
  EXPECT_EQ(mesh->GetVertexNormals()[0].z, F(1)) << "used by both: the normalised sum";
  EXPECT_EQ(mesh->GetVertexNormals()[1].z, F(1)) << "used by one";
  const RPoint3 lone = P(9, 9, 9);
  mesh->AddVertices(&lone, nullptr, 1);
  // Four normals no longer match five vertices, so they are dropped until computed again.
  EXPECT_FALSE(mesh->HasVertexNormals());
  mesh->ComputeVertexNormals();
  // With no polygon to add up, the sum is zero and must stay zero instead of being divided by its
  // length.
  EXPECT_EQ(mesh->GetVertexNormals()[4], (RPoint3{0, 0, 0})) << "used by no polygon";
}

TEST(Mesh, WeldingTwoSquaresSharingAnEdgeLeavesSixVertices) {
  // Two unit squares side by side, each with its own four corners; the shared edge's corners
  // have equal texture coordinates.
  const RPoint3 v[8] = {P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0),
                        P(1, 0, 0), P(2, 0, 0), P(2, 1, 0), P(1.001, 1, 0)};
  // Entries 4 and 7 repeat the texture coordinates of entries 1 and 2. In position, vertex 4
  // equals vertex 1 and vertex 7 is 0.001 away from vertex 2, so the weld also has to allow for a
  // small distance.
  const RPoint2 t[8] = {{0, 0}, {F(1), 0}, {F(1), F(1)}, {0, F(1)}, {F(1), 0}, {F(2), 0}, {F(2), F(1)}, {F(1), F(1)}};
  RMesh mesh(v, t, 8);
  const LONG a[4] = {0, 1, 2, 3}, b[4] = {4, 5, 6, 7};
  mesh.AddPolygon(nullptr, 0, a, 4);
  mesh.AddPolygon(nullptr, 0, b, 4);
  // Welding must come before merging: it makes both squares use the same vertex indices along
  // their common edge. Two of the eight vertices go.
  mesh.WeldVertices();
  EXPECT_EQ(mesh.GetVertexCount(), 6);
  // Merging them gives one rectangle of four corners.
  EXPECT_EQ(mesh.MergeCoplanarPolygons(), 1);
  EXPECT_EQ(mesh.GetPolygonCount(), 1);
  RPolygon* p = mesh.FirstPolygon();
  ASSERT_NE(p, nullptr);
  // The joined outline has six corners, but the two on the former shared edge lie on straight
  // sides and are dropped.
  EXPECT_EQ(p->count, 4);
  EXPECT_EQ(p->id, 0);
  RPoint3 lo, hi;
  mesh.GetBounds(lo, hi);
  EXPECT_EQ(hi.x, F(2));
  // Unwelding gives each polygon corner a vertex of its own, so one polygon of four corners leaves
  // four vertices.
  mesh.UnweldVertices();
  EXPECT_EQ(mesh.GetVertexCount(), 4);
}

TEST(Mesh, MergingRefusesOtherMaterialsAndNonConvexJoins) {
  // An L of three squares: the corner square merges with one arm, the result would not be
  // convex with the other.
  const RPoint3 v[8] = {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(0, 1, 0), P(1, 1, 0), P(2, 1, 0), P(0, 2, 0), P(1, 2, 0)};
  RMaterial red, blue;
  RMesh mesh(v, nullptr, 8);
  // s0 shares edge 1-4 with s1 and edge 3-4 with s2, while s1 and s2 meet only at vertex 4.
  // Whichever arm joins first, adding the other would make an L.
  const LONG s0[4] = {0, 1, 4, 3}, s1[4] = {1, 2, 5, 4}, s2[4] = {3, 4, 7, 6};
  mesh.AddPolygon(&red, 0, s0, 4);
  mesh.AddPolygon(&red, 0, s1, 4);
  mesh.AddPolygon(&red, 0, s2, 4);
  EXPECT_EQ(mesh.MergeCoplanarPolygons(), 1);
  EXPECT_EQ(mesh.GetPolygonCount(), 2);
  // The same two squares again, differing only in material, so the material alone must stop the
  // merge.
  RMesh other(v, nullptr, 8);
  other.AddPolygon(&red, 0, s0, 4);
  other.AddPolygon(&blue, 0, s1, 4);
  EXPECT_EQ(other.MergeCoplanarPolygons(), 0);
}

TEST(Mesh, ReversingTheWindingTwiceRestoresIt) {
  auto mesh = Square();
  const LONG quad[4] = {0, 1, 2, 3};
  mesh->AddPolygon(nullptr, 0, quad, 4);
  mesh->ReverseWinding();
  // The corners now read 3, 2, 1, 0.
  EXPECT_EQ(mesh->FirstPolygon()->indices[0], 3);
  mesh->ReverseWinding();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh->FirstPolygon()->indices[i], i);
}

TEST(Mesh, CloneCopiesTheListAndNotTheChildren) {
  auto mesh = Square();
  auto child = Square();
  const LONG a[3] = {0, 1, 2}, b[3] = {0, 2, 3};
  mesh->AddPolygon(nullptr, 0, a, 3);
  mesh->AddPolygon(nullptr, 0, b, 3);
  // Children are added by plain pointer; here the unique_ptr still owns the child and outlives its
  // use.
  mesh->AddChild(child.get());
  mesh->AddChild(child.get());
  mesh->AddChild(mesh.get());
  EXPECT_EQ(mesh->GetChildren().size(), 1u) << "once, and never itself";
  mesh->extras[1] = 77;
  MatrixTranslate(mesh->GetTransform(), P(1, 2, 3));
  mesh->ComputeVertexNormals();
  std::unique_ptr<RMesh> copy = mesh->Clone();
  EXPECT_EQ(copy->GetPolygonCount(), 2);
  EXPECT_EQ(copy->GetVertexCount(), 4);
  EXPECT_TRUE(copy->GetChildren().empty());
  EXPECT_EQ(copy->extras[1], 77);
  // Row 3 of the matrix holds the translation, so column 1 is the y of (1, 2, 3).
  EXPECT_EQ(copy->GetTransform().m[3][1], F(2));
  EXPECT_TRUE(copy->HasVertexNormals());
  // The copy keeps the ids and the newest-first order. A clone that added the polygons again in
  // walking order would turn the list round.
  EXPECT_EQ(copy->FirstPolygon()->id, 1);
  EXPECT_EQ(copy->NextPolygon()->id, 0);
}

TEST(Model, FindsPolygonsCollectsAndReplacesMaterials) {
  RMaterialList list;
  RMaterial* red = list.Add(std::make_unique<RMaterial>());
  RMaterial* blue = list.Add(std::make_unique<RMaterial>());
  // Used by a polygon but not in the list, so CollectMaterials has to pass over it.
  RMaterial outside;
  RModel model;
  const RPoint3 v[4] = {P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)};
  model.SetMesh("a-model-with-a-long-name", v, nullptr, 4);
  EXPECT_STREQ(model.GetName(), "a-model-with-a-");
  const LONG tri[3] = {0, 1, 2};
  model.AddPolygon(blue, tri, 3);
  model.AddPolygon(&outside, tri, 3);
  model.AddPolygon(red, tri, 3);
  model.AddPolygon(blue, tri, 3);
  RMaterial* found[4] = {};
  // The walk meets polygons 3, 2, 1 and 0, that is blue, red, outside and blue. The outside
  // material is skipped and the second blue is not counted again.
  EXPECT_EQ(model.CollectMaterials(list, found, 4), 2);
  EXPECT_EQ(found[0], blue) << "polygon 3 comes first in the list";
  EXPECT_EQ(found[1], red);
  // The last argument is the room in the array, and collecting stops when it is full.
  EXPECT_EQ(model.CollectMaterials(list, found, 1), 1);
  LONG* count = nullptr;
  LONG* indices = nullptr;
  RMaterial** material = nullptr;
  // The pointers lead into the polygon itself, so writing through them changes the mesh.
  ASSERT_TRUE(model.GetPolygon(1, &count, &indices, &material));
  EXPECT_EQ(*material, &outside);
  *material = red;  // changed in place
  EXPECT_FALSE(model.GetPolygon(9, &count, &indices, &material));
  // Blue is on polygons 0 and 3, hence 2. Polygon 1 has just been made red, so afterwards red is
  // the only material left to collect.
  EXPECT_EQ(model.ReplaceMaterial(blue, red), 2);
  EXPECT_EQ(model.CollectMaterials(list, found, 4), 1);
  RMatrix m;
  MatrixTranslate(m, P(3, 0, 4));
  model.SetTransform(m);
  // The distance is an estimate, the largest offset plus 5/16 of the next: 4 + 15/16 = 4.9375,
  // where the exact value is 5.
  EXPECT_EQ(model.DistanceFrom(P(0, 0, 0)), F(4) + F(3) * 5 / 16);
  std::unique_ptr<RModel> copy = model.Clone();
  EXPECT_STREQ(copy->GetName(), model.GetName());
  EXPECT_EQ(copy->GetMesh()->GetPolygonCount(), 4);
}

TEST(ModelAction, AppliesKeysByNodeNameAndKeepsTheFrameWithinTheAction) {
  RModelList models;
  RModel* arm = models.Add(std::make_unique<RModel>());
  // The models need no vertices, since an action only sets their transforms.
  arm->SetMesh("Arm", nullptr, nullptr, 0);
  RModel* leg = models.Add(std::make_unique<RModel>());
  leg->SetMesh("leg", nullptr, nullptr, 0);
  // Two frames of two nodes: key f * 2 + i translates by (f, i, 0).
  std::vector<RMatrix> keys(4);
  // Both offsets start at 1, so no key is the identity: key 3, frame 1 of node 1, translates by
  // (2, 2, 0).
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 2; ++i) MatrixTranslate(keys[std::size_t(f * 2 + i)], P(f + 1, i + 1, 0));
  // Node names lie in zero-padded fields of 16 bytes, so the second begins at names + 16.
  char names[32] = {};
  std::strcpy(names, "ARM");
  std::strcpy(names + 16, "tail");
  RModelAction action;
  action.Set("wave", 2, 2, names, keys.data());
  RMatrix t;
  struct Case {
    // Frames are held within 0..1: -5 uses frame 0 and gives x = 1, while 2 and 1000000 use frame
    // 1 and give x = 2.
    int frame;
    LONG x;
  } cases[] = {{0, F(1)}, {1, F(2)}, {2, F(2)}, {-5, F(1)}, {1000000, F(2)}};
  for (const Case& c : cases) {
    action.ApplyFrame(c.frame, models);
    arm->GetTransform(t);
    EXPECT_EQ(t.m[3][0], c.x) << "frame " << c.frame;
    ASSERT_NE(action.GetKey(c.frame, "arm"), nullptr);
    EXPECT_EQ(action.GetKey(c.frame, "arm")->m[3][0], c.x);
  }
  leg->GetTransform(t);
  EXPECT_TRUE(t.IsFlaggedIdentity()) << "no node drives the leg";
  EXPECT_EQ(action.GetKey(0, "leg"), nullptr);
  action.SetNodeName(1, "LEG");
  // The models stand in the opposite order to the nodes, so only matching by name gives the leg
  // key 1 * 2 + 1 = 3, whose y is 2.
  RModel* both[2] = {leg, arm};
  action.ApplyFrameToModels(1, both, 2);
  leg->GetTransform(t);
  EXPECT_EQ(t.m[3][1], F(2));
  action.SetNodeName(5, "nothing");  // outside the action: nothing
  RModelAction empty;
  // An action that was never set has no frame to fall back on, so applying it must do nothing and
  // a key lookup must give null.
  empty.ApplyFrame(0, models);
  EXPECT_EQ(empty.GetKey(0, "arm"), nullptr);
}

}  // namespace
