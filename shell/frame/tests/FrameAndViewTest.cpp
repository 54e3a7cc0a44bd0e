// Pieces of the frame, the view and the application object on their own: the view's US key
// table, the input filters' dropping of queued input, the application palette's 236 entries,
// the display mode following the activation, the printer set-up from WIN.INI, and a second
// start's request to come to the front.
#include "framework/graphics/CPalId.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Screen.h"
#include "platform/machine/InstanceLock.h"
#include "platform/machine/Profile.h"
#include "platform/print/DevMode.h"
#include "platform/windows/VirtualKeys.h"
#include "shell/frame/InputFlush.h"
#include "shell/frame/KeyCharacters.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/system/SystemVersion.h"
#include "shell/frame/WView.h"
#include "platform/testing/HeadlessFixture.h"
#include "shell/startup/tests/ProgramFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>

namespace {

using shell_tests::ProgramFixture;
constexpr ModuleId kIntro = 500001;

TEST(ViewKeyCharacter, FollowsAFixedUsLayout) {
  const struct {
    int vk;
    bool shift, caps;
    int character;
  } cases[] = {
      {'A', false, false, 'a'}, {'A', true, false, 'A'}, {'A', false, true, 'A'}, {'A', true, true, 'a'},
      {'1', false, true, '1'},  {'1', true, false, '!'}, {'2', true, false, '@'}, {'0', true, false, ')'},
      {'6', true, false, '^'},  {VK_SPACE, true, false, ' '}, {VK_NUMPAD7, true, false, '7'},
      {VK_MULTIPLY, false, false, '*'}, {VK_ADD, false, false, '+'}, {VK_SUBTRACT, false, false, '-'},
      {VK_DECIMAL, false, false, '.'}, {VK_DIVIDE, false, false, '/'},
      {VK_OEM_1, false, false, ';'}, {VK_OEM_1, true, false, ':'}, {VK_OEM_PLUS, true, false, '+'},
      {VK_OEM_COMMA, true, false, '<'}, {VK_OEM_MINUS, true, false, '_'}, {VK_OEM_PERIOD, true, false, '>'},
      {VK_OEM_2, true, false, '?'}, {VK_OEM_4, true, false, '{'}, {VK_OEM_5, false, false, '\\'},
      {VK_OEM_5, true, false, '|'}, {VK_OEM_6, true, false, '}'}, {VK_OEM_7, false, false, '\''},
      {VK_OEM_7, true, false, '"'},
      // The key left of 1 follows Caps Lock like the letters.
      {VK_OEM_3, false, false, '`'}, {VK_OEM_3, false, true, '~'}, {VK_OEM_3, true, false, '~'},
      {VK_OEM_3, true, true, '`'},
      {VK_RETURN, false, false, 0}, {VK_LEFT, true, false, 0}, {VK_F1, false, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViewKeyCharacter(c.vk, c.shift, c.caps), c.character) << c.vk << " " << c.shift << c.caps;
  }
}

class QueuedInput : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 100, 100}, WS_VISIBLE, "w"));
  }
  void Post(std::vector<UINT> messages) {
    for (UINT m : messages) PostMessage(&window, m, 0, 0);
  }
  std::vector<UINT> Left() {
    std::vector<UINT> left;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message != WM_PAINT) left.push_back(m.message);
      else ValidateRect(m.hwnd, nullptr);
    }
    return left;
  }
  platform::testing::RecordingWindow window;
};

