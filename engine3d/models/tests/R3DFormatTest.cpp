// The ".r3d" reader and writer: the layout of what is written, what a read builds, the swapped
// read, skipped chunks, colour indices, names cut at 15 characters, the faults of counts and
// lengths a user's file may hold (a bad file builds nothing), and BSP-built models.
#include "engine3d/RXFileStream.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RModelAction.h"
#include "engine3d/models/RR3DFormat.h"
#include "engine3d/models/RR3DStream.h"
#include "engine3d/models/RR3DWriter.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "framework/core/XFile.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace e3dtest;

// Drives the ".r3d" writer and reader through memory streams and, at the end, through a saved
// file, checking raw bytes as well as the objects a read builds. The fixture makes one known
// model, Written turns it into bytes, tests patch those bytes at computed offsets, and Lists reads
// them back and counts what appeared. The offsets are sums of a 16-byte header, 8-byte chunk
// headers, 48-byte materials, meshes of 108 + 20 V + 152 P bytes and actions of 24 + 16 N + 68 F
// N, so a change of layout touches many tests. InitDitherTables sets state that is not part of any
// object here, so the fixture sets it again before each of its tests.
DWORD WordAt(const std::vector<BYTE>& b, std::size_t at) {
  return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}
// The inverse of WordAt: low byte first, so 0x0105 is stored as 05 01 00 00. It overwrites four
// bytes in place, and the vector must already reach at + 4.
void PutWordAt(std::vector<BYTE>& b, std::size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = BYTE(v >> (8 * i));
}
// A name field is 16 bytes and may have no terminator, so the length is bounded by strnlen instead
// of trusting a zero to follow.
std::string NameAt(const std::vector<BYTE>& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(&b[at]), strnlen(reinterpret_cast<const char*>(&b[at]), 16));
}

// A palette whose entry i is (i, 255 - i, i / 2): every colour distinct.
std::array<BYTE, 768> RampPalette() {
  std::array<BYTE, 768> p{};
  // The first byte alone tells the entries apart, so a search for the nearest colour that is given
  // an entry's exact bytes has one perfect match.
  for (int i = 0; i < 256; ++i) p[std::size_t(3 * i)] = BYTE(i), p[std::size_t(3 * i + 1)] = BYTE(255 - i), p[std::size_t(3 * i + 2)] = BYTE(i / 2);
  return p;
}

// The lists a read fills, with a texture loader that counts its calls.
struct Lists {
  // These start empty, so whatever Count finds after a read was built by that read, unless the
  // test added something first.
  RModelList models;
  RTextureList textures;
  RMaterialList materials;
  RModelActionList actions;
  int loads = 0;
  r3d::ReadOptions options;
  std::vector<r3d::ChunkRecord> chunks;

  // The options hold the address of this object's chunks and the loader captures this, so a Lists
  // must stay where it was constructed: a copy would still record into the first one.
  Lists() {
    options.chunks = &chunks;
    options.loadTexture = [this](std::string_view file) -> std::unique_ptr<RTexture> {
      // Counted before the texture is made, so a test can tell that a read which failed, or which
      // met a known material, did not even ask for a texture.
      ++loads;
      auto t = Painted(8, 8, [](LONG, LONG) { return BYTE(3); });
      t->SetName(file);
      return t;
    };
  }
  // The answer is ReadR3D's own: 1 for success, 0 for a bad file. The stream lives only for this
  // call, so the lists must not depend on it afterwards.
  int Read(const std::vector<BYTE>& bytes, bool weld = false) {
    RMemoryStream in(bytes);
    return ReadR3D(in, &models, textures, &materials, &actions, weld, &options);
  }
  // Sums the four lists but not the chunk records, which may be filled without anything having
  // been built.
  int Count() const { return models.GetCount() + textures.GetCount() + materials.GetCount() + actions.GetCount(); }
};

// A model of a unit cube's three faces (12 vertices, 3 quads): materials Red (two-sided,
// textured "12.pcx"), Blue (smooth, untiled) and one that is not in the list.
class R3DTest : public ::testing::Test {
 protected:
  R3DTest() {
    const auto palette = RampPalette();
    // The whole palette is usable here. One test narrows the range and changes colours, and this
    // call in the next fixture undoes that.
    InitDitherTables(palette.data(), 0, 255);
    texture_ = Painted(16, 16, [](LONG x, LONG y) { return BYTE(1 + x + y); }, "12.pcx");
    red_ = Material("Red", 0x25, false, true, 1, texture_.get());
    blue_ = Material("Blue", 0x41, true, false, 0, nullptr);
    // Owned outside materials_ on purpose: the writer is given only that list, so the third face
    // uses a material the file cannot name.
    stray_ = std::make_unique<RMaterial>();
    stray_->Set("Stray", 7, 0, 0, false, false, 1, 0, nullptr);
    model_.SetMesh("Cube", nullptr, nullptr, 0);
    for (int f = 0; f < 3; ++f) {
      RPoint3 v[4];
      RPoint2 t[4] = {{0, 0}, {F(1), 0}, {F(1), F(1)}, {0, F(1)}};
      for (int k = 0; k < 4; ++k) {
        // Walks the corners (0,0), (1,0), (1,1), (0,1) as k goes from 0 to 3. The next line turns
        // the same pair into the planes z = 0, x = 0 and y = 0 by moving the coordinates round.
        const LONG a = (k == 1 || k == 2) ? F(1) : 0, b = (k >= 2) ? F(1) : 0;
        v[k] = f == 0 ? RPoint3{a, b, 0} : f == 1 ? RPoint3{0, a, b} : RPoint3{b, 0, a};
      }
      const int first = model_.AddVertices(v, t, 4);
      // Each face has its own four vertices, so first is 0, 4, then 8, and polygon id p uses the
      // indices 4p to 4p + 3. Several tests count on this.
      const LONG idx[4] = {first, first + 1, first + 2, first + 3};
      model_.AddPolygon(f == 0 ? red_ : f == 1 ? blue_ : stray_.get(), idx, 4);
    }
    model_.SetParentName("Body");
    // A transform that is not the identity, so that tests can see it is written as it stands and
    // yet comes back from a read as the identity.
    RMatrix moved;
    MatrixTranslate(moved, {F(5), F(6), F(7)});
    model_.SetTransform(moved);
  }

