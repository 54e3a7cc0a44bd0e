/*
 * Tests a machine kept in a host folder, from its drive table up to the Windows calls that answer
 * from it. The text of drives.txt becomes drive entries, a drive's host folder anchors the mapping
 * of Windows paths, and calls such as GetDriveType and GetDiskFreeSpace report on the result. Most
 * tests build a ScopedTestMachine first, because those calls work on the current machine. State
 * that must outlast a run is checked by building a second machine on the same folder.
 */
#include "platform/machine/Machine.h"

#include "platform/testing/TestMachine.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(DriveTable, ReadsGoodLinesAndReportsBadOnes) {
  const auto t = platform::ParseDriveTable(
      "# comment\n"
      "c: fixed hd\r\n"
      "\n"
      "D: cdrom $CD\n"
      "E: tape /x\n"
      "F:\n"
      "7: fixed x\n"
      "G: removable /mnt/floppy with blanks\n"
      "C: fixed other\n");
  // Four good lines give three drives, because the second C: line replaces the first one instead
  // of adding a drive or an error.
  ASSERT_EQ(t.drives.size(), 3u);
  EXPECT_EQ(t.drives[0], (platform::DriveEntry{'C', platform::DriveKind::Fixed, "other"}));
  EXPECT_EQ(t.drives[1], (platform::DriveEntry{'D', platform::DriveKind::CdRom, "$CD"}));
  EXPECT_EQ(t.drives[2],
            (platform::DriveEntry{'G', platform::DriveKind::Removable, "/mnt/floppy with blanks"}));
  ASSERT_EQ(t.errors.size(), 3u);
  EXPECT_NE(t.errors[0].find("line 5"), std::string::npos);
  // What is written reads back the same.
  EXPECT_EQ(platform::ParseDriveTable(platform::FormatDriveTable(t.drives)).drives, t.drives);
}

// A NUL byte is not part of a folder name: the line is bad.
TEST(DriveTable, ANulByteMakesTheLineBad) {
  // The length is given because a plain C string would end at the NUL. It is 12 bytes for the
  // first line, 12 up to the NUL and 3 more, so the last line has no newline.
  const auto t = platform::ParseDriveTable(std::string("C: fixed hd\nD: cdrom /cd\0/x\n", 27));
  ASSERT_EQ(t.drives.size(), 1u);
  ASSERT_EQ(t.errors, (std::vector<std::string>{"line 2: a NUL byte in the line"}));
}

// Bad lines of drives.txt are said on stderr and in the trace, and the table is left as the
// user wrote it; a table that is no regular file is not read (a device would never end) and
// the default drives stand.
TEST(Machine, BadLinesOfTheDriveTableAreReportedAndTheTableKept) {
  // The table must be in place before any machine opens the folder, so this test makes its own
  // root. mkdtemp writes the name into the array, which therefore cannot be a literal.
  char tmpl[] = "/tmp/nebrix-drives-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path root = tmpl;
  const std::string table = "C: fixed hd\nD: cdrum $CD\n";
  std::ofstream(root / "drives.txt", std::ios::binary) << table;
  ::testing::internal::CaptureStderr();
  {
    platform::Machine m(root);
    EXPECT_EQ(m.DriveTableErrors(), (std::vector<std::string>{"line 2: unknown drive type (fixed, cdrom or removable)"}));
    // A drive whose line is bad is absent. The default D: does not step in for it, as it does
    // below when the whole table is unreadable.
    EXPECT_FALSE(m.HasDrive('D'));
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "nebrix: " + (root / "drives.txt").string() +
                     ": line 2: unknown drive type (fixed, cdrom or removable) (the line is left out)\n");
  std::ifstream in(root / "drives.txt", std::ios::binary);
  // Compared byte for byte: saving the parsed table here would lose the user's bad line, and with
  // it the chance to correct it.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), table);

  fs::remove(root / "drives.txt");
  // /dev/zero yields bytes without end, so a machine that read through the link would hang the
  // test rather than fail it.
  fs::create_symlink("/dev/zero", root / "drives.txt");
  ::testing::internal::CaptureStderr();
  {
    platform::Machine m(root);
    EXPECT_EQ(m.DriveTableErrors(), (std::vector<std::string>{"not a regular file"}));
    EXPECT_TRUE(m.HasDrive('C'));
    EXPECT_TRUE(m.HasDrive('D'));
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("not a regular file (the default drives are used)"),
            std::string::npos);
  // The link is still a link: falling back to the defaults must not write a new table over the
  // user's entry.
  EXPECT_TRUE(fs::is_symlink(root / "drives.txt"));
  fs::remove_all(root);
}

