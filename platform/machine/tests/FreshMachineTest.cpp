// What a fresh machine holds for programs that install themselves, the volume labels of its
// drives, the Windows version it reports, and the temporary file names it makes.
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/machine/Registry.h"
#include "platform/machine/SystemInfo.h"

#include "platform/base/WinError.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Failures come back as marker strings, so a failed comparison shows whether the key or the value
// was missing. A value that is not REG_SZ, or does not fit in MAX_PATH bytes, also reads as "<no
// value>".
std::string ReadRegString(HKEY root, const char* key, const char* name) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
  char buf[MAX_PATH] = {};
  DWORD size = sizeof buf, type = 0;
  const LONG r = RegQueryValueEx(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(h);
  return r == ERROR_SUCCESS && type == REG_SZ ? std::string(buf) : "<no value>";
}

TEST(FreshMachine, HasTheProgramsFolderAndTheStartMenuAndTheRegistryNamesThem) {
  platform::ScopedTestMachine m;
  EXPECT_EQ(GetFileAttributes("C:\\Program Files"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes("C:\\WINDOWS\\Start Menu\\Programs"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"),
            "C:\\Program Files");
}

// The registry value is a fresh machine's: a machine whose registry exists keeps what it holds,
// also when the value was taken away.
TEST(FreshMachine, AnExistingRegistryIsLeftAsItIs) {
  // The value has to be taken out through the running machine first, since the second machine
  // below is to find a registry that exists but lacks it.
  platform::ScopedTestMachine m;
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_ALL_ACCESS, &h),
            ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValue(h, "ProgramFilesDir"), ERROR_SUCCESS);
  RegCloseKey(h);
  // A second machine on the same folder stands for the next program start: it has to work from
  // what the folder holds.
  platform::Machine again(m.Root(), m.Root() / "cd");
  platform::SetMachine(&again);
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"),
            "<no value>");
  // The registry calls go to the machine set last. The old one must be put back here, because
  // again is destroyed before m and the pointer to it would dangle.
  platform::SetMachine(&m.machine());
}

TEST(VolumeLabels, TheDriveTableGivesEachDriveItsLabel) {
  const auto t = platform::ParseDriveTable(
      "C: fixed label=SYSTEM hd\n"
      "D: cdrom free=1K label=NEBRIX $CD\n"
      "E: removable label= /x\n"
      "F: removable label=TWELVECHARSX /x\n");
  ASSERT_EQ(t.drives.size(), 2u);
  EXPECT_EQ(t.drives[0].label, "SYSTEM");
  EXPECT_EQ(t.drives[1].label, "NEBRIX");
  EXPECT_EQ(t.drives[1].hostSpec, "$CD");
  ASSERT_EQ(t.errors.size(), 2u);
  EXPECT_EQ(t.errors[0], "line 3: bad volume label (1 to 11 characters)");
  // Labels and free space must survive writing and reading, or saving the table would lose them.
  EXPECT_EQ(platform::ParseDriveTable(platform::FormatDriveTable(t.drives)).drives, t.drives);
}

