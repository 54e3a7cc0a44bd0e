// What a program's main window needs of the window layer: windows found by class and title,
// accelerator tables turning key presses into commands, cursors from the program's cursor
// files, and the program's window brought in front of the host's others.
#include "platform/base/Trace.h"
#include "platform/machine/InstanceLock.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/TestMachine.h"
#include "platform/windows/Accelerators.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/ProgramWindows.h"
#include "platform/windows/Window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::BackendEvent;
using platform::testing::HeadlessTest;
using platform::testing::RecordingWindow;

class ProgramWindowsTest : public HeadlessTest {
 protected:
  void Key(int vk, bool down) {
    BackendEvent e;
    e.type = down ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp;
    e.vk = vk;
    backend().Inject(e);
  }
  // Dispatches what is ready, translating the accelerators of `table` for `target` first.
  std::vector<WPARAM> CommandsAfter(HACCEL table, RecordingWindow& target) {
    std::vector<WPARAM> commands;
    target.onMessage = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
      if (msg == WM_COMMAND) commands.push_back(wParam);
      return false;
    };
    MSG m;
    while (platform::MessageQueue::Current().Peek(m, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAccelerator(&target, table, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    target.onMessage = nullptr;
    return commands;
  }
};

TEST_F(ProgramWindowsTest, WindowsAreFoundByTheirClassAndTitle) {
  RecordingWindow back, front, child;
  back.SetClassName("Frame");
  ASSERT_TRUE(back.Create(nullptr, RECT{0, 0, 10, 10}, WS_VISIBLE, "Product"));
  front.SetClassName("Frame");
  ASSERT_TRUE(front.Create(nullptr, RECT{0, 0, 10, 10}, WS_VISIBLE, "Other"));
  child.SetClassName("OrvnBaseView");
  ASSERT_TRUE(child.Create(&back, RECT{0, 0, 5, 5}, WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(FindWindow(nullptr, "Product"), &back);
  EXPECT_EQ(FindWindow("Frame", nullptr), &front);  // front to back
  EXPECT_EQ(FindWindow("Frame", "Product"), &back);
  EXPECT_EQ(FindWindow("View", "Product"), nullptr);
  EXPECT_EQ(FindWindow(nullptr, "product"), nullptr);  // exactly the title
  EXPECT_EQ(FindWindow("OrvnBaseView", nullptr), nullptr);  // top-level windows only
  char name[21] = {};
  EXPECT_EQ(GetClassName(GetWindow(&back, GW_CHILD), name, sizeof name), 12);
  EXPECT_STREQ(name, "OrvnBaseView");
  char shortName[5] = {};
  EXPECT_EQ(GetClassName(&child, shortName, sizeof shortName), 4);
  EXPECT_STREQ(shortName, "Orvn");
}

TEST_F(ProgramWindowsTest, AcceleratorsGiveTheirCommandOnlyWithTheirModifiers) {
  const platform::AcceleratorTable table{{ACCEL{FVIRTKEY | FCONTROL | FALT, 'A', 5025},
                                          ACCEL{FVIRTKEY | FCONTROL | FSHIFT, 'A', 5025},
                                          ACCEL{FVIRTKEY, VK_F1, 7}}};
  RecordingWindow frame;
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 100, 100}, WS_VISIBLE, "Frame"));
  platform::WindowSystem::SetActive(&frame);
  platform::WindowSystem::SetFocus(&frame);
  const struct {
    std::vector<int> held;
    int key;
    std::vector<WPARAM> commands;
  } cases[] = {
      {{VK_CONTROL, VK_MENU}, 'A', {MAKEWPARAM(5025, 1)}},
      {{VK_CONTROL, VK_SHIFT}, 'A', {MAKEWPARAM(5025, 1)}},
      {{VK_CONTROL}, 'A', {}},
      {{VK_CONTROL, VK_MENU, VK_SHIFT}, 'A', {}},
      {{}, 'A', {}},
      {{}, VK_F1, {MAKEWPARAM(7, 1)}},
      {{VK_SHIFT}, VK_F1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    for (int vk : c.held) Key(vk, true);
    Key(c.key, true);
    Key(c.key, false);
    for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) Key(*it, false);
    EXPECT_EQ(CommandsAfter(&table, frame), c.commands);
  }
  EXPECT_EQ(TranslateAccelerator(&frame, nullptr, nullptr), 0);
}

TEST(AcceleratorTable, ReadsRecordsUpToTheLastOrTheEndOfTheBytes) {
  const BYTE bytes[] = {0x09, 0, 'A', 0, 0xA1, 0x13, 0, 0,   // Ctrl+A, command 5025
                        0x81, 0, 0x70, 0, 7, 0, 0, 0,        // F1, the last
                        0x01, 0, 'B', 0, 1, 0, 0, 0};        // past the last: not read
  const auto table = platform::ReadAcceleratorTable(bytes, sizeof bytes);
  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.entries[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(table.entries[0].cmd, 5025);
  EXPECT_EQ(table.entries[1].fVirt, FVIRTKEY);
  EXPECT_EQ(platform::ReadAcceleratorTable(bytes, 12).entries.size(), 1u);  // a record cut short
  EXPECT_TRUE(platform::ReadAcceleratorTable(nullptr, 0).entries.empty());
  EXPECT_EQ(LoadAccelerators(nullptr, 424242), nullptr);
}

// A monochrome cursor file of 2 by 2 pixels: top row black, clear; bottom row white, inverted.
std::vector<BYTE> CursorFile() {
  std::vector<BYTE> f = {0, 0, 2, 0, 1, 0,                        // a cursor file of one image
                         2, 2, 2, 0, 1, 0, 1, 0, 64, 0, 0, 0, 22, 0, 0, 0};
  const BYTE header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 0};
  f.insert(f.end(), header, header + 40);
  const BYTE table[8] = {0, 0, 0, 0, 255, 255, 255, 0};
  f.insert(f.end(), table, table + 8);
  // XOR rows then AND rows, bottom-up, 4 bytes each.
  const BYTE masks[16] = {0xC0, 0, 0, 0, 0x00, 0, 0, 0, 0x40, 0, 0, 0, 0x40, 0, 0, 0};
  f.insert(f.end(), masks, masks + 16);
  return f;
}

TEST(CursorFile, ReadsTheFirstMonochromeImageWithItsHotSpot) {
  const std::vector<BYTE> f = CursorFile();
  const auto image = platform::ReadCursorFile(f.data(), f.size());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->hotX, 1);
  EXPECT_EQ(image->hotY, 1);
  EXPECT_EQ(image->andMask, (std::vector<BYTE>{0x40, 0, 0x40, 0}));
  EXPECT_EQ(image->xorMask, (std::vector<BYTE>{0x00, 0, 0xC0, 0}));
  // Anything else reads as nothing: cut short anywhere, an icon, colour, a lying length.
  for (std::size_t n = 0; n < f.size(); ++n) EXPECT_FALSE(platform::ReadCursorFile(f.data(), n)) << n;
  auto icon = f;
  icon[2] = 1;
  EXPECT_FALSE(platform::ReadCursorFile(icon.data(), icon.size()));
  auto colour = f;
  colour[22 + 14] = 4;
  EXPECT_FALSE(platform::ReadCursorFile(colour.data(), colour.size()));
  auto lying = f;
  lying[6 + 8] = 0xFF;
  lying[6 + 11] = 0x7F;
  EXPECT_FALSE(platform::ReadCursorFile(lying.data(), lying.size()));
  auto huge = f;
  huge[22 + 5] = 2;  // 514 pixels wide
  EXPECT_FALSE(platform::ReadCursorFile(huge.data(), huge.size()));
  EXPECT_FALSE(platform::RegisterCursorResource(424242));
}

