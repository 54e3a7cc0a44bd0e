// The version service on a test machine: version blocks of program files, where VerFindFile
// finds a copy and what VerInstallFile reports for each state of the destination.
#include "platform/version/Version.h"

#include "platform/base/WinError.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/RunningPrograms.h"
#include "platform/testing/TestMachine.h"
#include "platform/version/block/ProgramFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A program file of version major.minor (file type and language as given).
std::string ProgramBytes(WORD major, WORD minor, DWORD type = VFT_APP, WORD language = 0x0409) {
  platform::VersionResource r;
  // The high word holds the major number and the low word the minor, so version 1.2 becomes
  // 0x00010002, the value the first test reads back.
  r.fixed.dwFileVersionMS = (DWORD(major) << 16) | minor;
  r.fixed.dwFileType = type;
  r.language = language;
  r.strings = {{"FileVersion", std::to_string(major) + "." + std::to_string(minor)}};
  return platform::WriteProgramFile({"nebrix", platform::WriteVersionBlock(r)});
}

// Makes the three calls in the order they depend on each other: the size, a block of that size,
// then the fixed record at the root path "\". Each failing step has its own text, so a failed
// comparison shows how far the reading got. The answer comes from the binary version, not from the
// FileVersion string.
std::string FileVersionOf(const char* path) {
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSize(path, &handle);
  if (size == 0) return "<none>";
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfo(path, handle, size, block.data())) return "<unreadable>";
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.data(), "\\", &value, &length)) return "<no value>";
  // The value points into `block`, so the version has to be taken out while the vector still
  // lives.
  const DWORD ms = static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS;
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF);
}

TEST(FileVersionInfo, AProgramFileHasItsBlockAndOtherFilesNone) {
  platform::ScopedTestMachine m;
  m.WriteHostFile("C:\\APP\\NEBRIX.EXE", ProgramBytes(1, 2));
  m.WriteHostFile("C:\\APP\\PLAZA.ELF", "ELF archive");
  // The path is in lower case while the file was written in upper case: names match without regard
  // to case.
  EXPECT_EQ(FileVersionOf("c:\\app\\nebrix.exe"), "1.2");
  // Starts at 7 so that the 0 expected below must have been written by the call.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSize("C:\\APP\\NEBRIX.EXE", &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfo("C:\\APP\\NEBRIX.EXE", 0, size, block.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
  EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x00010002u);
  // The eight digits are two hex numbers: language 0409, the default of ProgramBytes, and code
  // page 04B0.
  ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904B0\\FileVersion", &value, &length));
  EXPECT_EQ(length, 4u);  // "1.2" and its zero
  EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040904B0\\CompanyName", &value, &length));

  EXPECT_EQ(GetFileVersionInfoSize("C:\\APP\\PLAZA.ELF", nullptr), 0u);
  // A file without a block and a file that is not there both give size 0, so the last error is
  // what tells them apart.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSize("C:\\APP\\NONE.EXE", nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  m.WriteHostFile("C:\\APP\\BROKEN.EXE", ProgramBytes(1, 2).substr(0, 30));
  EXPECT_EQ(GetFileVersionInfoSize("C:\\APP\\BROKEN.EXE", nullptr), 0u);  // a program file that does not read
}

struct Found {
  DWORD result;
  std::string current, destination;
};

// Both buffers start as "?", so an empty answer is known to have been written by the call and not
// left over. The lengths go in as the buffers' capacities. The texts are copied into Found because
// the buffers end with this function.
Found Find(DWORD flags, const char* name, const char* app) {
  char cur[MAX_PATH] = "?", dest[MAX_PATH] = "?";
  UINT curLength = sizeof cur, destLength = sizeof dest;
  const DWORD r = VerFindFile(flags, name, "C:\\WINDOWS", app, cur, &curLength, dest, &destLength);
  return {r, cur, dest};
}

