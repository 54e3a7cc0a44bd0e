// The main program's start, run and shutdown in the test's process: the frame over the whole
// screen with the view centred and the background tiled around it, the module switch, the
// adult dialog's keys, the data disc's search with its Retry, the heap pool and memory
// refusals, the printer set-up, and the order of the shutdown.
#include "framework/core/XMemory.h"
#include "framework/display/XApplication.h"
#include "framework/display/XTimer.h"
#include "platform/audio/WaveOut.h"
#include "platform/machine/SystemInfo.h"
#include "platform/print/DevMode.h"
#include "shell/application/CWXApp.h"
#include "shell/frame/AdultDialogCommand.h"
#include "shell/resources/ShellMessages.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/system/SystemVersion.h"
#include "shell/frame/WFrame.h"
#include "shell/frame/WView.h"
#include "shell/startup/tests/ProgramFixture.h"
#include "widgets/kit/SKindaDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using shell_tests::ProgramFixture;
constexpr ModuleId kIntro = 500001;

class ProgramTest : public ProgramFixture {};

// A normal start: the checks, the data disc, the frame, sound, printer and framework, the
// first module open in the view at its size, centred, with the background tiled around it;
// the close shuts the program down in its order and gives the volume back.
TEST_F(ProgramTest, StartsOpensTheFirstModuleAndShutsDownInOrder) {
  modules = {{kIntro, XSize(320, 240)}};
  StoreInt(ids::kSectionGeneral, ids::kUseSystemVolume, 0);
  StoreInt(ids::kSectionGeneral, ids::kCustomVolume, 40);
  sound::SetMasterVolume(100);
  RECT frame{}, view{};
  backend().ScheduleAt(1500, [&] {
    GetWindowRect(AfxGetMainWnd()->GetSafeHwnd(), &frame);
    GetWindowRect(GetMainView()->GetSafeHwnd(), &view);
    backend().SaveScreenshot((machine_.Root() / "shot.png").string());
  });
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);

  // The frame covers the screen and 2 pixels beyond (the machine is of the Windows 95 family);
  // the 320 by 240 view sits in its middle.
  EXPECT_EQ(frame, (RECT{-2, -2, 642, 482}));
  EXPECT_EQ(view, (RECT{160, 120, 480, 360}));
  EXPECT_TRUE(Traced("module id=500001 result=open"));
  EXPECT_TRUE(Traced("shell step=volume percent=40"));
  // The background around the view: the tile in the display's static colours (navy, teal,
  // silver, blue), its pattern repeating every 32 pixels; inside the view it is black.
  const platform::Rgb black{0, 0, 0};
  const platform::Rgb tile[] = {{0, 0, 128}, {0, 128, 128}, {192, 192, 192}, {0, 0, 255}};
  int navy = 0;
  for (int y = 0; y < 88; y += 3)
    for (int x = 0; x < 128; x += 5) {
      const platform::Rgb c = backend().PixelRgb(x, y);
      EXPECT_NE(std::find(std::begin(tile), std::end(tile), c), std::end(tile)) << x << "," << y;
      EXPECT_EQ(c, backend().PixelRgb(x + 32, y + 32)) << x << "," << y;
      navy += c == tile[0] ? 1 : 0;
    }
  EXPECT_GT(navy, 300);
  EXPECT_EQ(backend().PixelRgb(320, 240), black);
  EXPECT_EQ(backend().PixelRgb(170, 130), black);

  // The shutdown in its order, the volume given back last.
  const int order[] = {IndexOf("shell step=framework-started"), IndexOf("shell step=framework-shut-down"),
                       IndexOf("shell step=sound-closed"),     IndexOf("shell step=purge-handler-removed"),
                       IndexOf("shell step=wing-unloaded"),    IndexOf("shell step=exit code=0"),
                       IndexOf("shell step=volume-restored percent=100")};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    EXPECT_GE(order[i], 0) << i;
    if (i > 0) {
      EXPECT_LT(order[i - 1], order[i]) << i;
    }
  }
  EXPECT_EQ(sound::GetMasterVolume(), 100);
  EXPECT_EQ(GlobalAllocationCounter().GetPoolCeiling(), 0u);  // the pool went with the program
}

