// The introduction movie (module 500001) run headless through the real message loop on the
// built CD image, as the program runs it: the clip shows with its top-left corner at (160, 80)
// in its frames' colours (the screen read back and compared with what cliptool decodes of the
// clip), the sounds stop when it starts, the pointer is hidden, and its end, a key or a click
// asks for the Plaza (500000), which this build does not have yet: the trace shows the request
// and the introduction stays.
#include "framework/core/XPath.h"
#include "framework/demokit/DemoFrame.h"
#include "framework/demokit/DemoShell.h"
#include "framework/display/XApplication.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "framework/display/XModule.h"
#include "framework/formats/XPalFormat.h"
#include "framework/graphics/CPalId.h"
#include "framework/resources/XColorSettings.h"
#include "framework/services/XShellServices.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Palette.h"
#include "platform/media/Mci.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/PngRead.h"
#include "platform/testing/TestMachine.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowDC.h"
#include "plaza/modules/PMovieModule.h"
#include "plaza/modules/PlazaModules.h"
#include "shell/application/FModuleFactory.h"
#include "sound/CMciAvi.h"
#include "sound/CSoundChannel.h"
#include "sound/CSoundDevice.h"
#include "sound/MovieFolder.h"
#include "sound/SoundDeviceChoice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// The application under test. Its factory is filled by the same registration call the program
// uses, so the module that runs here is made in the same way.
class IntroApp : public XApplication {
 public:
  IntroApp() { plaza::RegisterPlazaModules(factory_); }
  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override { return factory_.Create(window, id); }
  void InitPaths() override {
    SetAppFolder(XFolderPath("D:\\Data\\"));
    // The movie folder is built from the application folder, so that one has to be set first.
    // Together they give Extra under D:\Data, the folder DecodeClip reads on the host.
    sound::SetMovieFolder(XFolderPath(GetAppFolder(), "Extra"));
  }

 private:
  FModuleFactory factory_;
};

// A sound device that counts how often every channel was stopped.
class CountingDevice : public CSoundDevice {
 public:
  const char* ClassName() const override { return "CountingDevice"; }
  MMRESULT Stop(int channel) override {
    // Only a stop of all channels at once is noted, with its time; a stop of a single channel goes
    // through unrecorded.
    if (channel == kAllChannels) stopTimes.push_back(timeGetTime());
    return CSoundDevice::Stop(channel);
  }
  std::vector<DWORD> stopTimes;
};

// Plain ints, so that gtest prints the channels as numbers and they compare directly with the
// wanted values.
struct Rgb3 {
  int r, g, b;
};