TEST(Machine, FirstUseCreatesTheDefaults) {
  platform::ScopedTestMachine m;
  EXPECT_TRUE(fs::is_regular_file(m.Root() / "drives.txt"));
  EXPECT_TRUE(fs::is_directory(m.Root() / "hd" / "WINDOWS" / "SYSTEM"));
  EXPECT_TRUE(fs::is_directory(m.Root() / "hd" / "WINDOWS" / "TEMP"));
  EXPECT_TRUE(fs::is_regular_file(m.Root() / "hd" / "WINDOWS" / "WIN.INI"));
  const auto drives = m.machine().Drives();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].letter, 'C');
  EXPECT_EQ(drives[1].kind, platform::DriveKind::CdRom);
  EXPECT_EQ(GetDriveType("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType("d:"), DRIVE_CDROM);
  EXPECT_EQ(GetDriveType("Q:\\"), DRIVE_NO_ROOT_DIR);
  // A null root means the root of the current drive, which is C: on a new machine.
  EXPECT_EQ(GetDriveType(nullptr), DRIVE_FIXED);
  // Bit 0 stands for A:, so C: is bit 2 and D: bit 3.
  EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3));
}

TEST(Machine, KeepsItsDriveTableAcrossRuns) {
  platform::ScopedTestMachine m;
  fs::create_directories(m.Root() / "floppy");
  // The letter is given in lower case and found below as 'A'. It also comes first in Drives(),
  // ahead of C: and D:, although it was added last.
  m.machine().SetDrive({'a', platform::DriveKind::Removable, "floppy"});
  platform::Machine again(m.Root(), m.machine().CdImage());
  ASSERT_TRUE(again.HasDrive('A'));
  EXPECT_EQ(again.Drives().front().kind, platform::DriveKind::Removable);
  EXPECT_EQ(again.Drives().size(), 3u);
  // A user's removal of D: stays removed; C: always comes back.
  again.RemoveDrive('D');
  // Removing C: holds no longer than this machine: the next one built on the folder has it again,
  // since the Windows folder lives there.
  again.RemoveDrive('C');
  platform::Machine third(m.Root(), m.machine().CdImage());
  EXPECT_FALSE(third.HasDrive('D'));
  EXPECT_TRUE(third.HasDrive('C'));
}

// The order is NEBRIX_MACHINE, then XDG_DATA_HOME, then HOME. Each step must unset the stronger
// variable before the weaker one can show. Only the first variable names the folder itself; the
// others get a path added below them.
TEST(Machine, DefaultRootFollowsTheEnvironment) {
  const char* keep = std::getenv("NEBRIX_MACHINE");
  // Copied at once, because the pointer from getenv may not outlive the setenv calls below.
  const std::string saved = keep ? keep : "";
  setenv("NEBRIX_MACHINE", "/some/where", 1);
  EXPECT_EQ(platform::Machine::DefaultRoot(), fs::path("/some/where"));
  unsetenv("NEBRIX_MACHINE");
  setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(platform::Machine::DefaultRoot(), fs::path("/xdg/nebrix"));
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/kid", 1);
  EXPECT_EQ(platform::Machine::DefaultRoot(), fs::path("/home/kid/.local/share/nebrix"));
  if (keep) setenv("NEBRIX_MACHINE", saved.c_str(), 1);
}

// Gives the mapping tests a file and a folder in mixed case, so that a result in the host's
// spelling can be told from an echo of the input.
class PathMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    m.WriteHostFile("C:\\Data\\Plaza.elf", "x");
    fs::create_directories(m.Root() / "hd" / "Data" / "Sub Folder");
  }
  platform::ScopedTestMachine m;
};