// Ctrl+Alt+A and Ctrl+Shift+A run the adult dialog behind a fade; its Quit ends the program
// with the screen left black.
TEST_F(ProgramTest, TheAdultDialogsKeysRunItAndItsQuitEndsTheProgram) {
  modules = {{kIntro, XSize(640, 480)}};
  std::vector<std::string> seen;
  SetAdultDialogRunner([&](CWnd* frame) -> INT_PTR {
    seen.push_back(std::string(dynamic_cast<WFrame*>(frame) != nullptr ? "frame" : "other") +
                   (IsAdultDialogOpen() ? " open" : " closed") + " count " + std::to_string(GetAdultDialogCount()) +
                   (GetMainView()->blackout ? " black" : ""));
    return seen.size() == 1 ? IDCANCEL : kAdultDialogQuit;
  });
  for (int vk : {VK_CONTROL, VK_MENU, int('A')}) KeyAt(1500, vk, true);
  for (int vk : {int('A'), VK_MENU, VK_CONTROL}) KeyAt(1510, vk, false);
  for (int vk : {VK_CONTROL, VK_SHIFT, int('A')}) KeyAt(2500, vk, true);
  for (int vk : {int('A'), VK_SHIFT, VK_CONTROL}) KeyAt(2510, vk, false);
  CloseAt(6000);
  EXPECT_EQ(Run(), 0);
  SetAdultDialogRunner({});
  EXPECT_EQ(seen, (std::vector<std::string>{"frame open count 1 black", "frame open count 1 black"}));
  EXPECT_TRUE(Traced("shell step=adult-dialog result=2"));
  EXPECT_TRUE(Traced("shell step=adult-dialog result=101"));
  EXPECT_EQ(GetAdultDialogCount(), 0);
  // The quit came from the dialog, long before the user's close.
  EXPECT_LT(IndexOf("shell step=adult-dialog result=101"), IndexOf("shell step=framework-shut-down"));
  EXPECT_EQ(backend().PixelRgb(320, 240), (platform::Rgb{0, 0, 0}));
}

// The keys open the program's own adult dialog over the frame: its Play goes back to the
// module, its Quit ends the program.
TEST_F(ProgramTest, TheAdultDialogsKeysOpenTheAdultDialogWhosePlayGoesBackAndQuitEnds) {
  modules = {{kIntro, XSize(640, 480)}};
  auto press = [this](std::uint64_t ms, const char* button) {
    backend().ScheduleAt(ms, [this, button] { backend().PushCommand(platform::ScriptCommand{"press", {button}, 1}); });
  };
  for (int vk : {VK_CONTROL, VK_MENU, int('A')}) KeyAt(1500, vk, true);
  for (int vk : {int('A'), VK_MENU, VK_CONTROL}) KeyAt(1510, vk, false);
  press(1700, "Play");
  for (int vk : {VK_CONTROL, VK_SHIFT, int('A')}) KeyAt(2500, vk, true);
  for (int vk : {int('A'), VK_SHIFT, VK_CONTROL}) KeyAt(2510, vk, false);
  press(2700, "Quit");
  CloseAt(6000);
  EXPECT_EQ(Run(), 0);
  const auto opened = Lines("dialog");
  ASSERT_FALSE(opened.empty());
  EXPECT_NE(opened.front().find("event=open template=sheet caption=\"Adult Options\" kind=sheet"), std::string::npos)
      << opened.front();
  const int play = IndexOf("shell step=adult-dialog result=1");
  const int quit = IndexOf("shell step=adult-dialog result=101");
  EXPECT_GE(play, 0);
  EXPECT_GT(quit, play);
  EXPECT_LT(quit, IndexOf("shell step=framework-shut-down"));
  EXPECT_EQ(GetAdultDialogCount(), 0);
}