// SetUp brings the program up as far as the request for the introduction, and each test then moves
// virtual time on with RunTo and reads the trace, the screen and the current module. Little
// happens between calls of RunTo, since it is what steps the message loop.
class IntroModuleTest : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    dir = platform::testing::MakeTestFolder("nebrix-intro");
    // Capture has to run before the module is requested, or the clip's opening lines would be
    // missing from what TimeOf searches.
    platform::Trace::StartCapture();
    // This state belongs to the class and outlasts a test, so it is reset for the module to count
    // as the first of a run again.
    XModule::ResetFirstModuleOfRun();
    SetCurrentSoundDevice(&device);
    SetSoundActive(&device, TRUE, FALSE);
    // The main view as the shell's is: the movie router sees every message first.
    frame.SetMessageFilter([this](UINT msg, WPARAM wParam, LPARAM lParam) {
      return sound::RouteWindowMessage(&frame, msg, wParam, lParam) != 0;
    });
    shell = std::make_unique<demokit::DemoShell>(frame, "plaza_modules_tests");
    SetShellServices(shell.get());
    ASSERT_TRUE(frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix"));
    platform::Input::SetMainWindow(&frame);
    loop = std::make_unique<XMessageLoop>(frame);
    app.Startup();
    // Fatal, because every test of the fixture needs the introduction open.
    ASSERT_EQ(app.RequestModule(plaza::kIntroModule), 1);
  }
  void TearDown() override {
    // The application goes first, while the loop, the frame, the shell and the sound device it ran
    // with still exist.
    app.Shutdown();
    loop.reset();
    frame.Destroy();
    SetShellServices(nullptr);
    platform::CloseAllMciDevices();
    // The device is a member of the fixture, so the global pointer to it is cleared before the
    // fixture is destroyed.
    SetCurrentSoundDevice(nullptr);
    ResetSoundActiveForTests();
    sound::SetMovieFolder("");
    platform::Trace::StopCapture();
    HeadlessTest::TearDown();
    // After a failure the folder stays, so that the decoded frames can be looked at.
    if (!HasFailure()) fs::remove_all(dir);
  }
  // Takes an absolute virtual time, not a duration. A time already reached returns at once, and a
  // quit ends the wait early.
  void RunTo(std::uint64_t ms) {
    while (clock().NowMs() < ms && !loop->HasQuit()) loop->Step();
  }
  // The virtual time of the trace line that holds `text`; 0 when none does.
  std::uint64_t TimeOf(const std::string& text) const {
    for (const std::string& l : platform::Trace::Captured()) {
      if (l.find(text) == std::string::npos) continue;
      const std::size_t at = l.find("time=");
      // Skips the five characters of "time=" and reads the digits after them, so "time=10500"
      // gives 10500. A line without a time gives 1, because 0 means not found and Traced relies on
      // that.
      return at == std::string::npos ? 1 : std::stoull(l.substr(at + 5));
    }
    return 0;
  }
  bool Traced(const std::string& text) const { return TimeOf(text) != 0; }
  Rgb3 Screen(int x, int y) {
    const platform::Rgb c = backend().PixelRgb(x, y);
    return Rgb3{c.r, c.g, c.b};
  }
  // The clip as cliptool decodes it through the player: one picture a frame.
  void DecodeClip() {
    // The clip's path on the host, since cliptool runs as a process of its own and cannot resolve
    // the machine's drive D.
    const std::string clip = (platform::CurrentMachine().DriveHost('D') / "Data" / "Extra" / "500001.avi").string();
    const std::string command = std::string("'") + CLIPTOOL_PATH + "' frames '" + clip + "' '" + (dir / "frames").string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  platform::testing::RgbImage Frame(int n) {
    char name[32];
    // Names are padded to four digits: frame 15 is 0015.png.
    std::snprintf(name, sizeof name, "%04d.png", n);
    return platform::testing::ReadPng((dir / "frames" / name).string());
  }
  // How many pixels of the clip's place differ from frame n in the module's colours: the
  // clip's colours brightened by the program's colour multipliers, as the module's palette is.
  int Mismatches(int n) {
    const XColorMultipliers m = ReadColorMultipliers();
    const platform::testing::RgbImage f = Frame(n);
    // These checks are not fatal because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.height, 240);
    int bad = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const std::uint8_t* raw = f.At(x, y);
        const int want[3] = {MultiplyChannel(raw[0], m.red), MultiplyChannel(raw[1], m.green), MultiplyChannel(raw[2], m.blue)};
        // Moves a clip pixel to its place on the screen: with the corner at (160, 80), the clip's
        // last pixel (319, 239) is read at (479, 319).
        const Rgb3 got = Screen(plaza::kClipLeft + x, plaza::kClipTop + y);
        if (got.r != want[0] || got.g != want[1] || got.b != want[2]) {
          // Every differing pixel is counted but only the first three are reported, as a wrong
          // frame could differ in all 76800.
          if (bad++ < 3) {
            ADD_FAILURE() << "at " << x << "," << y << ": screen " << got.r << " " << got.g << " " << got.b << ", frame "
                          << want[0] << " " << want[1] << " " << want[2];
          }
        }
      }
    return bad;
  }

  fs::path dir;
  // Members are destroyed in reverse order, so the machine outlives everything declared below it,
  // and the frame outlives the shell and the loop that were built on it.
  platform::ScopedTestMachine machine{NEBRIX_BINARY_DIR "/cd"};
  CountingDevice device;
  demokit::DemoFrame frame;
  std::unique_ptr<demokit::DemoShell> shell;
  IntroApp app;
  std::unique_ptr<XMessageLoop> loop;
};

TEST_F(IntroModuleTest, TheClipPlaysAtItsPlaceInItsColoursAndItsEndAsksForThePlaza) {
  DecodeClip();
  // Leaves time for the clip to open and start. The start itself is read from the trace, and later
  // times count from it.
  RunTo(clock().NowMs() + 1500);
  ASSERT_TRUE(Traced("module id=500001 result=open")) << ::testing::PrintToString(platform::Trace::Captured());
  const std::uint64_t start = TimeOf("clip event=play");
  ASSERT_NE(start, 0u);
  // The trace writes each backslash doubled, and the literal doubles it once more.
  EXPECT_TRUE(Traced("clip event=open device=1 file=\"D:\\\\DATA\\\\EXTRA\\\\500001.AVI\" width=320 height=240 frames=100 length=10000 sound=yes"));
  ASSERT_FALSE(device.stopTimes.empty());
  EXPECT_EQ(device.stopTimes.back(), DWORD(start)) << "the sounds stop as the clip starts";
  EXPECT_FALSE(backend().CursorVisible()) << "the pointer is hidden";
  for (int n : {15, 42, 77}) {
    // 100 frames in 10000 ms make 100 ms a frame, and the extra 50 lands in the middle of one:
    // frame 15 is checked 1550 ms after the start. The frame numbers must rise, because the clock
    // cannot go back.
    RunTo(start + 100 * std::uint64_t(n) + 50);
    EXPECT_EQ(Mismatches(n), 0) << "frame " << n;
  }
  // Around the clip: the background picture's grey frame, right up to the clip's edge.
  const Rgb3 frameGrey = Screen(plaza::kClipLeft - 2, plaza::kClipTop + 100);
  EXPECT_EQ(frameGrey.r, frameGrey.g);
  EXPECT_EQ(frameGrey.g, frameGrey.b);
  // Equal channels alone would also pass for black, so some brightness is asked for too.
  EXPECT_GT(frameGrey.r, 60);
  const Rgb3 below = Screen(plaza::kClipLeft + 100, plaza::kClipTop + 240 + 1);
  EXPECT_EQ(below.r, below.b) << "the frame below the clip";
  EXPECT_FALSE(Traced("module id=500000"));
  // 200 ms past the clip's end, so that the request following it has been handled as well.
  RunTo(start + 10200);
  EXPECT_EQ(TimeOf("clip event=end device=1 position=100 reason=done"), start + 10000);
  EXPECT_TRUE(Traced("module id=500000 result=unknown")) << "the Plaza is asked for";
  EXPECT_EQ(GetCurrentModule()->GetModuleId(), plaza::kIntroModule) << "and the introduction stays";
  // gtest evaluates the streamed message only when the check fails, so front() is reached only
  // when there is a report.
  EXPECT_TRUE(shell->Reports().empty()) << shell->Reports().front();
}