  // The list takes ownership; the pointer returned stays usable for as long as materials_ holds
  // the material. The texture is only pointed to and belongs to the fixture.
  RMaterial* Material(const char* name, int colour, bool smooth, bool twoSided, int tiled, RTexture* t) {
    auto m = std::make_unique<RMaterial>();
    m->Set(name, colour, 0, 0, smooth, twoSided, tiled, 0, t);
    return materials_.Add(std::move(m));
  }

  // Used where the write must succeed. The check is not fatal, so after a failed write the test
  // goes on with whatever bytes the stream holds.
  std::vector<BYTE> Written(const RModel& model, const RMaterialList* list) {
    RMemoryStream out;
    EXPECT_EQ(WriteR3D(out, model, list), 1);
    return out.TakeBytes();
  }

  // Members are destroyed from the last to the first: the model goes before the materials its
  // polygons point to, and these go before the texture that Red points to. Keep this order when
  // adding members.
  std::unique_ptr<RPaintedTexture> texture_;
  RMaterialList materials_;
  RMaterial* red_;
  RMaterial* blue_;
  std::unique_ptr<RMaterial> stray_;
  RModel model_;
};

TEST_F(R3DTest, WritesTheHeaderMaterialChunksAndMeshChunkOfTheLayout) {
  const std::vector<BYTE> b = Written(model_, &materials_);
  // The first word is the magic, the second a 1 by which a reader can tell the byte order, the
  // third the version, the fourth the chunk count.
  EXPECT_EQ(WordAt(b, 0), 0x12345678u);
  EXPECT_EQ(WordAt(b, 4), 1u);
  EXPECT_EQ(WordAt(b, 8), 1u);
  EXPECT_EQ(WordAt(b, 12), 3u) << "two materials written + 1";
  // Materials in order of first use along the polygon list (newest first): Blue, then Red.
  EXPECT_EQ(WordAt(b, 16), 1u);
  EXPECT_EQ(WordAt(b, 20), 48u);
  EXPECT_EQ(NameAt(b, 24), "Blue");
  // The flags word adds 1 for two-sided, 2 for smooth and 4 for tiled. Blue is smooth only, so 2;
  // Red below is two-sided and tiled, so 5.
  EXPECT_EQ(WordAt(b, 24 + 28), 2u) << "smooth, not tiled";
  EXPECT_EQ(NameAt(b, 24 + 32), "");
  EXPECT_EQ(WordAt(b, 72), 1u);
  EXPECT_EQ(WordAt(b, 76), 48u);
  // The body of the second material chunk: 16 for the header, 56 for Blue's whole chunk and 8 for
  // Red's own chunk header.
  const std::size_t red = 80;
  EXPECT_EQ(NameAt(b, red), "Red");
  EXPECT_EQ(b[red + 16], 0x25) << "the renderer palette's colour bytes of the index";
  EXPECT_EQ(b[red + 17], 255 - 0x25);
  EXPECT_EQ(b[red + 18], 0x25 / 2);
  EXPECT_EQ(b[red + 19], 0);
  EXPECT_EQ(WordAt(b, red + 20) & 0xFFFF, 0x25u);
  EXPECT_EQ(WordAt(b, red + 20) >> 16, 0u);
  EXPECT_EQ(WordAt(b, red + 24), 0u);
  EXPECT_EQ(WordAt(b, red + 28), 1u | 4u) << "two-sided, tiled";
  EXPECT_EQ(NameAt(b, red + 32), "12.pcx");
  const std::size_t mesh = 16 + 2 * 56;
  EXPECT_EQ(WordAt(b, mesh), 2u);
  // With 12 vertices and 3 polygons this is 108 + 240 + 456 = 804. The length leaves out the 8
  // bytes of the chunk header, which the file size below adds.
  EXPECT_EQ(WordAt(b, mesh + 4), 108u + 20 * 12 + 152 * 3);
  EXPECT_EQ(b.size(), mesh + 8 + 108 + 20 * 12 + 152 * 3);
  EXPECT_EQ(NameAt(b, mesh + 8), "Cube");
  EXPECT_EQ(NameAt(b, mesh + 8 + 16), "Body");
  EXPECT_EQ(WordAt(b, mesh + 8 + 32), 0u) << "the transform as it is: not the identity";
  // The transform starts with a 4-byte identity flag, then 16 matrix words by rows. Byte 48 of the
  // matrix is m[3][0], the x of the translation.
  EXPECT_EQ(WordAt(b, mesh + 8 + 32 + 4 + 48), DWORD(F(5)));
  EXPECT_EQ(WordAt(b, mesh + 8 + 100), 12u);
  EXPECT_EQ(WordAt(b, mesh + 8 + 104), 3u);
  const std::size_t polygons = mesh + 8 + 108 + 20 * 12;
  // The records lie in order of polygon id, Red, Blue, then the stray one, although the material
  // chunks came newest first.
  EXPECT_EQ(NameAt(b, polygons + 4), "Red");
  EXPECT_EQ(NameAt(b, polygons + 152 + 4), "Blue");
  EXPECT_EQ(NameAt(b, polygons + 2 * 152 + 4), "DEFAULT") << "its material was not written";
  EXPECT_EQ(WordAt(b, polygons + 2 * 152 + 20), 4u);
  // The last corner of polygon 2 is vertex 4 * 2 + 3 = 11. A record has 32 index slots whatever
  // its vertex count, which is why it is 24 + 4 * 32 = 152 bytes long.
  EXPECT_EQ(WordAt(b, polygons + 2 * 152 + 24 + 4 * 3), 11u);
  EXPECT_EQ(WordAt(b, polygons + 2 * 152 + 24 + 4 * 4), 0u) << "unused slots zero";
}