// Closing the program closes every program-drawn dialog first, without its animation.
TEST_F(ProgramTest, ClosingTheProgramClosesTheProgramDrawnDialogsFirst) {
  class ClosedDialog : public SKindaDialog {
   public:
    ClosedDialog() : SKindaDialog(nullptr, nullptr, 0) {}
    void Close(int withoutAnimation, int posted) override {
      platform::Trace::Line("test", {{"dialog", "closed"},
                                     {"animation", withoutAnimation != 0 ? "no" : "yes"},
                                     {"posted", std::to_string(posted)}});
    }
  };
  modules = {{kIntro, XSize(640, 480)}};
  std::unique_ptr<ClosedDialog> dialog;
  backend().ScheduleAt(1000, [&] { dialog = std::make_unique<ClosedDialog>(); });
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  const int closed = IndexOf("test dialog=closed animation=no posted=0");
  EXPECT_GE(closed, 0);
  EXPECT_LT(closed, IndexOf("shell step=framework-shut-down"));
}

// An unknown first module is reported, and the run ends with code 1.
TEST_F(ProgramTest, AnUnknownFirstModuleIsReportedAndEndsTheRun) {
  EXPECT_EQ(Run(), XApplication::kNoModuleExitCode);
  EXPECT_TRUE(Traced("module id=500001 result=unknown"));
  EXPECT_NE(IndexOf("messagebox caption=\"Vantoro Nebrix Raverazi\" text=\"No screen of the program could be opened.\" "
                    "icon=exclamation"),
            -1);
  EXPECT_TRUE(Traced("shell step=exit code=1"));
}

// "Skip Intro Movie" asks for the Plaza instead.
TEST_F(ProgramTest, SkippingTheIntroductionAsksForThePlaza) {
  StoreInt(ids::kSectionSpecial, ids::kSkipIntroMovie, 1);
  modules = {{500000, XSize(640, 480)}};
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Traced("module id=500000 result=open"));
}

// The data disc: under the data path; else the first fixed or CD drive in letter order that has
// it; else the prompt, whose Retry finds a disc put in meanwhile and whose Cancel gives up.
TEST_F(ProgramTest, TheDataDiscIsFoundOnTheDrivesAndAfterRetry) {
  FApplication application;
  WApp app(&application);
  app.Prefs().SetDefaults();
  app.Prefs().Load();
  EXPECT_EQ(app.FindDataDisc(), 1);
  EXPECT_EQ(app.Prefs().DataPath(), "C:\\Data\\");

  std::filesystem::remove(machine_.Host("C:\\Data\\Plaza.elf"));
  std::filesystem::create_directories(machine_.Root() / "e");
  std::filesystem::create_directories(machine_.Root() / "f");
  machine_.machine().SetDrive({'E', platform::DriveKind::Fixed, "e"});
  machine_.machine().SetDrive({'F', platform::DriveKind::Removable, "f"});
  machine_.WriteHostFile("F:\\Data\\Plaza.elf", "not this one: removable");
  machine_.WriteHostFile("E:\\Data\\Plaza.elf", "disc");
  machine_.WriteHostFile("D:\\Data\\Plaza.elf", "disc");
  EXPECT_EQ(app.FindDataDisc(), 1);
  EXPECT_EQ(app.Prefs().DataPath(), "D:\\Data\\");

  std::filesystem::remove(machine_.Host("D:\\Data\\Plaza.elf"));
  std::filesystem::remove(machine_.Host("E:\\Data\\Plaza.elf"));
  // Retry while nothing is there asks again; the disc put in then is found on the next Retry.
  AnswerAt(100, "retry");
  backend().ScheduleAt(200, [&] { machine_.WriteHostFile("E:\\Data\\Plaza.elf", "disc"); });
  AnswerAt(300, "retry");
  EXPECT_EQ(app.FindDataDisc(), 1);
  EXPECT_EQ(app.Prefs().DataPath(), "E:\\Data\\");
  EXPECT_EQ(Lines("messagebox").size(), 2u);
  EXPECT_NE(IndexOf("messagebox caption=\"Vantoro Nebrix Raverazi\" text=\"Please insert the CD-ROM.\" "
                    "icon=exclamation buttons=retrycancel answer=retry by=script"),
            -1);

  std::filesystem::remove(machine_.Host("E:\\Data\\Plaza.elf"));
  AnswerAt(backend().Virtual().NowMs() + 10, "cancel");
  EXPECT_EQ(app.FindDataDisc(), 0);
}

