// The engine demo run headless through the real message loop on its tour: the test scene in a
// pane of a module on the sample archive, photographed from three places the scripted arrow keys
// walk the camera to, and once stretched. Each screenshot, turned back into palette indices, is
// the frame the engine renders for the view the demo reports, and holds what every picture of
// the scene must show; the walk moves and turns the view as the walk controllers say.
#include "engine3d/demokit/SampleRobot.h"
#include "engine3d/demokit/ScenePictureChecks.h"
#include "engine3d/demokit/TestScene.h"
#include "engine3d/demokit/Walker.h"
#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RTrig.h"
#include "engine3d/models/RR3DStream.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "engine3d/scene/RStretchedScene.h"
#include "framework/formats/XPalFormat.h"
#include "platform/testing/PngRead.h"
#include "platform/testing/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using e3ddemo::TestScene;
using platform::testing::RgbImage;

// The views the demo reported, by name ("start", "after Up", ...), and the steps walked.
struct Report {
  std::map<std::string, S3DView> views;
  std::vector<int> steps;
};

Report ParseReport(const std::string& out) {
  Report r;
  const std::regex view(R"(view ([a-zA-Z ]+): x=(-?\d+) y=(-?\d+) z=(-?\d+) heading=(-?\d+))");
  const std::regex walked(R"(walked (\d+) steps)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), view); it != std::sregex_iterator(); ++it) {
    S3DView v;
    v.x = std::stoi((*it)[2]), v.y = std::stoi((*it)[3]), v.z = std::stoi((*it)[4]), v.heading = std::stoi((*it)[5]);
    r.views[(*it)[1]] = v;
  }
  for (auto it = std::sregex_iterator(out.begin(), out.end(), walked); it != std::sregex_iterator(); ++it)
    r.steps.push_back(std::stoi((*it)[1]));
  return r;
}

class Engine3DDemoTest : public platform::testing::ProgramRunTest {
 protected:
  Engine3DDemoTest() : ProgramRunTest("nebrix-engine3d-demo") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    palette = e3dtest::SamplePalette();
    e3ddemo::PrepareRendererTables(palette.data());
  }

  int Run(const std::string& script) { return RunProgram({NEBRIX_ENGINE3D_DEMO, NEBRIX_BINARY_DIR "/cd", script}); }

  // The colour the screen shows for a palette index: the module's 'PAL ' colours are the sample
  // palette brightened by the default multipliers (1.15 each).
  std::array<std::uint8_t, 3> Shown(BYTE index) const {
    const BYTE* c = &palette[std::size_t(index) * 3];
    return {MultiplyChannel(c[0], 1.15f), MultiplyChannel(c[1], 1.15f), MultiplyChannel(c[2], 1.15f)};
  }

  std::array<BYTE, 768> palette{};
};