TEST_F(R3DTest, WritingWithoutAMaterialListNamesEveryPolygonDefault) {
  const std::vector<BYTE> b = Written(model_, nullptr);
  // Only the mesh is counted, so it starts straight after the file header, at byte 16.
  EXPECT_EQ(WordAt(b, 12), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NameAt(b, 16 + 8 + 108 + 240 + 152 * std::size_t(i) + 4), "DEFAULT");
}

TEST_F(R3DTest, AModelWithoutPolygonsWritesNothingAndFails) {
  RModel empty;
  const RPoint3 v[3] = {{0, 0, 0}, {F(1), 0, 0}, {0, F(1), 0}};
  // This model has vertices but no polygon, while the one below has no mesh set at all; both must
  // be refused.
  empty.SetMesh("Empty", v, nullptr, 3);
  RMemoryStream out;
  EXPECT_EQ(WriteR3D(out, empty, &materials_), 0);
  RModel none;
  EXPECT_EQ(WriteR3D(out, none, &materials_), 0);
  // Up to 16 zero bytes are allowed, room a writer may hold for a header it fills in last. Zeros
  // there lack the magic, so they cannot pass for a file.
  EXPECT_LE(out.GetBytes().size(), 16u) << "no header, no chunk";
  for (BYTE x : out.GetBytes()) EXPECT_EQ(x, 0);
}

TEST_F(R3DTest, ReadsBackNamesGeometryPolygonsAndFlagsWithTheIdentityTransform) {
  const std::vector<BYTE> b = Written(model_, &materials_);
  Lists got;
  ASSERT_EQ(got.Read(b), 1);
  ASSERT_EQ(got.models.GetCount(), 1);
  ASSERT_EQ(got.materials.GetCount(), 2);
  RModel* m = got.models.GetFirst();
  EXPECT_STREQ(m->GetName(), "Cube");
  EXPECT_STREQ(m->GetParentName(), "Body");
  // Both the flag and the matrix are checked, since a flag set over the old translation of (5, 6,
  // 7) would leave the two in disagreement.
  EXPECT_TRUE(m->GetMesh()->GetTransform().IsFlaggedIdentity());
  EXPECT_EQ(m->GetMesh()->GetTransform().m[3][0], 0);
  int n = 0;
  const RPoint3* v = m->GetVertices(&n);
  ASSERT_EQ(n, 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(v[i], model_.GetMesh()->GetVertices()[i]);
    EXPECT_EQ(m->GetTexCoords(nullptr)[i].x, model_.GetMesh()->GetTexCoords()[i].x);
    EXPECT_EQ(m->GetTexCoords(nullptr)[i].y, model_.GetMesh()->GetTexCoords()[i].y);
  }
  // Indexed by polygon id. The null stands for the stray material, whose polygon was written as
  // DEFAULT.
  const char* names[3] = {"Red", "Blue", nullptr};
  for (LONG id = 0; id < 3; ++id) {
    LONG* count = nullptr;
    LONG* indices = nullptr;
    RMaterial** material = nullptr;
    ASSERT_TRUE(m->GetPolygon(id, &count, &indices, &material));
    EXPECT_EQ(*count, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(indices[k], 4 * id + k);
    if (names[id] == nullptr) {
      EXPECT_EQ(*material, nullptr) << "DEFAULT, and no material named default";
    } else {
      ASSERT_NE(*material, nullptr);
      EXPECT_STREQ((*material)->GetName(), names[id]);
    }
  }
  // Asked for in lower case on purpose: materials are found whatever the case of the letters.
  RMaterial* red = got.materials.FindByName("red");
  ASSERT_NE(red, nullptr);
  EXPECT_TRUE(red->IsTwoSided());
  EXPECT_FALSE(red->IsSmooth());
  EXPECT_EQ(red->GetTiled(), 1);
  EXPECT_EQ(red->GetColour(), 0x25);
  EXPECT_EQ(red->GetSpare(), 255);
  ASSERT_NE(red->GetTexture(), nullptr);
  EXPECT_STREQ(red->GetTexture()->GetName(), "12.pcx");
  RMaterial* blue = got.materials.FindByName("Blue");
  ASSERT_NE(blue, nullptr);
  EXPECT_FALSE(blue->IsTwoSided());
  EXPECT_TRUE(blue->IsSmooth());
  EXPECT_EQ(blue->GetTiled(), 0);
  EXPECT_EQ(blue->GetTexture(), nullptr);
  EXPECT_EQ(got.loads, 1);
  EXPECT_EQ(got.textures.GetCount(), 1);
  // Written again, the model read gives the same file but for its identity transform.
  std::vector<BYTE> again = Written(*m, &got.materials);
  ASSERT_EQ(again.size(), b.size());
  // The 68 bytes from here are the identity flag and the matrix, the one part that must differ,
  // because the read replaced the translation by the identity.
  const std::size_t transform = 16 + 2 * 56 + 8 + 32;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i < transform || i >= transform + 68) {
      ASSERT_EQ(again[i], b[i]) << "byte " << i;
    }
  }
}