// The start's refusals before any window: each with its message, and the program ends with
// code 1 without a window.
TEST_F(ProgramTest, RefusalsShowTheirMessageAndEndWithoutAWindow) {
  const struct {
    const char* name;
    std::function<void()> setUp;
    const char* text;
  } cases[] = {
      {"16 colours", [] { platform::SetReportedDisplayBits(4); }, "This application requires a color mode of 256 or higher."},
      {"Windows 3.0", [] {}, "The application runs on the following versions of Windows or higher: NT 3.5, Win95, Windows 3.1."},
      {"no disc",
       [this] {
         std::filesystem::remove(machine_.Host("C:\\Data\\Plaza.elf"));
         AnswerAt(10, "cancel");
       },
       "Unable to find the CD-ROM."},
      {"full disk", [this] { machine_.machine().SetDrive({'C', platform::DriveKind::Fixed, "hd", 0x40000}); },
       "Either there is not enough disk space to start the application, or you are attempting to run Nebrix Raverazi "
       "directly from the CD."},
      {"low memory",
       [] { platform::SetHostMemoryForTesting(platform::HostMemory{64 << 20, 3 << 20, 0, 3 << 20}); },
       "Unable to launch application.  Memory may be low.  Close other applications and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Trace::StopCapture();
    platform::Trace::StartCapture();
    c.setUp();
    std::unique_ptr<ScopedSystemVersion> version;
    if (std::strcmp(c.name, "Windows 3.0") == 0) version = std::make_unique<ScopedSystemVersion>(0x80000003u);
    EXPECT_EQ(Run(), 1);
    platform::SetReportedDisplayBits(0);
    platform::SetHostMemoryForTesting(std::nullopt);
    machine_.machine().SetDrive({'C', platform::DriveKind::Fixed, "hd"});
    machine_.WriteHostFile("C:\\Data\\Plaza.elf", "disc");
    const auto boxes = Lines("messagebox");
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find(std::string("text=\"") + c.text + "\" icon=exclamation"), std::string::npos) << boxes.back();
    EXPECT_EQ(IndexOf("shell step=frame"), -1);
    EXPECT_TRUE(platform::WindowSystem::TopLevels().empty());
  }
}