TEST(VerFindFile, LooksInTheDestinationAndForASharedFileInTheSystemFolders) {
  platform::ScopedTestMachine m;
  EXPECT_EQ(Find(0, "NEBRIX.EXE", "C:\\APP\\").destination, "C:\\APP");
  const Found none = Find(0, "NEBRIX.EXE", "C:\\APP");
  // The result is also 0 when a copy is found in the destination, as below; the empty current
  // folder is what says that there is none.
  EXPECT_EQ(none.result, 0u);
  EXPECT_EQ(none.current, "");
  m.WriteHostFile("C:\\APP\\NEBRIX.EXE", ProgramBytes(1, 0));
  const Found here = Find(0, "nebrix.exe", "C:\\APP");
  EXPECT_EQ(here.result, 0u);
  EXPECT_EQ(here.current, "C:\\APP");
  m.WriteHostFile("C:\\WINDOWS\\SYSTEM\\SHARED.DLL", ProgramBytes(1, 0, VFT_DLL));
  EXPECT_EQ(Find(0, "SHARED.DLL", "C:\\APP").current, "");  // not shared: only the destination
  // The same lookup as the line before, now with the shared flag: the copy in the system folder is
  // found, and VFF_CURNEDEST reports that it lies outside the destination.
  const Found shared = Find(VFFF_ISSHAREDFILE, "SHARED.DLL", "C:\\APP");
  EXPECT_EQ(shared.result, VFF_CURNEDEST);
  EXPECT_EQ(shared.current, "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(shared.destination, "C:\\APP");  // a file installs into its destination folder
  {
    // The claim holds for this block alone, so the calls after it see a file that nobody is
    // running.
    platform::InUseClaim running("C:\\APP\\NEBRIX.EXE");
    EXPECT_EQ(Find(0, "NEBRIX.EXE", "C:\\APP").result, VFF_FILEINUSE);
  }
  char small[4];
  UINT smallLength = sizeof small, destLength = sizeof small;
  // "C:\APP" takes 6 characters and a zero, 7 in all, which 4 bytes cannot hold. Both answers may
  // share one array because its contents are not looked at.
  EXPECT_EQ(VerFindFile(0, "NEBRIX.EXE", "C:\\WINDOWS", "C:\\APP", small, &smallLength, small, &destLength),
            VFF_BUFFTOOSMALL);
  EXPECT_EQ(smallLength, 7u);  // "C:\APP" and its zero
}

// Each test gets its own machine with a setup disk in D:\SETUP and an empty C:\APP. The
// destination folder has to be made first, since an install into a missing folder ends in
// VIF_CANNOTCREATE.
class VerInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    m.WriteHostFile("D:\\SETUP\\NEBRIX.EXE", ProgramBytes(1, 2));
    m.WriteHostFile("D:\\SETUP\\PLAZA.ELF", "new archive");
    fs::create_directories(m.Host("C:\\APP"));
  }
  // Installs from D:\SETUP to C:\APP under an unchanged name. `cur` is the folder of the present
  // copy, "" for none. The default flag keeps an older copy found elsewhere; a test that passes
  // its own flags loses that protection. `tempName` is emptied first so that a name from an
  // earlier call cannot be mistaken for a new one.
  DWORD Install(const char* name, const char* cur = "C:\\APP", DWORD flags = VIFF_DONTDELETEOLD) {
    tempName[0] = 0;
    UINT length = sizeof tempName;
    return VerInstallFile(flags, name, name, "D:\\SETUP", "C:\\APP", cur, tempName, &length);
  }
  // The names in C:\APP, so that a temporary file left behind shows.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m.Host("C:\\APP"))) names.push_back(e.path().filename().string());
    // A directory iterator gives the names in no fixed order, so they are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  platform::ScopedTestMachine m{""};
  char tempName[MAX_PATH] = {};
};