TEST_F(PathMapping, MapsWindowsSpellingsOntoTheHostNames) {
  struct Case {
    const char* in;
    const char* out;
    bool exists;
  } cases[] = {
      {"C:\\Data\\Plaza.elf", "C:\\Data\\Plaza.elf", true},
      {"c:\\DATA\\PLAZA.ELF", "C:\\Data\\Plaza.elf", true},
      {"c:/data/plaza.elf", "C:\\Data\\Plaza.elf", true},
      {"C:\\\\Data\\.\\sub folder\\..\\Plaza.elf", "C:\\Data\\Plaza.elf", true},
      {"C:\\Data\\Plaza.elf.", "C:\\Data\\Plaza.elf", true},  // trailing dots dropped
      {"\\data\\plaza.elf", "C:\\Data\\Plaza.elf", true},
      {"data\\plaza.elf", "C:\\Data\\Plaza.elf", true},
      {"C:data", "C:\\Data", true},
      {"C:\\", "C:\\", true},
      {"C:\\data\\new.txt", "C:\\Data\\new.txt", false},
  };
  for (const auto& c : cases) {
    const platform::MappedPath p = m.machine().Map(c.in);
    ASSERT_TRUE(p.ok()) << c.in << " error " << p.error;
    EXPECT_EQ(p.windowsPath, c.out) << c.in;
    EXPECT_EQ(p.exists, c.exists) << c.in;
    EXPECT_TRUE(p.parentExists) << c.in;
  }
  const platform::MappedPath p = m.machine().Map("c:\\data\\PLAZA.elf");
  EXPECT_EQ(p.host, m.Root() / "hd" / "Data" / "Plaza.elf");
  // A missing parent is no mapping error: it is told by parentExists, and the caller decides what
  // it means.
  EXPECT_FALSE(m.machine().Map("C:\\nope\\x.txt").parentExists);
  EXPECT_FALSE(m.machine().Map("C:\\Data\\Plaza.elf\\x").parentExists);  // a file is no folder
}

// The machine's own files lie beside the drive folder hd, so a ".." that climbs above the root
// must be refused and not stopped at the root. Otherwise a program could reach drives.txt.
TEST_F(PathMapping, RefusesPathsThatLeaveTheDriveOrBreakTheRules) {
  struct Case {
    const char* in;
    LONG error;
  } cases[] = {
      {"", ERROR_PATH_NOT_FOUND},
      {"C:\\..\\drives.txt", ERROR_PATH_NOT_FOUND},
      {"C:\\Data\\..\\..\\registry.dat", ERROR_PATH_NOT_FOUND},
      {"..\\..\\x", ERROR_PATH_NOT_FOUND},
      {"\\\\server\\share\\x", ERROR_BAD_NETPATH},
      {"Q:\\x", ERROR_PATH_NOT_FOUND},
      {"C:\\a<b", ERROR_INVALID_NAME},
      {"C:\\a*b", ERROR_INVALID_NAME},
      {"C:\\x:y", ERROR_INVALID_NAME},
      {"1:\\x", ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.machine().Map(c.in).error, c.error) << c.in;
  }
  // The length grows from 3 in steps of 2, so the loop ends at 261 characters, which is refused.
  // Without the last letter it is 260 and ends in a backslash, and that maps, although none of its
  // folders exist: ok() says nothing of existence.
  std::string longPath = "C:\\";
  while (longPath.size() < 260) longPath += "\\a";
  EXPECT_EQ(m.machine().Map(longPath).error, ERROR_FILENAME_EXCED_RANGE);
  longPath.pop_back();
  EXPECT_TRUE(m.machine().Map(longPath).ok());
}

TEST_F(PathMapping, RefusesLinksThatLeadOutOfTheDrive) {
  // Three links leave the drive: to a folder, to a file and to a name that does not exist. The
  // fourth stays inside and must keep working.
  fs::create_symlink(m.Root(), m.Root() / "hd" / "out");
  fs::create_symlink(m.Root() / "drives.txt", m.Root() / "hd" / "table");
  fs::create_symlink(m.Root() / "nowhere", m.Root() / "hd" / "dangling");
  fs::create_symlink(m.Root() / "hd" / "Data", m.Root() / "hd" / "inside");
  EXPECT_EQ(m.machine().Map("C:\\out\\drives.txt").error, ERROR_ACCESS_DENIED);
  EXPECT_EQ(m.machine().Map("C:\\OUT").error, ERROR_ACCESS_DENIED);
  EXPECT_EQ(m.machine().Map("C:\\table").error, ERROR_ACCESS_DENIED);
  // A dangling link must not pass for a free name, because creating that file would make it at the
  // link's target outside the drive.
  EXPECT_EQ(m.machine().Map("C:\\dangling").error, ERROR_ACCESS_DENIED);
  const platform::MappedPath in = m.machine().Map("C:\\inside\\plaza.elf");
  ASSERT_TRUE(in.ok());
  EXPECT_TRUE(in.exists);
}