// The file with every 32-bit and 16-bit field turned round, as a machine of the other byte
// order writes it: header, chunk headers, material index and words, mesh and action fields.
std::vector<BYTE> Swapped(std::vector<BYTE> b) {
  // Turns one word round in place: 01 00 00 00 becomes 00 00 00 01.
  auto swap4 = [&](std::size_t at) { std::swap(b[at], b[at + 3]), std::swap(b[at + 1], b[at + 2]); };
  // Taken before the header is turned round. The same holds for every type, length and count
  // below: each is read while still in native order, since after its swap it could no longer steer
  // the walk.
  const DWORD count = WordAt(b, 12);
  for (std::size_t at = 0; at < 16; at += 4) swap4(at);
  std::size_t at = 16;
  for (DWORD c = 0; c < count; ++c) {
    const DWORD type = WordAt(b, at), length = WordAt(b, at + 4);
    swap4(at), swap4(at + 4);
    const std::size_t body = at + 8;
    if (type == 1) {
      // The colour index is a 16-bit field, so only its two bytes change places. The colour bytes
      // before it and the names are single bytes and keep their order.
      std::swap(b[body + 20], b[body + 21]);
      swap4(body + 24), swap4(body + 28);
    } else if (type == 2) {
      const DWORD v = WordAt(b, body + 100), p = WordAt(b, body + 104);
      // One run of words from the transform at byte 32 through V and P to the end of the vertices,
      // 20 bytes or five words each.
      for (std::size_t k = 32; k < 108 + 20 * std::size_t(v); k += 4) swap4(body + k);
      for (DWORD i = 0; i < p; ++i) {
        const std::size_t rec = body + 108 + 20 * v + 152 * i;
        const DWORD n = WordAt(b, rec + 20);
        swap4(rec), swap4(rec + 20);
        // Only the n slots in use are turned; the writer leaves the others zero, which reads the
        // same either way.
        for (DWORD k = 0; k < n; ++k) swap4(rec + 24 + 4 * k);
      }
    } else if (type == 3) {
      const DWORD f = WordAt(b, body + 16), n = WordAt(b, body + 20);
      swap4(body + 16), swap4(body + 20);
      // The keys follow the 24 fixed bytes and N node names of 16 bytes. Each key is 68 bytes, or
      // 17 words, and there are F * N of them.
      for (std::size_t k = 0; k < 68 * std::size_t(f) * n; k += 4) swap4(body + 24 + 16 * n + k);
    } else if (type == 4) {
      for (int k = 0; k < 3; ++k) swap4(body + 16 + 4 * std::size_t(k));
    }
    at = body + length;
  }
  return b;
}

// Model, its extras and an action written by the chunk writer.
std::vector<BYTE> WithActionAndExtras(RModel& model, const RMaterialList& materials) {
  // The values are chosen to show a wrong byte order or a lost sign: -2 is negative, and 0x12345
  // has a different value in each of its low three bytes.
  model.GetMesh()->extras[0] = 11, model.GetMesh()->extras[1] = -2, model.GetMesh()->extras[2] = 0x12345;
  RModelAction action;
  action.Set("Wave", 2, 2, nullptr, nullptr);
  action.SetNodeName(0, "Cube");
  action.SetNodeName(1, "Arm");
  RMatrix key;
  MatrixRotateY(key, F(30));
  std::vector<RMatrix> keys(4);
  // With two frames and two nodes, the last of the four keys is frame 1 of node 1, "Arm", whether
  // frames or nodes run faster.
  keys[3] = key;
  action.Set("Wave", 2, 2, nullptr, keys.data());
  action.SetNodeName(0, "Cube");
  action.SetNodeName(1, "Arm");
  RMemoryStream out;
  RR3DWriter w(out);
  // RR3DWriter writes just the chunks it is told to. The materials go first, then the mesh, then
  // the extras, which find their model by name, and Finish closes the file.
  for (RMaterial* m = materials.GetFirst(); m != nullptr; m = RMaterialList::Next(m)) w.WriteMaterial(*m);
  w.WriteMesh(model);
  w.WriteModelExtra(model);
  w.WriteAction(action);
  EXPECT_TRUE(w.Finish());
  return out.TakeBytes();
}

TEST_F(R3DTest, AFileOfTheOtherByteOrderReadsTheSameModelsMaterialsExtrasAndActions) {
  const std::vector<BYTE> native = WithActionAndExtras(model_, materials_);
  const std::vector<BYTE> swapped = Swapped(native);
  // The marker 1 turned round. The magic and the version are turned round as well, so the reader
  // has to settle the byte order before it can judge them.
  EXPECT_EQ(WordAt(swapped, 4), 0x01000000u);
  Lists a, b;
  ASSERT_EQ(a.Read(native), 1);
  ASSERT_EQ(b.Read(swapped), 1);
  ASSERT_EQ(b.models.GetCount(), 1);
  ASSERT_EQ(b.actions.GetCount(), 1);
  ASSERT_EQ(b.materials.GetCount(), 2);
  RMemoryStream x, y;
  WriteR3D(x, *a.models.GetFirst(), &a.materials);
  WriteR3D(y, *b.models.GetFirst(), &b.materials);
  // Writing both models out again compares names, vertices, polygons and materials in one step;
  // the extras and the action are checked separately below.
  EXPECT_EQ(x.GetBytes(), y.GetBytes());
  const RMesh* mesh = b.models.GetFirst()->GetMesh();
  EXPECT_EQ(mesh->extras[0], 11);
  EXPECT_EQ(mesh->extras[1], -2);
  EXPECT_EQ(mesh->extras[2], 0x12345);
  const RModelAction* act = b.actions.GetFirst();
  EXPECT_STREQ(act->GetName(), "Wave");
  EXPECT_EQ(act->GetFrameCount(), 2);
  EXPECT_STREQ(act->GetNodeName(1), "Arm");
  // The key is asked for as "arm" on one side and "Arm" on the other, so this also checks that
  // node names are found whatever their case.
  EXPECT_EQ(std::memcmp(act->GetKey(1, "arm"), a.actions.GetFirst()->GetKey(1, "Arm"), sizeof(RMatrix)), 0);
  EXPECT_NE(act->GetKey(1, "Arm")->m[0][2], 0) << "the rotation survived";
  EXPECT_EQ(b.materials.FindByName("Red")->GetColour(), 0x25);
}