TEST_F(VerInstall, EachStateOfTheDestinationGivesItsResult) {
  struct Case {
    const char* what;
    std::string existing;  // empty: none
    DWORD result;
    const char* versionAfter;
  } cases[] = {
      {"a fresh install", "", 0, "1.2"},
      {"an older copy is replaced", ProgramBytes(1, 0), 0, "1.2"},
      {"the same version is replaced", ProgramBytes(1, 2), 0, "1.2"},
      {"a later copy stays", ProgramBytes(2, 0), VIF_SRCOLD, "2.0"},
      {"another language stays", ProgramBytes(1, 0, VFT_APP, 0x0407), VIF_MISMATCH | VIF_DIFFLANG, "1.0"},
      {"another file type stays", ProgramBytes(1, 0, VFT_DLL), VIF_MISMATCH | VIF_DIFFTYPE, "1.0"},
      {"a copy without a version block is replaced", "plain bytes", 0, "1.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from an empty folder, since the copy left by the case before would
    // otherwise decide the result. Removing a file that is not there is no error.
    fs::remove(m.Host("C:\\APP\\NEBRIX.EXE"));
    if (!c.existing.empty()) m.WriteHostFile("C:\\APP\\NEBRIX.EXE", c.existing);
    // Without an existing copy there is no current folder to name, so "" is passed.
    EXPECT_EQ(Install("NEBRIX.EXE", c.existing.empty() ? "" : "C:\\APP"), c.result);
    EXPECT_EQ(FileVersionOf("C:\\APP\\NEBRIX.EXE"), c.versionAfter);
    EXPECT_EQ(Files(), std::vector<std::string>{"NEBRIX.EXE"});  // nothing left behind
  }
  // Files without a version block always install.
  m.WriteHostFile("C:\\APP\\PLAZA.ELF", "old archive");
  EXPECT_EQ(Install("PLAZA.ELF"), 0u);
  EXPECT_EQ(m.ReadHostFile("C:\\APP\\PLAZA.ELF"), "new archive");
  // Forced, a later copy is replaced too.
  m.WriteHostFile("C:\\APP\\NEBRIX.EXE", ProgramBytes(3, 0));
  // These flags replace the default, and the current folder is the destination itself: the new
  // file must still be there afterwards.
  EXPECT_EQ(Install("NEBRIX.EXE", "C:\\APP", VIFF_FORCEINSTALL), 0u);
  EXPECT_EQ(FileVersionOf("C:\\APP\\NEBRIX.EXE"), "1.2");
}

TEST_F(VerInstall, ACopyInUseStaysAndTheNewFileIsLeftBesideIt) {
  m.WriteHostFile("C:\\APP\\NEBRIX.EXE", ProgramBytes(1, 0));
  // The claim lives to the end of the test, so the file still counts as running during the checks.
  platform::InUseClaim running("C:\\APP\\NEBRIX.EXE");
  EXPECT_EQ(Install("NEBRIX.EXE"), VIF_TEMPFILE | VIF_FILEINUSE);
  EXPECT_EQ(std::string(tempName).substr(0, 3), "VER");
  EXPECT_EQ(FileVersionOf("C:\\APP\\NEBRIX.EXE"), "1.0");
  // The new version waits in the destination folder under the temporary name, which the caller
  // needs in order to finish the replacement once the old copy is free.
  EXPECT_EQ(FileVersionOf(("C:\\APP\\" + std::string(tempName)).c_str()), "1.2");
}

TEST_F(VerInstall, FailuresSayWhatWentWrong) {
  char temp[MAX_PATH];
  UINT length = sizeof temp;
  // Each of these calls meets one obstacle: no source file, no destination folder, then a
  // destination that takes no new file.
  EXPECT_EQ(VerInstallFile(0, "NONE.EXE", "NONE.EXE", "D:\\SETUP", "C:\\APP", "", temp, &length), VIF_CANNOTREADSRC);
  EXPECT_EQ(VerInstallFile(0, "NEBRIX.EXE", "NEBRIX.EXE", "D:\\SETUP", "C:\\MISSING", "", temp, &length),
            VIF_CANNOTCREATE);
  EXPECT_EQ(VerInstallFile(0, "NEBRIX.EXE", "NEBRIX.EXE", "D:\\SETUP", "D:\\", "", temp, &length),
            VIF_ACCESSVIOLATION);
  m.WriteHostFile("C:\\APP\\NEBRIX.EXE", ProgramBytes(1, 0));
  SetFileAttributes("C:\\APP\\NEBRIX.EXE", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Install("NEBRIX.EXE"), VIF_WRITEPROT);
  // The read-only mark is taken off again so that the next install is stopped by the drive and not
  // by the attribute.
  SetFileAttributes("C:\\APP\\NEBRIX.EXE", FILE_ATTRIBUTE_NORMAL);
  // The drive is changed last, because a later install in this test would run out of space as
  // well.
  m.machine().SetDrive({'C', platform::DriveKind::Fixed, "hd", 4});
  EXPECT_EQ(Install("NEBRIX.EXE"), VIF_OUTOFSPACE);
  // The failed installs have left the old copy alone and no temporary file beside it.
  EXPECT_EQ(Files(), std::vector<std::string>{"NEBRIX.EXE"});
}

TEST_F(VerInstall, AnOlderCopyElsewhereGoesUnlessItIsToStay) {
  m.WriteHostFile("C:\\WINDOWS\\SYSTEM\\NEBRIX.EXE", ProgramBytes(1, 0));
  EXPECT_EQ(Install("NEBRIX.EXE", "C:\\WINDOWS\\SYSTEM"), 0u);
  EXPECT_TRUE(fs::exists(m.Host("C:\\WINDOWS\\SYSTEM\\NEBRIX.EXE")));
  // Removes what the first install wrote, so the second one also starts without a copy in the
  // destination.
  fs::remove(m.Host("C:\\APP\\NEBRIX.EXE"));
  // With no flags the older copy in the current folder is deleted after the install, where
  // VIFF_DONTDELETEOLD kept it above.
  EXPECT_EQ(Install("NEBRIX.EXE", "C:\\WINDOWS\\SYSTEM", 0), 0u);
  EXPECT_FALSE(fs::exists(m.Host("C:\\WINDOWS\\SYSTEM\\NEBRIX.EXE")));
  EXPECT_EQ(FileVersionOf("C:\\APP\\NEBRIX.EXE"), "1.2");
}

}  // namespace
