// modeltool: the help, make and dump through the engine's reader, textures from an archive,
// one-line errors that leave no file, and the sample models made at build time.
#include "tools/modeltool/ModelTool.h"

#include "engine3d/maths/RPlane.h"
#include "engine3d/maths/RVector.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RR3DStream.h"
#include "tools/common/ToolFiles.h"
#include "tools/common/tests/ToolTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

const std::string kSampleArchive = NEBRIX_BINARY_DIR "/cd/Data/Sample.elf";
const std::string kModels = NEBRIX_BINARY_DIR "/cd/Data/Models/";

// Runs the tool in-process through modeltool::Run; the base class keeps what a run printed in out_
// and err_. Lines splits out_ at its newlines, and the newline that ends the output adds no empty
// line.
class ModelToolTest : public ToolTest {
 protected:
  ModelToolTest() : ToolTest("modeltool", modeltool::Run) {}

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

TEST_F(ModelToolTest, HelpDescribesBothCommandsAndTheDescription) {
  EXPECT_EQ(Run({"--help"}), 0);
  for (const char* text : {"modeltool make DESCRIPTION OUT.r3d [--archive FILE.elf]", "modeltool dump IN.r3d",
                           "cylinder MATERIAL RADIUS HEIGHT SIDES", "extrude MATERIAL DEPTH", "polygon MATERIAL I I I",
                           "key FRAME NODE", "clockwise", "chunk TYPE LENGTH read|skipped"})
    EXPECT_NE(out_.find(text), std::string::npos) << text;
  // None of these runs gets as far as opening a file, so a.txt and a.r3d need not exist.
  EXPECT_EQ(Run({}), 2);
  ExpectOneLineError();
  EXPECT_EQ(Run({"make", "a.txt"}), 2);
  ExpectOneLineError();
  EXPECT_EQ(Run({"dump", "a.r3d", "--bogus"}), 2);
  ExpectOneLineError();
}

TEST_F(ModelToolTest, MakesAFileThatDumpShowsAsTheReaderBuiltIt) {
  WriteText("toy.txt",
            "# a toy\n"
            "material Red colour 23 two-sided\n"
            "material Glass colour 191 smooth untiled texture 999131.flc\n"
            "model Base\n"
            "extra 7 -8 9\n"
            "box Red 10 2 10\n"
            "model Top   # on the base\n"
            "parent Base\n"
            "transform translate 0 4 0 rotate y 45\n"
            "vertex -1 0 0 0 1\n"
            "vertex 0 2 0 0.5 0\n"
            "vertex 1 0 0 1 1\n"
            "polygon Glass 0 1 2\n"
            "action Spin 2 Top\n"
            "key 1 Top rotate y 90\n");
  ASSERT_EQ(Run({"make", Path("toy.txt"), Path("toy.r3d"), "--archive", kSampleArchive}), 0) << err_;
  ASSERT_EQ(Run({"dump", Path("toy.r3d"), "--archive", kSampleArchive}), 0) << err_;
  // The mesh lengths follow from the counts dumped below: 108 fixed, 20 a vertex and 152 a
  // polygon. Base has 24 vertices and 6 polygons, 108 + 480 + 912 = 1500; Top has 3 and 1, 108 +
  // 60 + 152 = 320. The action is 24 + 16 + 68 for each of its 2 frames, 176. Only Base has a
  // chunk 4, as Top's extras are all 0, and both materials come before the meshes.
  const std::vector<std::string> expected = {
      "chunk 1 48 read",
      "chunk 1 48 read",
      "chunk 2 " + std::to_string(108 + 20 * 24 + 152 * 6) + " read",
      "chunk 4 28 read",
      "chunk 2 " + std::to_string(108 + 20 * 3 + 152 * 1) + " read",
      "chunk 3 " + std::to_string(24 + 16 + 68 * 2) + " read",
      "material Red colour 23 two-sided texture none",
      "material Glass colour 191 smooth untiled texture 999131.flc 32x16",
      "model Base vertices 24 polygons 6 materials Red extras 7 -8 9 parent none actions none",
      "model Top vertices 3 polygons 1 materials Glass extras 0 0 0 parent Base actions Spin",
      "action Spin frames 2 nodes Top",
  };
  EXPECT_EQ(Lines(), expected);
  // Without the archive the texture keeps its name and shows as missing.
  ASSERT_EQ(Run({"dump", Path("toy.r3d")}), 0) << err_;
  EXPECT_NE(out_.find("texture 999131.flc missing"), std::string::npos) << out_;
}

// Can is rotated and moved, and Bar is mirrored by scale -1 1 1. Mirroring turns clockwise into
// anticlockwise, so Bar passes only if its polygons are turned round again when the transform is
// baked.
TEST_F(ModelToolTest, ShapesRunClockwiseSeenFromOutside) {
  WriteText("shapes.txt",
            "material M colour 7\n"
            "model Box\nbox M 4 6 8\n"
            "model Can\ntransform rotate x 30 translate 5 0 0\ncylinder M 3 5 7\n"
            "model Wedge\nprism M 4 3 2\n"
            "model Bar\ntransform scale -1 1 1\nextrude M 2 0 0 4 0 5 2 2 4 -1 2\n");
  ASSERT_EQ(Run({"make", Path("shapes.txt"), Path("shapes.r3d")}), 0) << err_;
  modeltool::ModelSet set;
  ASSERT_TRUE(modeltool::ReadModelSet(Read("shapes.r3d"), modeltool::ArchiveTextures(std::nullopt), set, nullptr));
  ASSERT_EQ(set.modelOrder.size(), 4u);
  for (RModel* model : set.modelOrder) {
    RMesh& mesh = *model->GetMesh();
    RPoint3 lo, hi;
    mesh.GetBounds(lo, hi);
    // The middle of the bounds serves as the inside point, so a shape added here must be convex
    // and hold that middle strictly inside, not on a face.
    const RPoint3 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    // The plane of p0, p1, p2 (the engine's) has the centre behind it: clockwise from outside.
    for (RPolygon* p : mesh.PolygonsInOrder()) {
      const RPlane* plane = mesh.GetPlane(p->id);
      ASSERT_NE(plane, nullptr);
      const RPoint3 n{plane->nx, plane->ny, plane->nz};
      // With normal (1, 0, 0) on a face at x = 2, d is -2, and a centre at x = 0 gives 0 - 2 = -2.
      // The same face run the other way has normal (-1, 0, 0) and d = 2, which gives 2 and fails.
      EXPECT_LT(std::int64_t(DotProduct(n, centre)) + plane->d, 0) << model->GetName() << " polygon " << p->id;
    }
    // Can and Bar were described with transforms; an identity here shows that these did not stay
    // on the mesh.
    EXPECT_TRUE(mesh.GetTransform().IsFlaggedIdentity());
  }
}

TEST_F(ModelToolTest, BadDescriptionsFailOnOneLineAndLeaveNoFile) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is a piece of the expected error, some with the ":2:" that names the line. 255 is
  // the first colour refused, and a single vertex leaves 0 as the sole valid index. The concave
  // outline turns one way at (4,0), cross product 4, and the other way at (1,1), cross product
  // -12; the points (0,0), (1,1), (2,2) lie on one line and enclose nothing.
  const Case cases[] = {
      {"", "makes no model and no action"},
      {"material M colour 3\nbox M 1 1 1\n", ":2: \"box\" before any model"},
      {"model A\n", "the model \"A\" has no polygons"},
      {"material M colour 300\n", "300 lies outside 0 to 254"},
      {"material M colour 255\n", "255 lies outside 0 to 254"},
      {"material M colour 3 shiny\n", "unknown material setting \"shiny\""},
      {"material M colour 3\nmaterial m colour 4\n", ":2: a second material \"m\""},
      {"material M colour 3 texture 5.pcx\nmodel A\nbox M 1 1 1\n", "needs the archive of its picture"},
      {"model ThisNameIsMuchTooLong\n", "longer than 15 characters"},
      {"model A\nbox Q 1 1 1\n", "no material \"Q\""},
      {"material M colour 3\nmodel A\nbox M 1 x 1\n", "\"x\" is not a number"},
      {"material M colour 3\nmodel A\nbox M 1 99999 1\n", "99999 lies outside"},
      {"material M colour 3\nmodel A\ncylinder M 1 1 40\n", "40 lies outside 3 to 32"},
      {"material M colour 3\nmodel A\nextrude M 1 0 0 4 0 1 1 4 4 0 4\n", "the outline is not convex"},
      {"material M colour 3\nmodel A\nextrude M 1 0 0 1 1 2 2\n", "the outline has no area"},
      {"material M colour 3\nmodel A\nvertex 0 0 0\npolygon M 0 0 1\n", "1 lies outside 0 to 0"},
      {"material M colour 3\nmodel A\ntransform rotate w 5\n", "axis x, y or z"},
      {"action W 0 A\n", "0 lies outside 1 to 1000"},
      {"action W 2 A\nkey 1 B\n", "no node \"B\""},
      {"key 0 A\n", "a key before any action"},
      {"frobnicate\n", "unknown word \"frobnicate\""},
  };
  // The cases share one pair of file names, so an output left by one could also fail the cases
  // after it.
  for (const Case& c : cases) {
    WriteText("bad.txt", c.text);
    EXPECT_EQ(Run({"make", Path("bad.txt"), Path("bad.r3d")}), 1) << c.text;
    ExpectOneLineError();
    EXPECT_NE(err_.find(c.message), std::string::npos) << c.text << " gave " << err_;
    EXPECT_FALSE(std::filesystem::exists(Path("bad.r3d"))) << c.text;
  }
  // Kept apart from the table because it needs an archive: the name is well formed but the archive
  // has no such resource, which is another failure than having no archive.
  WriteText("tex.txt", "material M colour 3 texture 424242.pcx\nmodel A\nbox M 1 1 1\n");
  EXPECT_EQ(Run({"make", Path("tex.txt"), Path("tex.r3d"), "--archive", kSampleArchive}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("has no 'PCX ' resource 424242"), std::string::npos) << err_;
  Write("junk.r3d", {1, 2, 3});
  EXPECT_EQ(Run({"dump", Path("junk.r3d")}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("not a good .r3d file"), std::string::npos) << err_;
}

// Every sample model: identity transforms (vertices baked), read back without a weld and
// written again, byte for byte.
TEST_F(ModelToolTest, EverySampleModelReadsBackAndWritesAgainByteForByte) {
  int files = 0;
  for (const char* name : {"robot.r3d", "gem.r3d", "barrel.r3d", "wave.act"}) {
    const std::vector<BYTE> bytes = tools::ReadWholeFile(kModels + name);
    modeltool::ModelSet set;
    ASSERT_TRUE(modeltool::ReadModelSet(bytes, modeltool::ArchiveTextures(kSampleArchive), set, nullptr)) << name;
    for (RModel* m : set.modelOrder) EXPECT_TRUE(m->GetMesh()->GetTransform().IsFlaggedIdentity()) << name;
    EXPECT_EQ(modeltool::WriteModelSet(set), bytes) << name;
    ++files;
  }
  EXPECT_EQ(files, 4);
  // A one-model file is what WriteR3D writes of its model.
  const std::vector<BYTE> gem = tools::ReadWholeFile(kModels + "gem.r3d");
  modeltool::ModelSet set;
  ASSERT_TRUE(modeltool::ReadModelSet(gem, modeltool::ArchiveTextures(std::nullopt), set, nullptr));
  RMemoryStream out;
  // WriteR3D reaches the file by another route, from one model and the material list, so this ties
  // its output to that of WriteModelSet. front() relies on gem.r3d holding a model.
  ASSERT_EQ(WriteR3D(out, *set.modelOrder.front(), &set.materials), 1);
  EXPECT_EQ(out.GetBytes(), gem);
}

// A word of the description that an error quotes is cut short and its control bytes escaped,
// wherever it stands.
TEST_F(ModelToolTest, AHostileWordIsShownShortAndEscaped) {
  const std::string w = HostileWord();
  // The word stands in turn as the first word of a line, a colour, a material setting and a
  // material name, so four different places that quote it are tried.
  for (const std::string& text : {w + "\n", "material M colour " + w + "\n", "material M colour 3 " + w + "\n",
                                  "model A\nbox " + w + " 1 1 1\n"}) {
    WriteText("bad.txt", text);
    EXPECT_EQ(Run({"make", Path("bad.txt"), Path("bad.r3d")}), 1);
    ExpectHostileWordShownShort();
    EXPECT_FALSE(std::filesystem::exists(Path("bad.r3d")));
  }
}

}  // namespace