TEST_F(ProgramWindowsTest, TheForegroundWindowComesInFrontOfTheHostsWindows) {
  platform::Trace::StartCapture();
  RecordingWindow frame, child;
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 100, 100}, WS_VISIBLE, "Frame"));
  ASSERT_TRUE(child.Create(&frame, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE));
  platform::WindowSystem::SetActive(nullptr);
  EXPECT_TRUE(SetForegroundWindow(&child));
  EXPECT_EQ(platform::WindowSystem::Active(), &frame);
  const auto lines = platform::Trace::Captured();
  platform::Trace::StopCapture();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "display event=front"), 1);
}

}  // namespace

namespace {

// Another program of the machine folder whose main window has a title: in a child process it
// holds the one-copy lock of that name, and it writes a byte to a pipe for each request to
// come to the front. Only calls that are safe after a fork.
class ProgramWithAWindow {
 public:
  ProgramWithAWindow(const std::filesystem::path& lockFile, const std::string& title) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(front_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      g_frontPipe = front_[1];
      struct sigaction onFront {};
      onFront.sa_handler = [](int) { (void)!::write(g_frontPipe, "f", 1); };
      ::sigaction(SIGUSR1, &onFront, nullptr);
      const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      char pid[16];
      const int n = std::snprintf(pid, sizeof pid, "%d\n", static_cast<int>(::getpid()));
      const std::string record = std::string(pid, static_cast<std::size_t>(n)) + title + "\n";
      if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) ::_exit(1);
      if (::write(ready[1], "x", 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    char byte = 0;
    if (child_ < 0 || ::read(ready[0], &byte, 1) != 1) child_ = -1;
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~ProgramWithAWindow() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      int status = 0;
      ::waitpid(child_, &status, 0);
    }
    ::close(front_[0]);
    ::close(front_[1]);
  }
  bool Running() const { return child_ > 0; }
  // True once the program was asked to the front.
  bool AskedToFront() {
    char byte = 0;
    return ::read(front_[0], &byte, 1) == 1;
  }