TEST_F(R3DTest, AnUnknownChunkIsSkippedByItsLengthAndTheNextRead) {
  std::vector<BYTE> b = Written(model_, &materials_);
  std::vector<BYTE> unknown(8 + 100, 0xEE);
  // Type 7 is not one of the types 1 to 4 that the reader knows. The body is filled with 0xEE, so
  // a reader that stepped into it would meet nonsense instead of a chunk header.
  PutWordAt(unknown, 0, 7);
  PutWordAt(unknown, 4, 100);
  b.insert(b.begin() + 16, unknown.begin(), unknown.end());
  // The count must grow with the insertion, from 3 to 4, or the reader would stop before the mesh,
  // which is now the fourth chunk.
  PutWordAt(b, 12, WordAt(b, 12) + 1);
  Lists got;
  ASSERT_EQ(got.Read(b), 1);
  EXPECT_EQ(got.models.GetCount(), 1);
  EXPECT_EQ(got.materials.GetCount(), 2);
  ASSERT_EQ(got.chunks.size(), 4u);
  EXPECT_EQ(got.chunks[0].type, 7u);
  EXPECT_EQ(got.chunks[0].length, 100u);
  EXPECT_FALSE(got.chunks[0].read);
  EXPECT_TRUE(got.chunks[1].read);
}

TEST_F(R3DTest, ChunkCountZeroReadsAndAddsNothing) {
  std::vector<BYTE> b(16, 0);
  PutWordAt(b, 0, 0x12345678), PutWordAt(b, 4, 1), PutWordAt(b, 8, 1);
  Lists got;
  EXPECT_EQ(got.Read(b), 1);
  EXPECT_EQ(got.Count(), 0);
}

TEST_F(R3DTest, ColourIndicesTakeTheirLowByteOrTheNearestColourForLowByte255) {
  std::vector<BYTE> b = Written(model_, &materials_);
  const std::size_t red = 80, blue = 24;
  // The high byte 1 must be ignored: 0x0105 gives index 5. Its colour bytes still say 0x25, which
  // shows that they are not used unless the low byte is 255.
  PutWordAt(b, red + 20, 0x0105);
  // Blue: low byte 255, the colour bytes of entry 0x30.
  PutWordAt(b, blue + 20, 0x00FF);
  b[blue + 16] = 0x30, b[blue + 17] = 255 - 0x30, b[blue + 18] = 0x30 / 2;
  Lists got;
  ASSERT_EQ(got.Read(b), 1);
  EXPECT_EQ(got.materials.FindByName("Red")->GetColour(), 5);
  EXPECT_EQ(got.materials.FindByName("Blue")->GetColour(), 0x30);
}

// Index 255 survives a save and a load exactly when it is usable and no lower usable index
// has its colour; every other index always does.
TEST_F(R3DTest, ASaveAndALoadKeepTheIndexExactlyWhenNoLowerUsableIndexHasItsColour) {
  // The range first to last is what InitDitherTables is told is usable.
  struct Case {
    const char* what;
    int first, last;
    int twin;  // an index given entry 255's colour, or -1
    int expect;
  };
  const Case cases[] = {
      {"usable, its colour its own", 0, 255, -1, 255},
      {"usable, a lower usable index has its colour", 0, 255, 40, 40},
      {"usable, the twin lies below the usable range", 50, 255, 40, 255},
      {"not usable: the nearest usable colour", 10, 245, -1, 245},
  };
  for (const Case& c : cases) {
    auto palette = RampPalette();
    // Copies entry 255's three bytes over the twin, so the two are equally near to the saved
    // colour and the lower usable one wins: with twin 40 and the range 0 to 255, 255 comes back as
    // 40.
    if (c.twin >= 0) std::memcpy(&palette[std::size_t(3 * c.twin)], &palette[3 * 255], 3);
    InitDitherTables(palette.data(), c.first, c.last);
    // The first two values are indices other than 255 and must come back unchanged in every case.
    // In the last case 255 is out of range and has the colour (255, 0, 127), so the nearest usable
    // entry is 245 with (245, 10, 122).
    for (int index : {c.first + 1, 128, 255}) {
      RMaterialList list;
      auto m = std::make_unique<RMaterial>();
      m->Set("Red", index, 0, 0, false, false, 1, 0, nullptr);
      RMaterial* material = list.Add(std::move(m));
      // The writer takes its materials from the polygons, so without this the new "Red" would not
      // reach the file.
      for (RPolygon* p : model_.GetMesh()->PolygonsInOrder()) p->material = material;
      Lists got;
      ASSERT_EQ(got.Read(Written(model_, &list)), 1);
      EXPECT_EQ(got.materials.FindByName("Red")->GetColour(), index == 255 ? c.expect : index) << c.what << ", index " << index;
    }
  }
}

TEST_F(R3DTest, AMaterialAlreadyInTheListKeepsItsSettingsAndMakesNoTexture) {
  const std::vector<BYTE> b = Written(model_, &materials_);
  Lists got;
  auto mine = std::make_unique<RMaterial>();
  // The name differs in case from the file's "Red", and every setting that the file could
  // overwrite differs too.
  mine->Set("RED", 99, 0, 0, true, false, 0, 0, nullptr);
  RMaterial* kept = got.materials.Add(std::move(mine));
  ASSERT_EQ(got.Read(b), 1);
  EXPECT_EQ(got.materials.FindByName("Red"), kept);
  EXPECT_EQ(kept->GetColour(), 99);
  EXPECT_EQ(kept->GetTexture(), nullptr);
  // Red is the only material in the file with a texture, and it was already known, so the loader
  // must not be called at all.
  EXPECT_EQ(got.loads, 0);
  LONG* count;
  LONG* indices;
  RMaterial** material;
  ASSERT_TRUE(got.models.GetFirst()->GetPolygon(0, &count, &indices, &material));
  EXPECT_EQ(*material, kept);
}

