/*
 * Tests the file class and the Win32 file and folder calls against a machine made for the test:
 * error codes, sharing, seeking, attributes, searches, moves and copies. Content is mostly
 * prepared and checked through the host's file system, so that a fault in the calls under test
 * cannot hide itself. Failures are checked by cause as well as by Windows error, since callers may
 * look at either. The last test checks the mapping between the two and needs no machine.
 */
#include "platform/machine/CFile.h"

#include "platform/machine/FileSystem.h"
#include "platform/testing/TestMachine.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs `f` and returns the CFileException it throws (cause -1 when it throws none).
CFileException Thrown(const std::function<void()>& f) {
  // Only CFileException is caught; another exception type leaves the helper and is not mistaken
  // for "threw nothing".
  try {
    f();
  } catch (const CFileException& e) {
    return e;
  }
  return CFileException(-1, 0);
}

// The test framework builds a new fixture object for each test, so each gets its own machine and
// files left by one test are not seen by the next.
class FileTest : public ::testing::Test {
 protected:
  platform::ScopedTestMachine m;
};

// Runs one table of bad opens through both ways of opening: Open, which answers FALSE and fills
// the exception, and the constructor, which throws. The rows tell a missing file from a missing
// folder, and include a wildcard in a name, a path climbing above the drive's root, writes to the
// CD and a drive that is not there.
TEST_F(FileTest, OpenFailuresCarryCauseErrorAndName) {
  m.WriteHostFile("C:\\DATA\\A.TXT", "0123456789");
  // Written through the host folder because drive D refuses writes, as the rows below expect.
  std::ofstream(m.machine().CdImage() / "CD.TXT") << "cd";
  struct Case {
    const char* path;
    UINT flags;
    int cause;
    LONG osError;
  } cases[] = {
      {"C:\\DATA\\MISSING.TXT", CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
      {"C:\\NODIR\\A.TXT", CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
      {"C:\\NODIR\\A.TXT", CFile::modeCreate | CFile::modeWrite, CFileException::badPath, ERROR_PATH_NOT_FOUND},
      {"C:\\DATA", CFile::modeRead, CFileException::accessDenied, ERROR_ACCESS_DENIED},
      {"C:\\..\\drives.txt", CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
      {"C:\\DATA\\A?.TXT", CFile::modeRead, CFileException::badPath, ERROR_INVALID_NAME},
      {"D:\\CD.TXT", CFile::modeWrite, CFileException::accessDenied, ERROR_ACCESS_DENIED},
      {"D:\\NEW.TXT", CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied, ERROR_ACCESS_DENIED},
      {"Z:\\A.TXT", CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(c.path, c.flags, &e)) << c.path;
    EXPECT_EQ(e.m_cause, c.cause) << c.path;
    EXPECT_EQ(e.m_lOsError, c.osError) << c.path;
    // The name in the exception is the path as the caller gave it, not a mapped or respelled one.
    EXPECT_EQ(e.m_strFileName, c.path);
    EXPECT_FALSE(f.IsOpen());
    const CFileException thrown = Thrown([&] { CFile g(c.path, c.flags); });
    EXPECT_EQ(thrown.m_cause, c.cause) << c.path;
  }
  // The counterpart to the refused CD rows: reading from D works, and the name is found in another
  // case.
  CFile f;
  EXPECT_TRUE(f.Open("D:\\cd.txt", CFile::modeRead | CFile::shareDenyWrite));
  EXPECT_EQ(f.GetLength(), 2u);
}

TEST_F(FileTest, CreateTruncatesUnlessAskedNotTo) {
  m.WriteHostFile("C:\\A.DAT", std::string(100, 'x'));
  {
    // Opened in lower case on purpose: the path and name reported below must be in the spelling on
    // the disk. With modeNoTruncate the 100 bytes stay and the position still starts at 0, so a
    // write would overwrite and not append.
    CFile f("c:\\a.dat", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(f.GetLength(), 100u);
    EXPECT_EQ(f.GetPosition(), 0u);
    EXPECT_EQ(f.GetFilePath(), "C:\\A.DAT");
    EXPECT_EQ(f.GetFileName(), "A.DAT");
  }
  {
    CFile f("C:\\A.DAT", CFile::modeCreate | CFile::modeReadWrite);
    EXPECT_EQ(f.GetLength(), 0u);
  }
  {
    // modeNoTruncate must not stop a missing file from being created. The inner block closes the
    // file before its content is read from the host.
    CFile f("C:\\NEW.DAT", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    f.Write("hello", 5);
  }
  EXPECT_EQ(m.ReadHostFile("C:\\NEW.DAT"), "hello");
}

TEST_F(FileTest, ReadWriteSeekAndLength) {
  CFile f("C:\\F.BIN", CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
  f.Write("0123456789", 10);
  // Ten bytes less 4 puts the position at 6, which leaves 4 bytes for the read of 10 that follows.
  EXPECT_EQ(f.Seek(-4, CFile::end), 6);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 10), 4u);  // short at the end, no exception
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(f.Read(buf, 10), 0u);
  EXPECT_EQ(f.Seek(2, CFile::begin), 2);
  EXPECT_EQ(f.Seek(3, CFile::current), 5);
  // From position 5 this would land at -1.
  const CFileException neg = Thrown([&] { f.Seek(-6, CFile::current); });
  EXPECT_EQ(neg.m_cause, CFileException::badSeek);
  EXPECT_EQ(neg.m_lOsError, ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(f.GetPosition(), 5u);  // a failed seek leaves the position
  EXPECT_EQ(f.Seek(20, CFile::begin), 20);  // beyond the end is allowed
  // The position stood at 20, past the new end, and is pulled back to 3.
  f.SetLength(3);
  EXPECT_EQ(f.GetLength(), 3u);
  EXPECT_EQ(f.GetPosition(), 3u);  // the position follows the new end
  // Growing from 3 to 8 bytes must fill the gap with five zeros and not bring back the old digits.
  f.SetLength(8);
  f.SeekToBegin();
  EXPECT_EQ(f.Read(buf, 16), 8u);
  // The explicit length is needed; built from the bare literal, the string would end at the first
  // zero byte.
  EXPECT_EQ(std::string(buf, 8), std::string("012\0\0\0\0\0", 8));
  EXPECT_EQ(f.SeekToEnd(), 8u);
  f.Close();
  f.Close();  // closing twice is harmless
  // After Close the object still exists but has no file, and using it must throw, unlike the
  // second Close above.
  EXPECT_EQ(Thrown([&] { f.Read(buf, 1); }).m_cause, CFileException::invalidFile);
  EXPECT_EQ(Thrown([&] { f.GetLength(); }).m_cause, CFileException::invalidFile);
}

// Both files are open at the same time, which works because each denies nothing to the other. The
// refusals therefore come from the access mode and not from sharing.
TEST_F(FileTest, AccessFollowsTheOpenMode) {
  m.WriteHostFile("C:\\A.TXT", "abc");
  char c;
  CFile r("C:\\A.TXT", CFile::modeRead | CFile::shareDenyNone);
  EXPECT_EQ(Thrown([&] { r.Write("x", 1); }).m_cause, CFileException::accessDenied);
  // Changing the length counts as writing, so a file opened for reading refuses it; the content
  // check at the end shows that nothing was cut.
  EXPECT_EQ(Thrown([&] { r.SetLength(0); }).m_cause, CFileException::accessDenied);
  CFile w("C:\\A.TXT", CFile::modeWrite | CFile::shareDenyNone);
  EXPECT_EQ(Thrown([&] { w.Read(&c, 1); }).m_cause, CFileException::accessDenied);
  EXPECT_EQ(m.ReadHostFile("C:\\A.TXT"), "abc");
}

// Sharing is checked in both directions: the first open's deny flags against the second's access,
// and the second's deny flags against the first's access. The fifth row covers the latter, where a
// writer denying reads meets a reader that denies nothing.
TEST_F(FileTest, ShareFlagsBetweenOpenFiles) {
  m.WriteHostFile("C:\\S.TXT", "shared");
  using F = CFile;
  struct Case {
    UINT first, second;
    bool secondOpens;
  } cases[] = {
      {F::modeRead | F::shareDenyWrite, F::modeRead | F::shareDenyWrite, true},
      {F::modeRead | F::shareDenyWrite, F::modeWrite | F::shareDenyNone, false},
      {F::modeRead | F::shareDenyNone, F::modeReadWrite | F::shareDenyNone, true},
      {F::modeWrite | F::shareDenyRead, F::modeRead | F::shareDenyNone, false},
      {F::modeRead | F::shareDenyNone, F::modeWrite | F::shareDenyRead, false},  // would deny a reader
      {F::modeRead | F::shareExclusive, F::modeRead | F::shareDenyNone, false},
      {F::modeRead, F::modeRead, false},  // compatibility mode is exclusive
      {F::modeRead | F::shareDenyWrite, F::modeCreate | F::modeWrite | F::shareDenyNone, false},
  };
  // Both files close at the end of each round, so no row is affected by the one before it.
  for (const auto& c : cases) {
    CFile a("C:\\S.TXT", c.first);
    CFile b;
    CFileException e;
    EXPECT_EQ(b.Open("C:\\S.TXT", c.second, &e), c.secondOpens ? TRUE : FALSE)
        << std::hex << c.first << " then " << c.second;
    if (!c.secondOpens) {
      EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
      EXPECT_EQ(e.m_lOsError, ERROR_SHARING_VIOLATION);
    }
  }
  // A refused open with modeCreate did not truncate the file.
  EXPECT_EQ(m.ReadHostFile("C:\\S.TXT"), "shared");
  // After the first file closes the second opens.
  {
    CFile a("C:\\S.TXT", CFile::modeRead | CFile::shareExclusive);
    // Closed by hand while the object is still in scope, which shows that Close itself gives up
    // the share. If it did not, the constructor on the next line would throw and fail the test.
    a.Close();
    CFile b("C:\\S.TXT", CFile::modeRead | CFile::shareExclusive);
  }
}

TEST_F(FileTest, RemoveAndRename) {
  m.WriteHostFile("C:\\A.TXT", "a");
  m.WriteHostFile("C:\\B.TXT", "b");
  EXPECT_EQ(Thrown([] { CFile::Remove("C:\\NONE.TXT"); }).m_cause, CFileException::fileNotFound);
  // Remove is for files; an existing folder is refused.
  EXPECT_EQ(Thrown([] { CFile::Remove("C:\\WINDOWS"); }).m_cause, CFileException::accessDenied);
  // The target exists in another case, so this is a clash of names and neither file may be lost.
  const CFileException exists = Thrown([] { CFile::Rename("C:\\A.TXT", "C:\\b.txt"); });
  EXPECT_EQ(exists.m_cause, CFileException::accessDenied);
  EXPECT_EQ(exists.m_lOsError, ERROR_ALREADY_EXISTS);
  {
    // Even an open file that denies nothing to others blocks removing and renaming.
    CFile open("C:\\A.TXT", CFile::modeRead | CFile::shareDenyNone);
    EXPECT_EQ(Thrown([] { CFile::Remove("C:\\A.TXT"); }).m_cause, CFileException::sharingViolation);
    EXPECT_EQ(Thrown([] { CFile::Rename("C:\\A.TXT", "C:\\C.TXT"); }).m_cause,
              CFileException::sharingViolation);
  }
  CFile::Rename("C:\\A.TXT", "C:\\WINDOWS\\C.TXT");
  EXPECT_EQ(m.ReadHostFile("C:\\WINDOWS\\C.TXT"), "a");
  // The target name matches the source itself when case is ignored, and that must not be taken for
  // an existing file as it was above.
  CFile::Rename("C:\\WINDOWS\\C.TXT", "C:\\WINDOWS\\c.txt");  // a change of case only
  // The host folder is asked directly, since a Windows path would match either spelling.
  EXPECT_TRUE(fs::exists(m.Root() / "hd" / "WINDOWS" / "c.txt"));
  CFile::Remove("C:\\B.TXT");
  EXPECT_FALSE(fs::exists(m.Root() / "hd" / "B.TXT"));
}

TEST_F(FileTest, ReadOnlyFilesRefuseWritesAndRemoval) {
  m.WriteHostFile("C:\\RO.TXT", "keep");
  ASSERT_TRUE(SetFileAttributes("C:\\RO.TXT", FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(GetFileAttributes("C:\\RO.TXT") & FILE_ATTRIBUTE_READONLY);
  CFileException e;
  CFile f;
  // modeCreate would empty the file, so the refusal has to come before any truncation; the content
  // check below depends on that order.
  EXPECT_FALSE(f.Open("C:\\RO.TXT", CFile::modeCreate | CFile::modeWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  EXPECT_FALSE(DeleteFile("C:\\RO.TXT"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(m.ReadHostFile("C:\\RO.TXT"), "keep");
  EXPECT_TRUE(f.Open("C:\\RO.TXT", CFile::modeRead | CFile::shareDenyWrite));
  f.Close();
  // Clearing the attribute makes the file removable, so the earlier refusal was due to the
  // attribute alone.
  ASSERT_TRUE(SetFileAttributes("C:\\RO.TXT", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFile("C:\\RO.TXT"));
}

TEST_F(FileTest, FullDiskIsReportedAsDiskFull) {
  // /dev/full is a Linux device on which writes fail for lack of space, which gives a full disk
  // without filling one.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Makes the host's /dev a drive of the machine, so that the device can be opened as X:\full.
  m.machine().SetDrive({'X', platform::DriveKind::Fixed, "/dev"});
  CFile f("X:\\full", CFile::modeWrite | CFile::shareDenyNone);
  // The failure must come out of Write itself and not wait for the file to be closed.
  const CFileException e = Thrown([&] { f.Write("x", 1); });
  EXPECT_EQ(e.m_cause, CFileException::diskFull);
  EXPECT_EQ(e.m_lOsError, ERROR_DISK_FULL);
}

TEST_F(FileTest, StatusOfFilesAndFolders) {
  m.WriteHostFile("C:\\Data\\Five.bin", "12345");
  CFileStatus s;
  ASSERT_TRUE(CFile::GetStatus("c:\\data\\five.BIN", s));
  EXPECT_EQ(s.m_size, 5);
  // The full name comes back in the spelling on the disk, not in the one asked for.
  EXPECT_STREQ(s.m_szFullName, "C:\\Data\\Five.bin");
  EXPECT_FALSE(s.m_attribute & CFile::directory);
  // The same record is used again, so the folder bit must be set anew after a file left it clear.
  ASSERT_TRUE(CFile::GetStatus("C:\\DATA", s));
  EXPECT_TRUE(s.m_attribute & CFile::directory);
  EXPECT_FALSE(CFile::GetStatus("C:\\DATA\\NONE", s));
  EXPECT_FALSE(CFile::GetStatus("C:\\..\\drives.txt", s));
}

// The same machine setup under a second suite name, for the calls that work on folders and
// searches.
class FolderTest : public FileTest {};

TEST_F(FolderTest, CreateAndRemoveFolders) {
  EXPECT_TRUE(CreateDirectory("C:\\Users"));
  EXPECT_FALSE(CreateDirectory("c:\\USERS"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  // Only the last folder of a path is made; with C:\A missing the call fails and does not create
  // both.
  EXPECT_FALSE(CreateDirectory("C:\\A\\B"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(CreateDirectory("D:\\X"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CreateDirectory("C:\\users\\Kid00001"));
  m.WriteHostFile("C:\\USERS\\KID00001\\ORVNKID.INI", "");
  EXPECT_FALSE(RemoveDirectory("C:\\USERS\\KID00001"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
  // A file given as a folder has its own error, distinct from a path that does not exist.
  EXPECT_FALSE(RemoveDirectory("C:\\USERS\\KID00001\\ORVNKID.INI"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
  EXPECT_TRUE(DeleteFile("C:\\USERS\\KID00001\\ORVNKID.INI"));
  ASSERT_TRUE(SetCurrentDirectory("C:\\USERS\\KID00001"));
  // USERS also still contains KID00001, yet the error expected is the one for the current
  // directory, so that check has to come before the one for an empty folder.
  EXPECT_FALSE(RemoveDirectory("C:\\USERS"));  // holds the current directory
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CURRENT_DIRECTORY));
  // Steps up to C:\USERS, which both releases KID00001 and makes the relative name on the next
  // line point to it.
  ASSERT_TRUE(SetCurrentDirectory(".."));
  EXPECT_TRUE(RemoveDirectory("KID00001"));
  EXPECT_FALSE(RemoveDirectory("C:\\NONE"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(RemoveDirectory("C:\\"));
  EXPECT_EQ(GetFileAttributes("C:\\NONE"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributes("C:\\USERS"), FILE_ATTRIBUTE_DIRECTORY);
}

// Collects the names a pattern finds, in the order the search gives them. When nothing is found
// the list is empty and the reason goes to `error`; on success `error` is not touched.
std::vector<std::string> Scan(const char* pattern, DWORD* error = nullptr) {
  std::vector<std::string> names;
  WIN32_FIND_DATA d;
  HANDLE h = FindFirstFile(pattern, &d);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  // FindFirstFile has already filled in the first match, so the name is taken before the next one
  // is asked for.
  do {
    names.push_back(d.cFileName);
  } while (FindNextFile(h, &d));
  // Read before FindClose, which could change the last error. It shows that the loop stopped at
  // the end of the matches and not on a failure.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST_F(FolderTest, ScanListsMatchesByName) {
  m.WriteHostFile("C:\\ART\\490001.RXM", "12");
  m.WriteHostFile("C:\\ART\\690000.rbt", "");
  m.WriteHostFile("C:\\ART\\README", "");
  m.WriteHostFile("C:\\ART\\.hidden", "");
  fs::create_directories(m.Root() / "hd" / "ART" / "Sub");
  // A link leading out of the drive's folder; the full listing below must not show it.
  fs::create_symlink(m.Root(), m.Root() / "hd" / "ART" / "escape");
  using V = std::vector<std::string>;
  // "*.*" also matches names without a dot, such as README. The expected order is by name after
  // the two dot entries.
  EXPECT_EQ(Scan("C:\\ART\\*.*"), (V{".", "..", ".hidden", "490001.RXM", "690000.rbt", "README", "Sub"}));
  EXPECT_EQ(Scan("c:/art/*.RBT"), (V{"690000.rbt"}));
  EXPECT_EQ(Scan("C:\\ART\\4?0001.*"), (V{"490001.RXM"}));
  EXPECT_EQ(Scan("C:\\ART\\readme"), (V{"README"}));
  DWORD err = 0;
  // No match in an existing folder and a missing folder are told apart by the error, though both
  // give an empty list.
  EXPECT_TRUE(Scan("C:\\ART\\*.PCX", &err).empty());
  EXPECT_EQ(err, DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(Scan("C:\\NONE\\*.*", &err).empty());
  EXPECT_EQ(err, DWORD(ERROR_PATH_NOT_FOUND));
  const V root = Scan("C:\\*.*");
  EXPECT_EQ(root.front(), "ART");  // no "." or ".." in a root
  WIN32_FIND_DATA d;
  HANDLE h = FindFirstFile("C:\\ART\\490001.RXM", &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.nFileSizeLow, 2u);
  EXPECT_EQ(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(h);
  EXPECT_FALSE(FindClose(h));  // a closed search is no longer a handle
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(FolderTest, MoveAndCopy) {
  m.WriteHostFile("C:\\A\\ONE.TXT", "one");
  fs::create_directories(m.Root() / "hd" / "B");
  // A folder moves with its contents and takes a new name in the same step; the file is then read
  // at its new place.
  EXPECT_TRUE(MoveFile("C:\\A", "C:\\B\\A2"));
  EXPECT_EQ(m.ReadHostFile("C:\\B\\A2\\ONE.TXT"), "one");
  // The last argument set to TRUE refuses an existing target: the first copy creates it, and the
  // same call again must fail.
  EXPECT_TRUE(CopyFile("C:\\B\\A2\\ONE.TXT", "C:\\TWO.TXT", TRUE));
  EXPECT_FALSE(CopyFile("C:\\B\\A2\\ONE.TXT", "C:\\TWO.TXT", TRUE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
  m.WriteHostFile("C:\\THREE.TXT", "three");
  EXPECT_TRUE(CopyFile("C:\\THREE.TXT", "C:\\TWO.TXT", FALSE));
  EXPECT_EQ(m.ReadHostFile("C:\\TWO.TXT"), "three");
  EXPECT_FALSE(MoveFile("C:\\NONE", "C:\\X"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(MoveFile("C:\\TWO.TXT", "C:\\NODIR\\X"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

// Copies that run at once, even in one process, each write a temporary file of their own: every
// copy succeeds, the target is one of the sources whole, and no temporary file stays behind.
TEST_F(FolderTest, CopiesAtOnceToOneTargetEachLandWhole) {
  // Six threads with 20 copies each make 120 copies onto one target.
  constexpr int kWriters = 6;
  std::vector<std::string> sources;
  for (int i = 0; i < kWriters; ++i) {
    // Each source is one letter repeated 200000 times, so a target mixed from two copies equals
    // none of them.
    sources.push_back(std::string(200000, char('a' + i)));
    m.WriteHostFile("C:\\SRC\\" + std::to_string(i) + ".BIN", sources.back());
  }
  fs::create_directories(m.Host("C:\\OUT"));
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    // Failures are counted in an atomic and checked after the join.
    writers.emplace_back([i, &failures] {
      const std::string from = "C:\\SRC\\" + std::to_string(i) + ".BIN";
      for (int n = 0; n < 20; ++n)
        if (!CopyFile(from.c_str(), "C:\\OUT\\TARGET.BIN", FALSE)) ++failures;
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failures.load(), 0);
  const std::string landed = m.ReadHostFile("C:\\OUT\\TARGET.BIN");
  EXPECT_NE(std::find(sources.begin(), sources.end(), landed), sources.end()) << "a mixed copy of " << landed.size() << " bytes";
  std::vector<std::string> names;
  // Lists the host folder, so a leftover temporary file would show up whatever its name.
  for (const auto& e : fs::directory_iterator(m.Host("C:\\OUT"))) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"TARGET.BIN"}));
}

// Several errors share one cause, such as a bad name and a missing folder, so the cause alone does
// not identify the error. The last row has a number outside the mapping, which must fall back to
// the generic cause.
TEST(FileErrors, WindowsErrorsMapToCauses) {
  struct Case {
    LONG error;
    int cause;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
      {ERROR_PATH_NOT_FOUND, CFileException::badPath},
      {ERROR_INVALID_NAME, CFileException::badPath},
      {ERROR_ACCESS_DENIED, CFileException::accessDenied},
      {ERROR_ALREADY_EXISTS, CFileException::accessDenied},
      {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
      {ERROR_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_EOF, CFileException::endOfFile},
      {ERROR_NOT_READY, CFileException::hardIO},
      {ERROR_IO_DEVICE, CFileException::hardIO},
      {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
      {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
      {9999, CFileException::genericException},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFileException::OsErrorToException(c.error), c.cause) << c.error;
  }
}

}  // namespace