// Half a megabyte free on the program's drive is enough; a sector less is not.
TEST_F(ProgramTest, TheProgramsDriveNeedsHalfAMegabyteFree) {
  const struct {
    DWORD free;
    int exitCode;
  } cases[] = {{0x80000, 0}, {0x80000 - 512, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    platform::Trace::StopCapture();
    platform::Trace::StartCapture();
    machine_.machine().SetDrive({'C', platform::DriveKind::Fixed, "hd", c.free});
    modules = {{kIntro, XSize(640, 480)}};
    CloseAt(backend().Virtual().NowMs() + 2000);
    EXPECT_EQ(Run(), c.exitCode);
    const bool started = IndexOf("shell step=frame") != -1;
    EXPECT_EQ(started, c.exitCode == 0);
    EXPECT_EQ(Lines("messagebox").size(), c.exitCode == 0 ? 0u : 1u);
  }
  machine_.machine().SetDrive({'C', platform::DriveKind::Fixed, "hd"});
}

// The idle period: while the program waits it ticks the framework's timers at most every
// 40 ms; moving the mouse does not end it, a key does.
class IdleLog : public FApplication {
 public:
  void OnIdleStart() override { Log().push_back("start " + std::to_string(timeGetTime())); }
  void OnIdleEnd() override { Log().push_back("end " + std::to_string(timeGetTime())); }
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
};

class TickTimes : public XTimer {
 public:
  TickTimes() { Init(nullptr, 0); }
  void Fire() override { fires.push_back(timeGetTime()); }
  std::vector<DWORD> fires;
};

TEST_F(ProgramTest, IdlePassesTickTheTimersAtMostEvery40MsAndOnlyInputOtherThanMovesEndsThem) {
  IdleLog::Log().clear();
  modules = {{kIntro, XSize(640, 480)}};
  std::unique_ptr<TickTimes> ticks;
  std::vector<std::string> atMove, atKey;
  std::vector<DWORD> fires;
  backend().ScheduleAt(1500, [&] {
    // Without frame timer 0 only the idle passes tick; a faster timer keeps the loop waking.
    AfxGetMainWnd()->KillTimer(CWXApp::kFrameTimer);
    SetTimer(nullptr, 0, 5, nullptr);
    ticks = std::make_unique<TickTimes>();
    IdleLog::Log().clear();
  });
  platform::BackendEvent move;
  move.type = platform::BackendEvent::Type::MouseMove;
  move.x = 300, move.y = 200;
  backend().InjectAt(2000, move);
  backend().ScheduleAt(2100, [&] { atMove = IdleLog::Log(); });
  KeyAt(2200, 'A', true);
  KeyAt(2210, 'A', false);
  backend().ScheduleAt(2300, [&] {
    atKey = IdleLog::Log();
    fires = ticks->fires;
    ticks.reset();
  });
  CloseAt(2500);
  EXPECT_EQ(Run<IdleLog>(), 0);
  ASSERT_GT(fires.size(), 10u);
  for (std::size_t i = 1; i < fires.size(); ++i) {
    const DWORD gap = fires[i] - fires[i - 1];
    EXPECT_GT(gap, CWXApp::kIdleTickMs) << i;
    EXPECT_LE(gap, CWXApp::kIdleTickMs + 12) << i;
  }
  EXPECT_EQ(atMove, std::vector<std::string>{}) << "a mouse move leaves the idle period running";
  ASSERT_GE(atKey.size(), 2u);
  EXPECT_EQ(atKey[0].substr(0, 4), "end ");
  EXPECT_EQ(atKey[1].substr(0, 6), "start ");
}

TEST_F(ProgramTest, TheWindowsNtFamilyIsWarnedAndGoesOn) {
  ScopedSystemVersion nt(0x00000004u);  // NT 4.0
  modules = {{kIntro, XSize(640, 480)}};
  AnswerAt(10, "ok");
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(IndexOf("messagebox caption=\"Vantoro Nebrix Raverazi\" text=\"This machine is running Windows NT"), -1);
  EXPECT_NE(Lines("messagebox").front().find("icon=information"), std::string::npos);
  EXPECT_TRUE(Traced("module id=500001 result=open"));
}

// Without a wave-out device the program says so and runs with the silent device.
TEST_F(ProgramTest, WithoutASoundDeviceTheProgramRunsSilently) {
  platform::SetWaveOutDeviceCount(0);
  modules = {{kIntro, XSize(640, 480)}};
  AnswerAt(10, "ok");
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  platform::SetWaveOutDeviceCount(std::nullopt);
  EXPECT_TRUE(Traced("shell step=sound device=CNoSound message=1074"));
  EXPECT_NE(IndexOf("messagebox caption=\"Vantoro Nebrix Raverazi\" text=\"A sound device was not detected; the "
                    "application will run silently.\" icon=information"),
            -1);
  EXPECT_TRUE(Traced("module id=500001 result=open"));
}

}  // namespace