TEST(VolumeLabels, GetVolumeInformationReportsTheLabelAndRefusesWhatIsNoReadyRoot) {
  platform::ScopedTestMachine m;
  // The buffers start as "x" and flags as 1, so that an empty string or a zero found later was
  // written by the call and not left from the start.
  char label[13] = "x", fileSystem[8] = "x";
  DWORD serial = 0, longest = 0, flags = 1;
  ASSERT_TRUE(GetVolumeInformation("d:\\", label, sizeof label, &serial, &longest, &flags, fileSystem, sizeof fileSystem));
  EXPECT_STREQ(label, platform::Machine::kCdLabel);  // a fresh table's CD drive
  EXPECT_STREQ(fileSystem, "CDFS");
  EXPECT_EQ(longest, 255u);
  EXPECT_EQ(flags, 0u);
  // The outputs a caller does not want may be null. The label still holds the CD's from the call
  // before, so "" shows that a drive without a label clears the buffer.
  ASSERT_TRUE(GetVolumeInformation("C:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_STREQ(label, "");  // no label
  // The host folder is named relative to the machine folder and does not exist yet, which makes A:
  // a known drive that is not ready.
  m.machine().SetDrive({'A', platform::DriveKind::Removable, "floppy", std::nullopt, "DISK2"});
  struct Case {
    const char* root;
    // The size told to the call, which must not exceed the 13 bytes label really has.
    DWORD size;
    LONG error;
  } refused[] = {
      {"A:\\", 13, ERROR_NOT_READY},          // no disk in the drive (its folder is missing)
      {"Q:\\", 13, ERROR_PATH_NOT_FOUND},     // no such drive
      {"C:", 13, ERROR_INVALID_NAME},         // not a root
      {"C:\\WINDOWS\\", 13, ERROR_INVALID_NAME},
      {"D:\\", 6, ERROR_INSUFFICIENT_BUFFER},  // "NEBRIX" and its zero need 7
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.root);
    EXPECT_FALSE(GetVolumeInformation(c.root, label, c.size, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(c.error));
  }
  // Making the folder is enough, with no new SetDrive: readiness is looked up at the time of the
  // call.
  fs::create_directories(m.Root() / "floppy");  // the disk goes in
  ASSERT_TRUE(GetVolumeInformation("A:\\", label, sizeof label, &serial, nullptr, nullptr, nullptr, 0));
  EXPECT_STREQ(label, "DISK2");
}

TEST(ReportedWindows, TheSettingFileReadsAndWritesBack) {
  struct Case {
    const char* text;
    platform::WindowsFamily family;
    // The word has the major version in its lowest byte, the minor in the next and the build from
    // bit 16. Windows sets the top two bits, Win32s the top one, NT neither. For 4.0.950 the build
    // is 0x3B6, and with 0xC000 added the high half is 0xC3B6.
    DWORD major, minor, build, word;
  } good[] = {
      {"windows 4.0.950\n", platform::WindowsFamily::Windows, 4, 0, 950, 0xC3B60004},
      {"# a comment\r\nNT 3.51.1057\r\n", platform::WindowsFamily::NT, 3, 51, 1057, 0x04213303},
      {"nt 4.0", platform::WindowsFamily::NT, 4, 0, 0, 0x00000004},
      {"win32s 3.10", platform::WindowsFamily::Win32s, 3, 10, 0, 0x80000A03},
  };
  for (const Case& c : good) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto w = platform::ParseReportedWindows(c.text, error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->family, c.family);
    EXPECT_EQ(w->major, c.major);
    EXPECT_EQ(w->minor, c.minor);
    EXPECT_EQ(w->build, c.build);
    EXPECT_EQ(platform::VersionWord(*w), c.word);
    // Reading back what was written must give an equal setting, also where the text left the build
    // out and it became 0.
    EXPECT_EQ(platform::ParseReportedWindows(platform::FormatReportedWindows(*w), error), w);
  }
  struct Bad {
    const char* text;
    // The limits follow from the version word: major has one byte, so 256 is refused, and the
    // build has the 14 bits below the two family bits, so it ends at 16383.
    const char* error;
  } bad[] = {
      {"", "no setting in the file"},
      {"os2 2.1", "line 1: unknown family \"os2\" (windows, nt or win32s)"},
      {"nt 4", "line 1: expected <major>.<minor>[.<build>] after the family"},
      {"nt 4.0.99999", "line 1: bad build number (0 to 16383)"},
      {"nt 4.0\nwindows 4.0", "line 2: a second setting"},
      {"nt 256.0", "line 1: expected <major>.<minor>[.<build>] after the family"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    std::string error;
    EXPECT_FALSE(platform::ParseReportedWindows(b.text, error));
    EXPECT_EQ(error, b.error);
  }
}

TEST(ReportedWindows, GetVersionFollowsTheMachineSetting) {
  platform::ScopedTestMachine m;
  EXPECT_EQ(GetVersion(), 0xC3B60004u);
  m.machine().SetWindows({platform::WindowsFamily::NT, 3, 51, 1057});
  // Minor 51 is 0x33 and major 3 is 0x03, hence 0x3303.
  EXPECT_EQ(GetVersion() & 0xFFFF, 0x3303u);
  EXPECT_EQ(GetVersion() & 0x80000000u, 0u);
  OSVERSIONINFO info;
  // The caller must fill in the structure's size before the call, as Windows uses it to tell which
  // layout it was given.
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.dwMajorVersion, 3u);
  EXPECT_EQ(info.dwMinorVersion, 51u);
  EXPECT_EQ(info.dwBuildNumber, 1057u);
  // The setting is the machine's: another program on the folder reads it from the file.
  platform::Machine again(m.Root(), m.Root() / "cd");
  EXPECT_EQ(again.Windows(), (platform::ReportedWindows{platform::WindowsFamily::NT, 3, 51, 1057}));
}

TEST(ReportedWindows, ABadSettingFileIsSaidAndTheDefaultStands) {
  platform::ScopedTestMachine m;
  // The file is written after m was built, so again is the machine that meets the bad line.
  // Capturing must start before again is built, since the message comes from its constructor.
  std::ofstream(m.Root() / "windows.txt") << "dos 6.22\n";
  ::testing::internal::CaptureStderr();
  platform::Machine again(m.Root(), m.Root() / "cd");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(again.Windows(), platform::ReportedWindows{});
  EXPECT_EQ(err, "nebrix: " + (m.Root() / "windows.txt").string() +
                     ": line 1: unknown family \"dos\" (windows, nt or win32s) (the machine reports Windows 4.0)\n");
}

TEST(TempFileName, MakesANewEmptyFileEachTimeAndNamesItAsWindowsDoes) {
  platform::ScopedTestMachine m;
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) {
    char name[MAX_PATH] = {};
    // Number 0 asks for a free number and a file made under it. Three letters of the prefix count,
    // so "PDTX" gives PDT, and the folder's trailing backslash is not doubled.
    const UINT number = GetTempFileName("C:\\WINDOWS\\TEMP\\", "PDTX", 0, name);
    ASSERT_NE(number, 0u);
    char expected[MAX_PATH];
    std::snprintf(expected, sizeof expected, "C:\\WINDOWS\\TEMP\\PDT%04X.TMP", number);
    EXPECT_STREQ(name, expected);
    EXPECT_EQ(m.ReadHostFile(name), "");
    names.insert(name);
  }
  // Three different names show that a file made by one call keeps its name from the next.
  EXPECT_EQ(names.size(), 3u);
  // A number given: the name only.
  char name[MAX_PATH] = {};
  EXPECT_EQ(GetTempFileName("C:\\WINDOWS\\TEMP", "AB", 0x1234, name), 0x1234u);
  EXPECT_STREQ(name, "C:\\WINDOWS\\TEMP\\AB1234.TMP");
  EXPECT_EQ(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES);
  // A missing folder, a CD.
  EXPECT_EQ(GetTempFileName("C:\\NOWHERE", "PDT", 0, name), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // The CD's folder exists but takes no new files, so the error differs from that of a missing
  // folder.
  EXPECT_EQ(GetTempFileName("D:\\", "PDT", 0, name), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(ErrorMode, IsKeptAndTheOldOneAnswered) {
  // The mode belongs to the process, so the second call does two jobs: it answers the mode just
  // set and puts the earlier one back for later tests.
  const UINT before = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  EXPECT_EQ(SetErrorMode(before), UINT(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
}

}  // namespace