// MapPattern maps the folder and hands the last name back as typed, since it is a pattern and not
// a name to look up. An empty last name means everything, "*.*". A wildcard in a folder name is an
// error.
TEST_F(PathMapping, WildcardPatternsStayInTheLastName) {
  std::string pattern;
  auto p = m.machine().MapPattern("c:\\data\\*.ELF", pattern);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.windowsPath, "C:\\Data");
  EXPECT_EQ(pattern, "*.ELF");
  p = m.machine().MapPattern("c:\\data\\", pattern);
  EXPECT_EQ(pattern, "*.*");
  EXPECT_EQ(m.machine().MapPattern("c:\\d*\\*.elf", pattern).error, ERROR_INVALID_NAME);
  EXPECT_TRUE(platform::MatchesPattern("Plaza.elf", "*.ELF"));
  EXPECT_TRUE(platform::MatchesPattern("README", "*.*"));
  EXPECT_TRUE(platform::MatchesPattern("README", "read*.*"));
  EXPECT_TRUE(platform::MatchesPattern("Kid00001", "KID?????"));
  EXPECT_FALSE(platform::MatchesPattern("Kid0001", "KID?????"));
  EXPECT_FALSE(platform::MatchesPattern("a.txt", "*.elf"));
  EXPECT_TRUE(platform::MatchesPattern("a.b.c", "*.c"));
}