TEST_F(Engine3DDemoTest, TheTourShowsTheRenderedRoomFromWhereverTheArrowKeysWalk) {
  ASSERT_EQ(Run(NEBRIX_SOURCE_DIR "/engine3d/demo/tour.txt"), 0) << out << err;
  EXPECT_EQ(err, "");
  EXPECT_NE(out.find("the test scene is shown"), std::string::npos) << out;
  EXPECT_NE(trace.find("module id=940000 result=open"), std::string::npos) << trace;
  const Report report = ParseReport(out);
  ASSERT_EQ(report.views.count("start"), 1u) << out;
  ASSERT_EQ(report.views.count("after Up"), 1u) << out;
  ASSERT_EQ(report.views.count("after Right"), 1u) << out;
  ASSERT_EQ(report.steps.size(), 2u) << out;

  // The walk: Up held walks 8.0 a step along the heading (0: north, +z); Right turns +8.0.
  const S3DView& start = report.views.at("start");
  EXPECT_EQ(start.z, TestScene::StartView().z);
  const S3DView& walked = report.views.at("after Up");
  ASSERT_GT(report.steps[0], 5) << "half a second of 40 ms frames";
  EXPECT_EQ(walked.z - start.z, report.steps[0] * (8 << 16));
  EXPECT_EQ(walked.x, start.x);
  const S3DView& turned = report.views.at("after Right");
  EXPECT_EQ(turned.heading, report.steps[1] * (8 << 16));
  EXPECT_EQ(turned.z, walked.z);

  // Each screenshot is the engine's frame of that view, and holds the scene's properties.
  TestScene scene;
  RStretchedScene frame(640, 480, false);
  scene.Populate(frame);
  struct Shot {
    const char* file;
    const char* view;
    bool stretched;
  } shots[] = {{"start.png", "start", false}, {"walked.png", "after Up", false}, {"turned.png", "after Right", false},
               {"stretched.png", "after Right", true}};
  for (const Shot& s : shots) {
    const RgbImage shot = platform::testing::ReadPng((dir / s.file).string());
    ASSERT_TRUE(shot.ok) << s.file;
    ASSERT_EQ(shot.width, 640) << s.file;
    ASSERT_EQ(shot.height, 480) << s.file;
    const S3DView& view = report.views.at(s.view);
    if (s.stretched) frame.EnableStretch();
    scene.Render(frame, view);
    frame.PresentStretched();
    const e3ddemo::IndexPicture rendered = e3ddemo::PictureOf(frame);
    int differing = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const auto shown = Shown(rendered.At(x, y));
        const std::uint8_t* got = shot.At(x, y);
        differing += (got[0] != shown[0] || got[1] != shown[1] || got[2] != shown[2]) ? 1 : 0;
      }
    EXPECT_EQ(differing, 0) << s.file << " is not the frame of its view";
    // The screenshot is that frame: what every picture of the scene must show, checked on it.
    const e3ddemo::PictureReport r =
        e3ddemo::CheckPicture(scene, view, e3ddemo::PictureOf(s.stretched ? frame.GetInnerScene() : frame));
    for (const std::string& fault : r.faults) ADD_FAILURE() << s.file << ": " << fault;
    EXPECT_GE(r.boxesChecked, 1) << s.file;
    EXPECT_GT(r.wallColumns, 50) << s.file;
  }

  // Then at full size with the sample robot in front, drawn by the lit road: the screenshot is
  // the frame of the scene and the robot, and only the robot's ramps differ from the scene.
  ASSERT_EQ(report.views.count("robot"), 1u) << out;
  const S3DView& there = report.views.at("robot");
  EXPECT_EQ(there.heading, turned.heading);
  std::ifstream file(NEBRIX_BINARY_DIR "/cd/Data/Models/robot.r3d", std::ios::binary);
  RMemoryStream bytes(std::vector<BYTE>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
  e3ddemo::SampleRobot robot;
  ASSERT_TRUE(robot.Load(bytes));
  frame.DisableStretch();
  scene.Render(frame, there);
  const e3ddemo::IndexPicture alone = e3ddemo::PictureOf(frame);
  frame.EnableDepthBuffer();
  scene.Render(frame, there);
  robot.Draw(frame, e3ddemo::SampleRobot::PlacementFor(there), there);
  const e3ddemo::IndexPicture withRobot = e3ddemo::PictureOf(frame);
  const RgbImage shot = platform::testing::ReadPng((dir / "robot.png").string());
  ASSERT_TRUE(shot.ok);
  int differing = 0, robotPixels = 0, foreign = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const auto shown = Shown(withRobot.At(x, y));
      const std::uint8_t* got = shot.At(x, y);
      differing += (got[0] != shown[0] || got[1] != shown[1] || got[2] != shown[2]) ? 1 : 0;
      if (withRobot.At(x, y) == alone.At(x, y)) continue;
      ++robotPixels;
      foreign += e3ddemo::SampleRobot::IsRobotColour(withRobot.At(x, y)) ? 0 : 1;
    }
  EXPECT_EQ(differing, 0) << "robot.png is not the frame of the scene and the robot";
  EXPECT_GT(robotPixels, 5000) << "the robot stands 40 units ahead";
  EXPECT_EQ(foreign, 0) << "only the robot's ramps differ from the scene alone";
}

}  // namespace