 private:
  static inline int g_frontPipe = -1;
  pid_t child_ = -1;
  int front_[2] = {-1, -1};
};

TEST_F(ProgramWindowsTest, AWindowIsFoundInThisProgramOrInAnotherOfTheMachineFolder) {
  platform::ScopedTestMachine m;
  RecordingWindow own;
  ASSERT_TRUE(own.Create(nullptr, RECT{0, 0, 10, 10}, WS_VISIBLE, "Welcome To Orvane!"));
  EXPECT_TRUE(platform::TopLevelWindowExists("Welcome To Orvane!"));
  EXPECT_TRUE(platform::BringTopLevelWindowToFront("Welcome To Orvane!"));
  EXPECT_EQ(GetForegroundWindow(), &own);
  EXPECT_FALSE(platform::TopLevelWindowExists("Vantoro Nebrix Raverazi"));
  EXPECT_FALSE(platform::BringTopLevelWindowToFront("Vantoro Nebrix Raverazi"));

  ProgramWithAWindow product(m.Root() / platform::LockFileName("Vantoro Nebrix Raverazi"), "Vantoro Nebrix Raverazi");
  ASSERT_TRUE(product.Running());
  EXPECT_TRUE(platform::TopLevelWindowExists("Vantoro Nebrix Raverazi"));
  EXPECT_FALSE(platform::TopLevelWindowExists("Vantoro Nebrix"));
  EXPECT_TRUE(platform::BringTopLevelWindowToFront("Vantoro Nebrix Raverazi"));
  EXPECT_TRUE(product.AskedToFront());
}

// A lock file left by a program that ended, or one recording another name, is no window.
TEST_F(ProgramWindowsTest, ALockNobodyHoldsIsNoWindow) {
  platform::ScopedTestMachine m;
  std::ofstream(m.Root() / "Vantoro Nebrix Raverazi.lock") << "4242\nVantoro Nebrix Raverazi\n";
  EXPECT_FALSE(platform::TopLevelWindowExists("Vantoro Nebrix Raverazi"));
  ProgramWithAWindow other(m.Root() / "Other.lock", "Something else");
  ASSERT_TRUE(other.Running());
  EXPECT_FALSE(platform::TopLevelWindowExists("Other"));
}

}  // namespace