TEST_F(PathMapping, CurrentDirectoryAnchorsRelativePaths) {
  EXPECT_TRUE(SetCurrentDirectory("c:\\DATA\\sub folder\\"));
  char buf[MAX_PATH];
  // On success the length comes back without the closing zero, 18 here. When the buffer is too
  // small the zero is counted, hence 19 below.
  EXPECT_EQ(GetCurrentDirectory(sizeof buf, buf), 18u);
  EXPECT_STREQ(buf, "C:\\Data\\Sub Folder");
  EXPECT_EQ(GetCurrentDirectory(5, buf), 19u);  // too small: the size needed
  EXPECT_EQ(m.machine().Map("..\\Plaza.elf").windowsPath, "C:\\Data\\Plaza.elf");
  // A drive letter without a backslash is relative too: it starts at the current directory of that
  // drive, not at its root.
  EXPECT_EQ(m.machine().Map("C:x.txt").windowsPath, "C:\\Data\\Sub Folder\\x.txt");
  // A file and a missing name fail with different errors. Neither moves the current directory, as
  // the full path below shows: 18 characters, a backslash and the 5 of x.txt make 24.
  EXPECT_FALSE(SetCurrentDirectory("C:\\Data\\Plaza.elf"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(SetCurrentDirectory("C:\\missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  LPSTR part = nullptr;
  EXPECT_EQ(GetFullPathName("x.txt", sizeof buf, buf, &part), 24u);
  // The part pointer points into buf, at the last name, so it is good only as long as buf is
  // unchanged.
  EXPECT_STREQ(part, "x.txt");
}

TEST(CdDrive, WithoutItsImageReadsAsNoDisc) {
  platform::ScopedTestMachine m;
  const fs::path cd = m.machine().CdImage();
  // The temporary stream closes at the end of this statement, so the file is on the host before
  // Map looks for it.
  std::ofstream(cd / "Product.Dat") << "x";
  EXPECT_TRUE(m.machine().Map("D:\\product.dat").exists);
  DWORD spc = 0, bps = 0, freeC = 1, total = 0;
  EXPECT_TRUE(GetDiskFreeSpace("D:\\", &spc, &bps, &freeC, &total));
  EXPECT_EQ(freeC, 0u);  // nothing can be written to a CD
  // Removing the image folder takes the disc out. The drive itself stays, so its type is still
  // answered while paths and disk figures fail as not ready.
  fs::remove_all(cd);
  EXPECT_EQ(m.machine().Map("D:\\product.dat").error, ERROR_NOT_READY);
  EXPECT_EQ(GetDriveType("D:\\"), DRIVE_CDROM);
  EXPECT_FALSE(GetDiskFreeSpace("D:\\", &spc, &bps, &freeC, &total));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
}

// Old programs multiply the figures in 32 bits, often signed. With clusters of 32768 bytes, 65535
// of them make 0x7FFF8000, which still fits; one more would reach 0x80000000. A part of a cluster
// is dropped, so 10 clusters and 5 bytes count as 10.
TEST(DiskFigures, ClampSoThatNoProductWraps) {
  struct Case {
    std::uint64_t freeBytes, totalBytes;
    DWORD freeClusters, totalClusters;
  } cases[] = {
      {0, 0, 0, 0},
      {32768 * 10 + 5, 32768 * 20, 10, 20},
      {std::uint64_t(1) << 40, std::uint64_t(1) << 41, 65535, 65535},
      {std::uint64_t(1) << 40, 32768 * 100, 100, 100},  // free never above total
  };
  for (const auto& c : cases) {
    const auto f = platform::ClampDiskFigures(c.freeBytes, c.totalBytes);
    EXPECT_EQ(f.freeClusters, c.freeClusters);
    EXPECT_EQ(f.totalClusters, c.totalClusters);
    // Multiplied in 64 bits, so that the check cannot itself wrap and hide a product that is too
    // large.
    const std::uint64_t product = std::uint64_t(f.sectorsPerCluster) * f.bytesPerSector *
                                  f.totalClusters;
    EXPECT_LE(product, 0x7FFFFFFFu);
  }
  platform::ScopedTestMachine m;
  DWORD spc = 0, bps = 0, freeC = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpace(nullptr, &spc, &bps, &freeC, &total));
  EXPECT_EQ(spc * bps, 32768u);
  EXPECT_GT(total, 0u);
}

// A drive of the table may report a free space of its own (a disk nearly full, for tests):
// bytes, K or M; it is never more than the drive holds, and a CD still has none.
TEST(DriveTable, FreeSpaceOfADriveIsAMachineState) {
  // A plain number is bytes, K is 1024 and M is 1024 times that. A word, the unit G and an empty
  // value are refused, and the whole line goes with them.
  const auto t = platform::ParseDriveTable(
      "C: fixed free=300K hd\n"
      "E: fixed free=2M /mnt/with blanks\n"
      "F: fixed free=12 x\n"
      "G: fixed free=lots x\n"
      "H: fixed free=3G x\n"
      "I: fixed free= x\n");
  ASSERT_EQ(t.drives.size(), 3u);
  EXPECT_EQ(t.drives[0], (platform::DriveEntry{'C', platform::DriveKind::Fixed, "hd", 300 * 1024}));
  EXPECT_EQ(t.drives[1], (platform::DriveEntry{'E', platform::DriveKind::Fixed, "/mnt/with blanks", 2 << 20}));
  EXPECT_EQ(t.drives[2].freeBytes, std::optional<std::uint64_t>(12));
  ASSERT_EQ(t.errors.size(), 3u);
  EXPECT_NE(t.errors[0].find("bad free space"), std::string::npos) << t.errors[0];
  EXPECT_EQ(platform::ParseDriveTable(platform::FormatDriveTable(t.drives)).drives, t.drives);

  platform::ScopedTestMachine m;
  // 0x7FFFF is one byte short of 512 KB, so 15 whole clusters fit: 15 times 32768 is 0x78000.
  // Rounding up would give 16 and promise space that is not there.
  m.machine().SetDrive({'C', platform::DriveKind::Fixed, "hd", 0x7FFFF});
  DWORD spc = 0, bps = 0, freeC = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpace("C:\\", &spc, &bps, &freeC, &total));
  EXPECT_EQ(std::uint64_t(freeC) * spc * bps, 0x78000u);  // whole clusters of 32 KB below 512 KB
  EXPECT_GT(total, freeC);
  // The CD is given 1 GB free on purpose, to show that its kind wins over the figure in the table.
  m.machine().SetDrive({'D', platform::DriveKind::CdRom, "$CD", 1 << 30});
  ASSERT_TRUE(GetDiskFreeSpace("D:\\", &spc, &bps, &freeC, &total));
  EXPECT_EQ(freeC, 0u);
}

TEST(Machine, ProgramPathAndSystemFolders) {
  platform::ScopedTestMachine m;
  char buf[MAX_PATH];
  const DWORD n = GetModuleFileName(nullptr, buf, sizeof buf);
  EXPECT_GT(n, 3u);
  EXPECT_EQ(std::string(buf, 3), "C:\\");
  m.machine().SetProgramPath("C:\\ORVANE\\NEBRIX.EXE");
  // Eight bytes hold seven characters and the closing zero. The count is that of the characters
  // stored, not of the full path.
  EXPECT_EQ(GetModuleFileName(nullptr, buf, 8), 7u);  // truncated to the buffer
  EXPECT_STREQ(buf, "C:\\ORVA");
  EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "C:\\WINDOWS");
  EXPECT_EQ(GetTempPath(sizeof buf, buf), 16u);
  EXPECT_TRUE(m.machine().Map(buf).isDirectory);
}

}  // namespace