TEST_F(R3DTest, APolygonOfAnUnknownMaterialTakesDefaultWhenTheListHasOne) {
  const std::vector<BYTE> b = Written(model_, &materials_);
  Lists got;
  auto fallback = std::make_unique<RMaterial>();
  // Polygon 2 was written as "DEFAULT"; this name matches because case does not count. Without
  // such a material the polygon gets null.
  fallback->Set("Default", 3, 0, 0, false, false, 1, 0, nullptr);
  RMaterial* d = got.materials.Add(std::move(fallback));
  ASSERT_EQ(got.Read(b), 1);
  LONG* count;
  LONG* indices;
  RMaterial** material;
  ASSERT_TRUE(got.models.GetFirst()->GetPolygon(2, &count, &indices, &material));
  EXPECT_EQ(*material, d);
}

TEST_F(R3DTest, EveryNameReadIsCutAt15Characters) {
  std::vector<BYTE> b = WithActionAndExtras(model_, materials_);
  // Fill every name field with 16 letters and no terminator.
  const std::size_t mesh = 16 + 2 * 56, body = mesh + 8;
  // The extras chunk follows the three polygon records; its 8-byte header and 28-byte body put the
  // action chunk right after it.
  const std::size_t extra = body + 108 + 240 + 3 * 152, action = extra + 8 + 28;
  // In order: the first material's name and its texture's name, the model's name and its parent's,
  // the name in the extras, then the action's name and its two node names.
  const std::size_t fields[] = {24, 24 + 32, body, body + 16, extra + 8, action + 8, action + 8 + 24, action + 8 + 40};
  for (std::size_t at : fields) std::memset(&b[at], 'q', 16);
  // Polygon material names too: they then name the first material.
  std::memset(&b[body + 108 + 240 + 4], 'q', 16);
  Lists got;
  ASSERT_EQ(got.Read(b), 1);
  // One less than the 16 bytes of the field, which leaves room for a terminator. All names are cut
  // alike, so references between chunks still match.
  const std::string q15(15, 'q');
  ASSERT_NE(got.materials.FindByName(q15), nullptr);
  ASSERT_NE(got.materials.FindByName(q15)->GetTexture(), nullptr);
  EXPECT_EQ(got.materials.FindByName(q15)->GetTexture()->GetName(), q15);
  RModel* m = got.models.GetFirst();
  EXPECT_EQ(m->GetName(), q15);
  EXPECT_EQ(m->GetParentName(), q15);
  EXPECT_EQ(m->GetMesh()->extras[0], 11) << "the extra's name, cut too, finds the model";
  RModelAction* a = got.actions.GetFirst();
  EXPECT_EQ(a->GetName(), q15);
  EXPECT_EQ(a->GetNodeName(0), q15);
  EXPECT_EQ(a->GetNodeName(1), q15);
  LONG* count;
  LONG* indices;
  RMaterial** material;
  ASSERT_TRUE(m->GetPolygon(0, &count, &indices, &material));
  EXPECT_EQ(*material, got.materials.FindByName(q15));
}

// Corruptions of a good file (two materials, the mesh, its extras and an action), each of
// which must fail the read and build nothing at all.
TEST_F(R3DTest, ABadFileFailsAndBuildsNothing) {
  const std::vector<BYTE> good = WithActionAndExtras(model_, materials_);
  const std::size_t mesh = 16 + 2 * 56, body = mesh + 8, polygons = body + 108 + 240;
  const std::size_t extra = polygons + 3 * 152, action = extra + 8 + 28;
  struct Case {
    const char* what;
    // Changes a fresh copy of the good file in place, so no case sees the damage of another.
    std::function<void(std::vector<BYTE>&)> spoil;
  };
  // The wrapping counts are picked to come out small in 32 bits: 20 * 0x0CCCCCCD is 2^32 + 4,
  // which leaves 4, and 152 * 0x01AF286C is 2^32 + 32, which leaves 32. A polygon may have 3 to 32
  // vertices, and with V = 12 its indices run from 0 to 11.
  const Case cases[] = {
      {"bad magic", [](auto& b) { PutWordAt(b, 0, 0x12345679); }},
      {"bad version", [](auto& b) { PutWordAt(b, 8, 2); }},
      {"too short for its header", [](auto& b) { b.resize(15); }},
      {"more chunks than the file holds", [](auto& b) { PutWordAt(b, 12, 0xFFFFFFFF); }},
      {"one chunk more than written", [](auto& b) { PutWordAt(b, 12, WordAt(b, 12) + 1); }},
      {"cut in the last chunk", [](auto& b) { b.resize(b.size() - 1); }},
      {"a material of another length", [](auto& b) { PutWordAt(b, 20, 47); }},
      {"a chunk length past the end", [=](auto& b) { PutWordAt(b, mesh + 4, 0x7FFFFFF0); }},
      {"a mesh length that disagrees with V and P", [=](auto& b) { PutWordAt(b, mesh + 4, WordAt(b, mesh + 4) + 4); }},
      {"a negative vertex count", [=](auto& b) { PutWordAt(b, body + 100, 0xFFFFFFFF); }},
      {"a vertex count whose 20 V wraps 32 bits", [=](auto& b) { PutWordAt(b, body + 100, 0x0CCCCCCD); }},
      {"a polygon count whose 152 P wraps 32 bits", [=](auto& b) { PutWordAt(b, body + 104, 0x01AF286C); }},
      {"a polygon of 2 vertices", [=](auto& b) { PutWordAt(b, polygons + 20, 2); }},
      {"a polygon of 33 vertices", [=](auto& b) { PutWordAt(b, polygons + 20, 33); }},
      {"a negative polygon vertex count", [=](auto& b) { PutWordAt(b, polygons + 20, 0x80000000); }},
      {"an index equal to V", [=](auto& b) { PutWordAt(b, polygons + 152 + 24 + 8, 12); }},
      {"a negative index", [=](auto& b) { PutWordAt(b, polygons + 2 * 152 + 24 + 12, 0xFFFFFFFF); }},
      {"an extra of another length", [=](auto& b) { PutWordAt(b, extra + 4, 24); }},
      {"an action whose 68 F N wraps", [=](auto& b) { PutWordAt(b, action + 8 + 16, 0x40000000), PutWordAt(b, action + 8 + 20, 0x40000000); }},
      {"an action with a negative frame count", [=](auto& b) { PutWordAt(b, action + 8 + 16, 0xFFFFFFFE); }},
      {"an action length that disagrees", [=](auto& b) { PutWordAt(b, action + 4, WordAt(b, action + 4) - 68); }},
  };
  {
    // Reads the undamaged file first; if that failed, every case below would pass for the wrong
    // reason.
    Lists control;
    ASSERT_EQ(control.Read(good), 1);
    ASSERT_EQ(control.Count(), 5) << "two materials, their texture, the model, the action";
  }
  for (const Case& c : cases) {
    std::vector<BYTE> b = good;
    c.spoil(b);
    Lists got;
    EXPECT_EQ(got.Read(b), 0) << c.what;
    EXPECT_EQ(got.Count(), 0) << c.what;
    // Some faults lie in the last chunk, yet no texture may have been asked for, so the whole file
    // has to be checked before the first material is built.
    EXPECT_EQ(got.loads, 0) << c.what;
    Lists withWeld;
    // The same bytes with welding on, as the fault must be found before there is any mesh to weld.
    EXPECT_EQ(withWeld.Read(b, true), 0) << c.what;
  }
}