TEST_F(QueuedInput, FiltersDropWhatTheySayAndLeaveTheRest) {
  const UINT down = WM_LBUTTONDOWN, up = WM_LBUTTONUP, move = WM_MOUSEMOVE, key = WM_KEYDOWN, dbl = WM_LBUTTONDBLCLK;
  const struct {
    const char* name;
    void (*drop)();
    std::vector<UINT> queued, left;
  } cases[] = {
      {"moves", &DropQueuedMouseMoves, {move, key, move, move}, {key}},
      // One press and one release at a time while both are queued; a press without its release
      // stays, and a double click is not a press.
      {"pairs", &DropQueuedClickPairs, {down, up, down, up, down, dbl}, {down, dbl}},
      {"pairs of releases first", &DropQueuedClickPairs, {up, up, down}, {up}},
      {"only presses", &DropQueuedClickPairs, {down, down}, {down, down}},
      {"keys", &DropQueuedKeys, {key, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, move},
       {WM_KEYUP, WM_SYSKEYUP, move}},
      {"clicks", &DropQueuedClicks, {down, move, up, up}, {move}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Left();
    Post(c.queued);
    c.drop();
    EXPECT_EQ(Left(), c.left);
  }
  Post({move, down, up, key, down});
  FlushInputMessages();
  EXPECT_EQ(Left(), (std::vector<UINT>{down}));
}

class RunningProgram : public ProgramFixture {};

// The application palette: the first colours make it with the static colours at both ends and
// the program's 236 reserved between, and realize it; later ones animate only those 236,
// realizing only when asked.
TEST_F(RunningProgram, TheApplicationPaletteKeepsTheStaticColoursAndAnimatesTheRest) {
  {
    CBaseApp alone("palette");
    CWnd main;
    ASSERT_TRUE(main.Create("", "main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 640, 480}, nullptr, 0));
    platform::WindowSystem::SetActive(main.GetSafeHwnd());
    alone.m_pMainWnd = &main;
    EXPECT_EQ(alone.GetAppPalette(), nullptr);
    std::array<RGBQUAD, 256> colours{};
    for (int i = 0; i < 256; ++i) colours[std::size_t(i)] = RGBQUAD{BYTE(i), BYTE(255 - i), 7, 0};
    // Made, and realized though not asked: its 236 colours are on the screen at once.
    EXPECT_EQ(alone.SetPaletteColors(colours.data(), 256, false), 236);
    for (int i = 10; i <= 245; ++i) EXPECT_EQ(platform::TheScreen().Entry(i).peRed, 7) << i;
    alone.m_pMainWnd = nullptr;
    main.DestroyWindow();
    ASSERT_NE(alone.GetAppPalette(), nullptr);
    std::vector<PALETTEENTRY> made(256);
    GetPaletteEntries(alone.GetAppPalette()->GetSafeHandle(), 0, 256, made.data());
    for (int i = 0; i < 256; ++i) {
      SCOPED_TRACE(i);
      const bool program = i >= 10 && i <= 245;
      EXPECT_EQ(made[std::size_t(i)].peFlags, program ? PC_RESERVED : 0);
      if (program) {
        EXPECT_EQ(made[std::size_t(i)].peRed, 7);
        EXPECT_EQ(made[std::size_t(i)].peBlue, i);
      }
    }
    EXPECT_EQ(made[0].peRed, 0);        // black
    EXPECT_EQ(made[255].peGreen, 255);  // white
  }
  modules = {{kIntro, XSize(640, 480)}};
  std::array<RGBQUAD, 256> later{};
  for (int i = 0; i < 256; ++i) later[std::size_t(i)] = RGBQUAD{1, 2, BYTE(i), 0};
  std::vector<PALETTEENTRY> before(256), after(256);
  HPALETTE made = nullptr, animated = nullptr;
  int realizedUnasked = -1;
  backend().ScheduleAt(1500, [&] {
    CBaseApp* app = GetBaseApp();
    ASSERT_NE(app->GetAppPalette(), nullptr);  // made when the module opened
    made = app->GetAppPalette()->GetSafeHandle();
    GetPaletteEntries(made, 0, 256, before.data());
    realizedUnasked = app->SetPaletteColors(later.data(), 256, false);
    animated = app->GetAppPalette()->GetSafeHandle();
    GetPaletteEntries(animated, 0, 256, after.data());
  });
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(made, animated);
  EXPECT_EQ(realizedUnasked, 0);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    if (i >= 10 && i <= 245) {
      EXPECT_EQ(after[std::size_t(i)].peRed, i);
      EXPECT_EQ(after[std::size_t(i)].peBlue, 1);
    } else {
      EXPECT_EQ(after[std::size_t(i)].peRed, before[std::size_t(i)].peRed);
      EXPECT_EQ(after[std::size_t(i)].peBlue, before[std::size_t(i)].peBlue);
    }
  }
}

// On the Windows 95 family with the resolution switcher on, the display goes to 640 by 480 on
// every activation and back on every deactivation; elsewhere it never changes.
TEST_F(RunningProgram, TheDisplayModeFollowsTheActivationOnTheWindows95FamilyOnly) {
  const struct {
    const char* name;
    DWORD version;
    int switcher;
    int changes;
  } cases[] = {{"95", 0x80000004u, 1, 4}, {"95 without the switcher", 0x80000004u, 0, 0}, {"NT", 0x00000004u, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Trace::StopCapture();
    platform::Trace::StartCapture();
    ScopedSystemVersion version(c.version);
    StoreInt(ids::kSectionSpecial, ids::kDisplayResolutionSwitcher, c.switcher);
    modules = {{kIntro, XSize(640, 480)}};
    const std::uint64_t t0 = backend().Virtual().NowMs();
    if (c.version == 0x00000004u) AnswerAt(t0 + 10, "ok");  // the NT warning
    backend().ScheduleAt(t0 + 1500, [] { platform::WindowSystem::SetAppActive(false); });
    backend().ScheduleAt(t0 + 1600, [] { platform::WindowSystem::SetAppActive(true); });
    backend().ScheduleAt(t0 + 1700, [] { platform::WindowSystem::SetAppActive(false); });
    backend().ScheduleAt(t0 + 1800, [] { platform::WindowSystem::SetAppActive(true); });
    CloseAt(t0 + 2000);
    EXPECT_EQ(Run(), 0);
    const auto modes = Lines("shell step=display-mode");
    EXPECT_EQ(static_cast<int>(modes.size()), c.changes);
    if (c.changes == 4) {
      EXPECT_EQ(modes[0], "shell step=display-mode width=0 height=0 bits=0 result=0");
      EXPECT_EQ(modes[1], "shell step=display-mode width=640 height=480 bits=0 result=0");
    }
  }
}

// A second start asks the running copy to come to the front: its view's window comes in front
// of the host's others.
TEST_F(RunningProgram, ARequestOfASecondCopyBringsTheViewToTheFront) {
  modules = {{kIntro, XSize(640, 480)}};
  backend().ScheduleAt(1500, [] { std::raise(SIGUSR1); });
  CloseAt(2000);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Traced("shell step=front-request view=front"));
  EXPECT_TRUE(Traced("display event=front"));
  // With the lock held elsewhere the program ends at once, without a word.
  platform::Trace::StopCapture();
  platform::Trace::StartCapture();
  platform::InstanceLock first("Vantoro Nebrix Raverazi");
  ASSERT_TRUE(first.Held());
  CloseAt(backend().Virtual().NowMs() + 100);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Lines("messagebox").empty());
  EXPECT_TRUE(Traced("shell step=second-copy asked=no"));  // the holder is this process
  EXPECT_EQ(IndexOf("shell step=frame"), -1);
}

// The printer set-up: an empty [Devices] says nothing (unless asked interactively); the saved
// printer becomes the application's, its name cut to the device mode's 31 characters and the
// device names sized from WIN.INI's texts; a saved printer that is gone is said only when asked.
class PrinterSetUp : public ProgramFixture {
 protected:
  void WriteDevice(const std::string& name, const std::string& entry) {
    ASSERT_TRUE(WriteProfileString("Devices", name.c_str(), entry.c_str()));
  }
};

TEST_F(PrinterSetUp, TheSavedPrinterBecomesTheApplicationsWhenWinIniHasIt) {
  FApplication application;
  WApp app(&application);
  app.InitPrinter(0);
  EXPECT_TRUE(Lines("messagebox").empty());
  EXPECT_TRUE(Traced("shell step=printer printer=none"));
  AnswerAt(10, "ok");
  app.InitPrinter(1);
  EXPECT_NE(IndexOf("messagebox caption=\"Vantoro Nebrix Raverazi\" text=\"Nebrix Raverazi is unable to find any "
                    "installed printers.\" icon=information"),
            -1);

  const std::string longName(40, 'P');
  const std::string driver(300, 'd');
  WriteDevice("Test Printer", "winspool,LPT1:");
  WriteDevice(longName, driver + ",FILE:,extra");
  StoreString(ids::kSectionGeneral, ids::kPrinterName, std::string(40, 'p'));  // any case
  app.InitPrinter(0);
  const auto mode = platform::ReadDevMode(app.GetDevMode());
  ASSERT_TRUE(mode.has_value());
  EXPECT_EQ(std::string(mode->dmDeviceName), std::string(31, 'P'));
  EXPECT_EQ(mode->dmSize, 0);  // nothing but the name
  const auto names = platform::ReadDevNames(app.GetDevNames());
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->driver, driver);
  EXPECT_EQ(names->device, longName);
  EXPECT_EQ(names->port, "FILE:,extra");
  EXPECT_EQ(GlobalSize(app.GetDevNames()), 8 + 1 + driver.size() + 1 + longName.size() + 1 + 11 + 1 + 108);

  StoreString(ids::kSectionGeneral, ids::kPrinterName, "Gone Printer");
  platform::Trace::StopCapture();
  platform::Trace::StartCapture();
  app.InitPrinter(0);
  EXPECT_TRUE(Lines("messagebox").empty());
  EXPECT_TRUE(Traced("shell step=printer missing=\"Gone Printer\""));
}

}  // namespace
