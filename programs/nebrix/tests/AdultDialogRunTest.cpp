// The adult dialog in the main program, run headless as an adult uses it: Ctrl+Alt+A over the
// introduction's screen, every page's settings changed, users added, renamed and removed (with
// the question), Play back to the module, the dialog again on the page left open, the credits,
// and Quit, which ends the program through its normal shutdown. The machine's registry and the
// users' files are read back afterwards.
#include "platform/base/WinError.h"
#include "platform/machine/Registry.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/PngRead.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Each dialog command is given its own moment, after the step before it has been done.
const char* const kScript = R"(wait 3000
key Space
wait 1000
key Ctrl+Alt+A
wait 500
check "Don't Allow Exit"
wait 50
check "No Save to Disk"
wait 50
focus 1007
wait 50
key Right
wait 300
check "Reverse Stereo"
wait 50
check Disabled
wait 50
uncheck "Enable Tool Tips"
wait 50
page "Activity Settings"
wait 100
uncheck 1013
wait 50
uncheck 1014
wait 50
focus 1021
wait 50
key Right
wait 100
page Users
wait 100
press Add
wait 50
fill 1005 "Dee"
wait 50
press OK
wait 100
press Add
wait 50
fill 1005 "Eve"
wait 50
press OK
wait 100
choose 1000 Dee
wait 50
press Rename
wait 50
fill 1005 "Deb"
wait 50
press OK
wait 100
press Remove
wait 50
press Yes
wait 100
uncheck 1004
wait 50
press Play
wait 1000
key Ctrl+Alt+A
wait 500
press Credits
wait 300
screenshot credits.png
key X
wait 200
press Quit
wait 1000
quit
wait 100
)";

class AdultDialogRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = platform::testing::MakeTestFolder("nebrix-adult");
    machine = dir / "machine";
    WriteText(machine / "drives.txt", "C: fixed hd\nD: cdrom $CD\n");
    WriteText(machine / "hd/WINDOWS/nebrix.ini", "[General]\nUse System Volume=0\nCustom Volume=40\n");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  int Run(const char* script = kScript) {
    WriteText(dir / "script.txt", script);
    const std::string command = "cd '" + dir.string() + "' && timeout 60 env NEBRIX_BACKEND=headless NEBRIX_MACHINE='" +
                                machine.string() + "' NEBRIX_CD='" NEBRIX_BINARY_DIR "/cd' NEBRIX_SCRIPT=script.txt " +
                                "NEBRIX_TRACE=trace.txt '" NEBRIX_PROGRAM "' >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "trace.txt");
    for (std::string line; std::getline(in, line);) trace.push_back(line);
    err = ReadText(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The first line from `from` on that begins so, or -1.
  int IndexOf(const std::string& prefix, int from = 0) const {
    for (std::size_t i = std::size_t(std::max(from, 0)); i < trace.size(); ++i) {
      if (trace[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }
  std::string All() const {
    std::string s;
    for (const std::string& l : trace) s += l + "\n";
    return s + err;
  }
  // A value of the program's machine settings, as text.
  std::optional<std::string> Stored(const std::string& section, const std::string& key) const {
    platform::Registry registry(machine / "registry.dat");
    HKEY k = nullptr;
    const std::string path = "Software\\Orvane\\Vantoro Nebrix Raverazi\\" + section;
    if (registry.OpenKey(HKEY_LOCAL_MACHINE, path.c_str(), &k) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    if (registry.QueryValue(k, key.c_str(), &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    std::string data(size, '\0');
    registry.QueryValue(k, key.c_str(), &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (type == REG_DWORD && size == 4) {
      const auto* b = reinterpret_cast<const unsigned char*>(data.data());
      return std::to_string(static_cast<int>(b[0] | (b[1] << 8) | (b[2] << 16) | (DWORD(b[3]) << 24)));
    }
    while (!data.empty() && data.back() == '\0') data.pop_back();
    return data;
  }
  // The names recorded in the users' folders of the program folder.
  std::vector<std::string> RecordedUsers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(machine / "hd/NEBRIX")) {
      const std::string ini = ReadText(e.path() / "ORVNKID.INI");
      const auto at = ini.find("Name=");
      if (at != std::string::npos) names.push_back(ini.substr(at + 5, ini.find_first_of("\r\n", at) - at - 5));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir, machine;
  std::vector<std::string> trace;
  std::string err;
};

TEST_F(AdultDialogRunTest, AnAdultChangesEveryPageAndTheSettingsFilesHoldIt) {
  ASSERT_EQ(Run(), 0) << All();
  EXPECT_EQ(err, "");
  // In order: the dialog over the module, its pages, the users' dialogs, Play, the dialog again
  // on the Users page, the credits, Quit and the normal shutdown.
  const std::vector<std::string> order = {
      "module id=500001 result=open",
      "page sheet=\"Adult Options\" index=0 caption=Preferences",
      "sound id=500010 ",
      "page sheet=\"Adult Options\" index=1 caption=\"Activity Settings\"",
      "page sheet=\"Adult Options\" index=2 caption=Users",
      "dialog event=end template=108 caption=\"Add User\" result=1",
      "dialog event=end template=1237 caption=\"Rename User\" result=1",
      "dialog event=end template=109 caption=\"Remove User\" result=1",
      "shell step=adult-dialog result=1",
      "page sheet=\"Adult Options\" index=2 caption=Users",
      "dialog event=end template=123 caption=\"\" result=1",
      "shell step=adult-dialog result=101",
      "shell step=framework-shut-down",
      "shell step=exit code=0",
  };
  int last = -1;
  for (const std::string& step : order) {
    const int at = IndexOf(step, last + 1);
    EXPECT_GT(at, last) << step << "\n" << All();
    if (at >= 0) last = at;
  }
  // Preferences: the machine's "General" values; the bar moved from position 3 (40 %) to 4.
  const std::vector<std::pair<std::string, std::string>> general = {
      {"Allow Exit", "0"},      {"Save Work", "0"},      {"Use System Volume", "0"}, {"Custom Volume", "57"},
      {"Reverse Stereo", "1"},  {"Printer", "0"},        {"Enable Tooltips", "0"},   {"System Speed", "4"},
      {"Can Add User", "0"},    {"Current User", "Guest"}};
  for (const auto& [key, value] : general) EXPECT_EQ(Stored("General", key), value) << key;
  EXPECT_EQ(Stored("Rungways", "Allow Access"), std::nullopt);  // the machine's gate untouched
  // Activity Settings: the signed-in guest's own file; Users: Dee became Deb and went, Eve stays.
  const std::string guest = ReadText(machine / "hd/NEBRIX/Kid00000/Guest.ini");
  for (const char* line : {"Remember Progress=0", "Allow Access=0", "Vertexia Rungway=B0", "Quizzara Rungway=A0"}) {
    EXPECT_NE(guest.find(line), std::string::npos) << line << "\n" << guest;
  }
  EXPECT_EQ(RecordedUsers(), (std::vector<std::string>{"Eve", "Guest"}));
  // The credits in their own colours over the faded program: "Version 1.02" in RGB(108, 64, 179)
  // right of and below (452, 138).
  const auto shot = platform::testing::ReadPng((dir / "credits.png").string());
  ASSERT_TRUE(shot.ok);
  int ink = 0;
  for (int y = 138; y < 160; ++y)
    for (int x = 452; x < 540; ++x) {
      const std::uint8_t* p = shot.At(x, y);
      ink += p[0] == 108 && p[1] == 64 && p[2] == 179 ? 1 : 0;
    }
  EXPECT_GT(ink, 20);
  const std::uint8_t* sky = shot.At(10, 10);
  EXPECT_NE(sky[0] | sky[1] | sky[2], 0);  // the picture's sky, not the faded black
}

// The pixels where two screenshots differ: their count and the rectangle around them.
struct ShotDifference {
  int pixels = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

ShotDifference Compare(const platform::testing::RgbImage& a, const platform::testing::RgbImage& b) {
  ShotDifference d;
  if (a.width != b.width || a.height != b.height) {
    d.pixels = -1;
    return d;
  }
  d.left = a.width;
  d.top = a.height;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (platform::testing::At(a, x, y) == platform::testing::At(b, x, y)) continue;
      ++d.pixels;
      d.left = std::min(d.left, x);
      d.top = std::min(d.top, y);
      d.right = std::max(d.right, x + 1);
      d.bottom = std::max(d.bottom, y + 1);
    }
  return d;
}

// Whatever a window closes over is drawn again with its background: after each of these the
// screen is exactly what it was before the window opened (the state on both shots the same:
// the focus where it was, the same user list).
TEST_F(AdultDialogRunTest, WhatAClosedWindowUncoveredIsDrawnAgainClean) {
  ASSERT_EQ(Run(R"(wait 3000
key Space
wait 1000
key Ctrl+Alt+A
wait 500
page Users
wait 100
focus 1001
wait 50
screenshot add-before.png
press Add
wait 100
press Cancel
wait 100
screenshot add-after.png
press Add
wait 100
fill 1005 "Dee"
wait 50
press OK
wait 100
choose 1000 Dee
wait 50
press Remove
wait 100
press Yes
wait 100
focus 1001
wait 50
screenshot remove-after.png
press Add
wait 100
fill 1005 "Guest"
wait 50
focus 2
wait 50
focus 1005
wait 50
screenshot taken-before.png
answer ok
press OK
wait 100
screenshot taken-after.png
press Cancel
wait 100
page Preferences
wait 100
screenshot credits-before.png
press Credits
wait 300
key X
wait 200
screenshot credits-after.png
press Quit
wait 1000
quit
wait 100
)"),
            0)
      << All();
  EXPECT_NE(IndexOf("messagebox caption=\"Vantoro Nebrix Raverazi\" text=\"That name is already in the list."), -1)
      << All();
  EXPECT_EQ(IndexOf("scripterror"), -1) << All();
  const struct {
    const char* what;
    const char* before;
    const char* after;
  } cases[] = {
      {"Add User cancelled", "add-before.png", "add-after.png"},
      {"the user removed after the question (only the guest is left, as before)", "add-before.png",
       "remove-after.png"},
      {"the message of a name already in the list answered", "taken-before.png", "taken-after.png"},
      {"the credits closed", "credits-before.png", "credits-after.png"},
  };
  for (const auto& c : cases) {
    const auto before = platform::testing::ReadPng((dir / c.before).string());
    const auto after = platform::testing::ReadPng((dir / c.after).string());
    ASSERT_TRUE(before.ok && after.ok) << c.what;
    const ShotDifference d = Compare(before, after);
    EXPECT_EQ(d.pixels, 0) << c.what << ": differs in (" << d.left << ", " << d.top << ")-(" << d.right << ", "
                           << d.bottom << ")";
  }
}

}  // namespace

// "Printer Setup..." runs the program's printer choice with its questions: on a machine without
// printers the user is told so, and the dialog goes on.
TEST_F(AdultDialogRunTest, PrinterSetupTellsOfAMachineWithoutPrinters) {
  ASSERT_EQ(Run(R"(wait 3000
key Space
wait 1000
key Ctrl+Alt+A
wait 500
answer ok
press 1010
wait 300
press Quit
wait 1000
quit
wait 100
)"),
            0)
      << All();
  const int box = IndexOf("messagebox ");
  ASSERT_GE(box, 0) << All();
  EXPECT_NE(trace[box].find("text=\"Nebrix Raverazi is unable to find any installed printers.\""), std::string::npos)
      << trace[box];
  EXPECT_LT(box, IndexOf("shell step=adult-dialog result=101")) << All();
}