TEST_F(R3DTest, ChunksWhoseListIsNullAreSkippedAndCreateNothing) {
  const std::vector<BYTE> b = WithActionAndExtras(model_, materials_);
  RTextureList textures;
  RModelList models;
  std::vector<r3d::ChunkRecord> chunks;
  r3d::ReadOptions options;
  options.chunks = &chunks;
  RMemoryStream in(b);
  // Models without materials: meshes are skipped, extras find nothing.
  ASSERT_EQ(ReadR3D(in, &models, textures, nullptr, nullptr, false, &options), 1);
  EXPECT_EQ(models.GetCount(), 0);
  EXPECT_EQ(textures.GetCount(), 0);
  ASSERT_EQ(chunks.size(), 5u);
  // Only the extras chunk, type 4, counts as read, though there is no model for it to find. Meshes
  // need the material list as well as the model list, so they are skipped here.
  for (const auto& c : chunks) EXPECT_EQ(c.read, c.type == 4) << "type " << c.type;
}

TEST_F(R3DTest, TheWeldFlagWeldsAndMergesTheMeshRead) {
  // Two triangles of one square and material, their shared corners each twice.
  RModel square;
  // Corners 0 and 3 coincide, and so do 2 and 4: the ends of the diagonal the triangles share.
  // Welding leaves 4 of the 6 vertices, and the merge across that diagonal leaves one square.
  const RPoint3 v[6] = {{0, 0, 0}, {F(1), 0, 0}, {F(1), F(1), 0}, {0, 0, 0}, {F(1), F(1), 0}, {0, F(1), 0}};
  square.SetMesh("Square", v, nullptr, 6);
  const LONG a[3] = {0, 1, 2}, c[3] = {3, 4, 5};
  square.AddPolygon(red_, a, 3);
  square.AddPolygon(red_, c, 3);
  const std::vector<BYTE> b = Written(square, &materials_);
  Lists plain, welded;
  ASSERT_EQ(plain.Read(b, false), 1);
  ASSERT_EQ(welded.Read(b, true), 1);
  EXPECT_EQ(plain.models.GetFirst()->GetMesh()->GetVertexCount(), 6);
  EXPECT_EQ(plain.models.GetFirst()->GetMesh()->GetPolygonCount(), 2);
  EXPECT_EQ(welded.models.GetFirst()->GetMesh()->GetVertexCount(), 4);
  EXPECT_EQ(welded.models.GetFirst()->GetMesh()->GetPolygonCount(), 1);
}

// A BSP build splits polygons into pieces that keep their polygon's id while the count grows:
// every piece is written (the count the chunk says), none is lost, and the file reads back.
TEST_F(R3DTest, ABspBuiltModelWritesEveryPieceItHolds) {
  RModel cross;
  cross.SetMesh("Cross", nullptr, nullptr, 0);
  // The three squares lie in the planes z = 0, x = 0 and y = 0 and all pass through the origin, so
  // whichever is chosen first cuts the other two.
  const RPoint3 wall[4] = {{F(-1), F(-1), 0}, {F(1), F(-1), 0}, {F(1), F(1), 0}, {F(-1), F(1), 0}};
  const RPoint3 other[4] = {{0, F(-1), F(-1)}, {0, F(-1), F(1)}, {0, F(1), F(1)}, {0, F(1), F(-1)}};
  const RPoint3 third[4] = {{F(-1), 0, F(-1)}, {F(1), 0, F(-1)}, {F(1), 0, F(1)}, {F(-1), 0, F(1)}};
  for (const RPoint3* q : {wall, other, third}) {
    const int first = cross.AddVertices(q, nullptr, 4);
    const LONG idx[4] = {first, first + 1, first + 2, first + 3};
    cross.AddPolygon(red_, idx, 4);
  }
  ASSERT_GT(cross.BuildBsp(), 0) << "the planes cross: something was split";
  // The pieces the tree holds (the count also counts pieces that were split again).
  const int pieces = int(cross.GetMesh()->PolygonsInOrder().size());
  ASSERT_GT(pieces, 3);
  ASSERT_GE(cross.GetMesh()->GetPolygonCount(), pieces);
  const std::vector<BYTE> b = Written(cross, &materials_);
  // A single material chunk of 56 bytes comes first, since all three squares use Red.
  const std::size_t mesh = 16 + 56;
  // Taken from the file and not assumed to be 12, because splitting may add vertices.
  const DWORD v = WordAt(b, mesh + 8 + 100);
  EXPECT_EQ(WordAt(b, mesh + 8 + 104), DWORD(pieces));
  EXPECT_EQ(WordAt(b, mesh + 4), 108 + 20 * v + 152 * DWORD(pieces));
  EXPECT_EQ(b.size(), mesh + 8 + 108 + 20 * v + 152 * std::size_t(pieces));
  Lists got;
  ASSERT_EQ(got.Read(b), 1);
  // The count read back is the number of pieces written, not the model's own count, which may be
  // higher after the build.
  EXPECT_EQ(got.models.GetFirst()->GetMesh()->GetPolygonCount(), pieces);
}