TEST_F(IntroModuleTest, AKeyEndsTheIntroductionAtOnceWithTheViewerHidden) {
  RunTo(clock().NowMs() + 1500);
  const std::uint64_t start = TimeOf("clip event=play");
  ASSERT_NE(start, 0u);
  platform::BackendEvent key;
  key.type = platform::BackendEvent::Type::KeyDown;
  key.vk = 0x41;
  // The event waits for its virtual time, so both halves of the key press can be queued before the
  // loop runs on.
  backend().InjectAt(start + 2000, key);
  key.type = platform::BackendEvent::Type::KeyUp;
  backend().InjectAt(start + 2010, key);
  RunTo(start + 2300);
  // 2000 ms at 100 ms a frame is position 20; "stopped" tells this end from the "done" of a clip
  // played through.
  EXPECT_TRUE(Traced("clip event=end device=1 position=20 reason=stopped"));
  EXPECT_TRUE(Traced("module id=500000 result=unknown"));
  // The cast also shows that the introduction is still the current module after the request for
  // the Plaza failed.
  auto* intro = dynamic_cast<plaza::PMovieModule*>(GetCurrentModule());
  ASSERT_NE(intro, nullptr);
  ASSERT_NE(intro->GetViewer(), nullptr);
  EXPECT_FALSE(intro->GetViewer()->IsVisible());
  EXPECT_FALSE(intro->GetViewer()->IsPlaying());
}

TEST_F(IntroModuleTest, AClickOnTheScreenEndsTheIntroduction) {
  RunTo(clock().NowMs() + 1500);
  const std::uint64_t start = TimeOf("clip event=play");
  ASSERT_NE(start, 0u);
  platform::BackendEvent e;
  e.type = platform::BackendEvent::Type::MouseDown;
  e.button = 1;
  // The point lies inside the clip's own area, which spans 160 to 479 across and 80 to 319 down.
  e.x = 300;
  e.y = 200;
  backend().InjectAt(start + 3000, e);
  e.type = platform::BackendEvent::Type::MouseUp;
  backend().InjectAt(start + 3020, e);
  RunTo(start + 3300);
  EXPECT_TRUE(Traced("clip event=end device=1 position=30 reason=stopped"));
  EXPECT_TRUE(Traced("module id=500000 result=unknown"));
}

TEST_F(IntroModuleTest, DeactivationStopsTheClipAndActivationDoesNotRestartIt) {
  RunTo(clock().NowMs() + 1500);
  const std::uint64_t start = TimeOf("clip event=play");
  ASSERT_NE(start, 0u);
  RunTo(start + 1000);
  auto* intro = dynamic_cast<plaza::PMovieModule*>(GetCurrentModule());
  ASSERT_NE(intro, nullptr);
  intro->OnAppDeactivate();
  EXPECT_FALSE(intro->GetViewer()->IsPlaying());
  intro->OnAppActivate();
  // Stopped after 1000 ms, the clip would end at 10000 if it had gone on from there and at 11000
  // if it had started over. By 12000 either would have asked for the Plaza.
  RunTo(start + 12000);
  EXPECT_FALSE(intro->GetViewer()->IsPlaying());
  EXPECT_FALSE(Traced("module id=500000")) << "a stop the program asks for never ends the module";
  // Called directly, without a dialog. The pointer must show while the module is suspended and be
  // hidden again once it resumes.
  intro->SuspendForAdultDialog();
  EXPECT_TRUE(backend().CursorVisible());
  intro->ResumeAfterAdultDialog();
  // Resuming starts the clip although the deactivation had stopped it before, which OnAppActivate
  // did not do.
  EXPECT_TRUE(intro->GetViewer()->IsPlaying()) << "closing the dialog restarts the clip";
  EXPECT_FALSE(backend().CursorVisible());
}

}  // namespace