TEST(R3DStream, AFailedWriteFailsTheWholeFileAndWritesNoHeader) {
  // A stream that refuses writes after a budget of bytes.
  class Short : public RMemoryStream {
   public:
    explicit Short(std::size_t budget) : budget_(budget) {}
    bool Write(const void* b, std::size_t n) override {
      // A refused write leaves the budget as it was, so a smaller write after it can still
      // succeed. A writer that forgot the failure could in this way still put a valid header in
      // front of a broken file.
      if (n > budget_) return false;
      budget_ -= n;
      return RMemoryStream::Write(b, n);
    }

   private:
    std::size_t budget_;
  };
  RModel model;
  const RPoint3 v[3] = {{0, 0, 0}, {F(1), 0, 0}, {0, F(1), 0}};
  model.SetMesh("Tri", v, nullptr, 3);
  const LONG idx[3] = {0, 1, 2};
  model.AddPolygon(nullptr, idx, 3);
  // All below the 344 bytes this model needs (16 + 8 + 108 + 60 + 152), so the write must run out
  // at some point.
  for (std::size_t budget : {std::size_t(0), std::size_t(8), std::size_t(100)}) {
    Short out(budget);
    EXPECT_EQ(WriteR3D(out, model, nullptr), 0) << budget;
    // Whatever part of the header's place was written must still be zero, so that the remains are
    // not taken for a file.
    for (std::size_t i = 0; i < std::min<std::size_t>(16, out.GetBytes().size()); ++i) EXPECT_EQ(out.GetBytes()[i], 0);
  }
}

TEST(R3DStream, SwapActionKeyTurnsEachOfTheSeventeenWords) {
  BYTE key[68];
  // Each byte holds its own position, so the first word 0, 1, 2, 3 must become 3, 2, 1, 0, and a
  // byte moved to another word would show.
  for (int i = 0; i < 68; ++i) key[i] = BYTE(i);
  SwapActionKey(key);
  for (int w = 0; w < 17; ++w)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(key[4 * w + k], BYTE(4 * w + 3 - k));
}

}  // namespace

namespace {

// The robot activity's road: a file saved through XFile's save mode replaces the old one only
// when WriteR3D answered 1, and reads back through the same stream kind.
TEST(R3DFileStream, AModelSavedThroughAnXFileReadsBackAndAFailedSaveKeepsTheOldFile) {
  // Declared first and so destroyed last, after the files opened below.
  platform::ScopedTestMachine machine;
  RModel model;
  const RPoint3 v[3] = {{0, 0, 0}, {e3dtest::F(1), 0, 0}, {0, e3dtest::F(1), 0}};
  model.SetMesh("Tri", v, nullptr, 3);
  const LONG idx[3] = {0, 1, 2};
  model.AddPolygon(nullptr, idx, 3);
  {
    XFile file("C:\\ROBOT.R3D");
    file.Open(XFile::kModeSave);
    RXFileStream out(file);
    ASSERT_EQ(WriteR3D(out, model, nullptr), 1);
    // Called only after the write has answered 1; this is what lets the new file take the old
    // one's place.
    file.Close();
  }
  // Header, chunk header, mesh fields, three vertices and one polygon: 344 bytes. There is no
  // material chunk, as no material list was given.
  const std::uint64_t size = 16 + 8 + 108 + 20 * 3 + 152;
  {
    XFile file("C:\\ROBOT.R3D");
    file.Open(XFile::kModeRead);
    RXFileStream in(file);
    EXPECT_EQ(in.Size(), size);
    RModelList models;
    RTextureList textures;
    RMaterialList materials;
    // The material list is passed although the file has no materials, because a read without one
    // skips the meshes.
    ASSERT_EQ(ReadR3D(in, &models, textures, &materials, nullptr, false), 1);
    ASSERT_EQ(models.GetCount(), 1);
    EXPECT_STREQ(models.GetFirst()->GetName(), "Tri");
    EXPECT_EQ(in.Tell(), size) << "left after the last chunk";
  }
  // A model without polygons: WriteR3D answers 0 and the save is abandoned.
  {
    RModel empty;
    empty.SetMesh("Empty", v, nullptr, 3);
    XFile file("C:\\ROBOT.R3D");
    file.Open(XFile::kModeSave);
    RXFileStream out(file);
    EXPECT_EQ(WriteR3D(out, empty, nullptr), 0);
    // Called in place of Close after the failed write, so the file saved above stays under its
    // name.
    file.Abandon();
  }
  XFile file("C:\\ROBOT.R3D");
  // The size is that of the first save, 344 bytes, and not the 16 bytes or fewer that a refused
  // write may leave in its stream.
  EXPECT_EQ(std::uint64_t(file.GetLength()), size) << "the old file is kept";
}

}  // namespace
