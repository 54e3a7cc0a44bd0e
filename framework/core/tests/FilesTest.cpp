/*
 * Tests the folder helpers and XFile on a scratch machine whose drive paths, such as C:\T, map to
 * host files. A test usually acts through the tested calls and then looks at the host files
 * directly, so a wrong answer from those calls cannot hide itself. FolderTest owns the machine,
 * FileTest is another name for it, and SaveTest adds a search for leftover temporary files.
 * Failures are compared by the cause in the CFileException, with -1 standing for no such
 * exception.
 */
#include "framework/core/XFile.h"
#include "framework/core/XMessageBox.h"
#include "framework/core/XPath.h"
#include "platform/machine/CFile.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/testing/TestMachine.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using core_tests::CauseOf;
using core_tests::MessageBoxes;

class FolderTest : public ::testing::Test {
 protected:
  // Built anew with the fixture for each test and destroyed after the test body, so files a test
  // still holds open as locals are closed before the machine goes.
  platform::ScopedTestMachine m;
  // Gives the host path behind a drive path, for checks with std::filesystem that bypass the code
  // under test.
  std::filesystem::path Host(const char* p) { return m.Host(p); }
};

TEST_F(FolderTest, AppFolderEndsWithABackslash) {
  const XString f = GetAppFolder().Text();
  // Stops the test here on an empty string, because back() below needs at least one character.
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), '\\');
  EXPECT_EQ(f.substr(1, 2), ":\\");
}

TEST_F(FolderTest, MakeFolderTreeCreatesTheMissingFoldersAndKeepsTheCurrentOne) {
  ASSERT_TRUE(CreateDirectory("C:\\A"));
  // The current folder lies outside the tree, so a call that moved into the new folders and stayed
  // there would show in the check below.
  ASSERT_TRUE(SetCurrentDirectory("C:\\WINDOWS"));
  // A exists already and B and C do not, so the call must accept an existing folder on the way
  // down. The trailing backslash must not count as one more name.
  MakeFolderTree("C:\\A\\B\\C\\");
  EXPECT_TRUE(FolderExists("C:\\A\\B"));
  EXPECT_TRUE(FolderExists("C:\\A\\B\\C"));
  EXPECT_EQ(platform::CurrentMachine().CurrentDirectory(), "C:\\WINDOWS");
  MakeFolderTree("REL\\SUB");  // relative to the current folder
  EXPECT_TRUE(FolderExists("C:\\WINDOWS\\REL\\SUB"));
  EXPECT_EQ(platform::CurrentMachine().CurrentDirectory(), "C:\\WINDOWS");
}

TEST_F(FolderTest, FolderExistsIgnoresTrailingBackslashes) {
  ASSERT_TRUE(CreateDirectory("C:\\A"));
  // Unescaped, this path is C:\A followed by two backslashes.
  EXPECT_TRUE(FolderExists("C:\\A\\\\"));
  EXPECT_TRUE(FolderExists("C:\\A"));
  EXPECT_FALSE(FolderExists("C:\\B\\\\"));
  EXPECT_FALSE(FolderExists(""));
}

TEST_F(FolderTest, DeleteFolderTreeRemovesEverythingWithoutMovingTheCurrentFolder) {
  m.WriteHostFile("C:\\T\\A.TXT", "a");
  m.WriteHostFile("C:\\T\\SUB\\B.TXT", "b");
  m.WriteHostFile("C:\\T\\SUB\\DEEP\\C.TXT", "c");
  ASSERT_TRUE(SetCurrentDirectory("C:\\WINDOWS"));
  EXPECT_TRUE(DeleteFolderTree("C:\\T"));
  EXPECT_FALSE(FolderExists("C:\\T"));
  EXPECT_EQ(platform::CurrentMachine().CurrentDirectory(), "C:\\WINDOWS");
}

// A false result does not mean that nothing was done: X.TXT is deleted, and the folder stays
// because .KEEP is still inside it.
TEST_F(FolderTest, DeleteFolderTreeLeavesDotNamesAndThereforeTheirFolder) {
  m.WriteHostFile("C:\\T\\.KEEP", "k");
  m.WriteHostFile("C:\\T\\X.TXT", "x");
  EXPECT_FALSE(DeleteFolderTree("C:\\T"));
  EXPECT_TRUE(std::filesystem::exists(Host("C:\\T\\.KEEP")));
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\T\\X.TXT")));
}

TEST_F(FolderTest, DeleteFolderTreeRemovesLinksWithoutFollowingThem) {
  m.WriteHostFile("C:\\KEEP\\PRECIOUS.TXT", "p");
  m.WriteHostFile("C:\\T\\A.TXT", "a");
  std::filesystem::create_directory_symlink(Host("C:\\KEEP"), Host("C:\\T") / "LINK");
  // Root() is the host folder that holds drives.txt. Following this link would delete the test
  // machine itself, which the check on drives.txt below would show.
  std::filesystem::create_directory_symlink(m.Root(), Host("C:\\T") / "OUT");  // off the drive
  std::filesystem::create_symlink(Host("C:\\KEEP\\PRECIOUS.TXT"), Host("C:\\T") / "FILELINK");
  EXPECT_TRUE(DeleteFolderTree("C:\\T"));
  EXPECT_FALSE(FolderExists("C:\\T"));
  EXPECT_EQ(m.ReadHostFile("C:\\KEEP\\PRECIOUS.TXT"), "p");
  EXPECT_TRUE(std::filesystem::exists(m.Root() / "drives.txt"));
  // A link named as the folder goes itself.
  std::filesystem::create_directory_symlink(Host("C:\\KEEP"), Host("C:\\") / "L2");
  // The path is itself a link here: the link is removed, and the folder it points to keeps its
  // contents.
  EXPECT_TRUE(DeleteFolderTree("C:\\L2"));
  EXPECT_EQ(m.ReadHostFile("C:\\KEEP\\PRECIOUS.TXT"), "p");
}

TEST_F(FolderTest, DeleteFolderTreeStopsAtTheFirstFailure) {
  m.WriteHostFile("C:\\T\\A.TXT", "a");
  m.WriteHostFile("C:\\T\\B.TXT", "b");
  m.WriteHostFile("C:\\T\\C.TXT", "c");
  // The open handle makes the deletion of B.TXT fail. A.TXT gone and C.TXT still there then show
  // that the walk went in name order and ended at B.TXT.
  CFile held("C:\\T\\B.TXT", CFile::modeRead | CFile::shareDenyNone);
  EXPECT_FALSE(DeleteFolderTree("C:\\T"));
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\T\\A.TXT")));
  EXPECT_TRUE(std::filesystem::exists(Host("C:\\T\\B.TXT")));
  EXPECT_TRUE(std::filesystem::exists(Host("C:\\T\\C.TXT")));  // not reached
  // Must be closed before the next part, or the second failure could come from this handle and not
  // from the current folder.
  held.Close();
  // The current folder inside the tree is not moved away: the tree stays.
  ASSERT_TRUE(SetCurrentDirectory("C:\\T"));
  EXPECT_FALSE(DeleteFolderTree("C:\\T"));
  EXPECT_EQ(platform::CurrentMachine().CurrentDirectory(), "C:\\T");
}

TEST_F(FolderTest, SmallFileTests) {
  m.WriteHostFile("C:\\F.TXT", "f");
  EXPECT_TRUE(IsFileReadable("C:\\F.TXT"));
  EXPECT_FALSE(IsFileReadable("C:\\NONE.TXT"));
  EXPECT_EQ(MovePath("C:\\F.TXT", "C:\\G.TXT"), 0);
  // MovePath returns 0 for success and something else for failure. The first move took F.TXT away,
  // so this one has no source.
  EXPECT_NE(MovePath("C:\\F.TXT", "C:\\H.TXT"), 0);
  EXPECT_TRUE(RemoveFile("C:\\G.TXT"));
  EXPECT_FALSE(RemoveFile("C:\\G.TXT"));
}

// ---------------------------------------------------------------------------------------------
// Files

using FileTest = FolderTest;

TEST_F(FileTest, WriteModeCreatesAMissingFileAndKeepsAnExistingOne) {
  {
    // The inner scope destroys the XFile without a call to Close; the file made by Open must still
    // be there afterwards.
    XFile f("C:\\NEW.DAT");
    f.Open(XFile::kModeWrite);
    EXPECT_TRUE(f.IsOpen());
  }
  EXPECT_TRUE(std::filesystem::exists(Host("C:\\NEW.DAT")));
  m.WriteHostFile("C:\\OLD.DAT", std::string(100, 'x'));
  XFile f("C:\\OLD.DAT");
  f.Open(XFile::kModeWrite);
  // Still 100 bytes, so Open did not truncate. With the position at 0, a write would overwrite
  // from the start and leave the rest, which is what TruncateHere is for.
  EXPECT_EQ(f.GetLength(), 100);
  EXPECT_EQ(f.GetPosition(), 0);
  f.Close();
  f.Open(XFile::kModeReadWrite);
  EXPECT_EQ(f.GetLength(), 100);
}

TEST_F(FileTest, ShortReadIsEndOfFileAndSeekFromTheEnd) {
  m.WriteHostFile("C:\\D.DAT", "0123456789ABCDEF");
  XFile f("C:\\D.DAT");
  f.Open(XFile::kModeRead);
  // 16 bytes less 4 is position 12. Four bytes remain, so the read of 10 below comes up short and
  // throws instead of returning a partial count.
  EXPECT_EQ(f.Seek(XFile::kFromEnd, -4), 12);
  char buf[10];
  try {
    f.Read(buf, 10);
    // ADD_FAILURE records the failure and lets the rest of the test run, whereas FAIL would return
    // from it.
    ADD_FAILURE() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::endOfFile);
    // A short read is not an operating system error, so the exception carries -1 and no file name.
    EXPECT_EQ(e.m_lOsError, -1);
    EXPECT_TRUE(e.m_strFileName.empty());
  }
  // An absolute seek comes first, so nothing here depends on where the failed read left the
  // position. Then 2 + 3 = 5, and reading two bytes gives "56" and ends at 7.
  f.Seek(XFile::kFromStart, 2);
  f.Seek(XFile::kFromCurrent, 3);
  f.Read(buf, 2);
  EXPECT_EQ(std::string(buf, 2), "56");
  f.Read(buf, 0);
  // Zero and negative counts read nothing and throw nothing; the position stays at 7.
  f.Read(buf, -3);
  EXPECT_EQ(f.GetPosition(), 7);
}

TEST_F(FileTest, LengthOfClosedFilesAndFailedOpens) {
  m.WriteHostFile("C:\\D.DAT", "12345");
  XFile f("C:\\D.DAT");
  // The length can be asked of a closed file, and asking leaves it closed.
  EXPECT_EQ(f.GetLength(), 5);
  EXPECT_FALSE(f.IsOpen());
  XFile missing("C:\\NONE.DAT");
  EXPECT_EQ(CauseOf([&] { missing.GetLength(); }), CFileException::fileNotFound);
  EXPECT_EQ(CauseOf([&] { missing.Open(XFile::kModeRead); }), CFileException::fileNotFound);
  EXPECT_FALSE(missing.IsOpen());
  missing.Close();  // never opened: nothing happens
  EXPECT_FALSE(missing.IsOpen());
  // A file open for reading denies writers.
  f.Open(XFile::kModeRead);
  XFile writer("C:\\D.DAT");
  EXPECT_EQ(CauseOf([&] { writer.Open(XFile::kModeWrite); }), CFileException::sharingViolation);
}

TEST_F(FileTest, ShorterRewriteLeavesNoStaleBytes) {
  {
    XFile f("C:\\SAVE.DAT");
    f.Open(XFile::kModeRewrite);
    f.Write("a long first version", 20);
  }
  {
    XFile f("C:\\SAVE.DAT");
    // Rewrite mode drops the 20 old bytes at Open. If they were kept, 15 of them would follow
    // "short".
    f.Open(XFile::kModeRewrite);
    f.Write("short", 5);
  }
  EXPECT_EQ(m.ReadHostFile("C:\\SAVE.DAT"), "short");
  // The keeping modes with TruncateHere do the same.
  {
    XFile f("C:\\SAVE.DAT");
    f.Open(XFile::kModeReadWrite);
    f.Write("ab", 2);
    // Cuts the file at the current position, 2. Without it the file would read "abort": the new
    // "ab" and then the last three bytes of "short".
    f.TruncateHere();
    EXPECT_EQ(f.GetLength(), 2);
  }
  EXPECT_EQ(m.ReadHostFile("C:\\SAVE.DAT"), "ab");
}

TEST_F(FileTest, FolderAndNameConstructorJoinsAndRefusesLongPaths) {
  // Has to exist before the refused constructor below, so that its message box is recorded by the
  // handler.
  MessageBoxes boxes;
  m.WriteHostFile("C:\\DATA\\A.TXT", "abc");
  XFile f(XFolderPath("C:\\DATA"), "A.TXT");
  EXPECT_EQ(f.GetPath().Text(), "C:\\DATA\\A.TXT");
  EXPECT_EQ(f.GetLength(), 3);
  // 255 letters, a backslash and 8 characters make a path of 264. The refusal both throws and
  // shows one box; the accepted join above showed none.
  EXPECT_EQ(CauseOf([] { XFile g(XFolderPath(std::string(255, 'D')), "LONG.TXT"); }),
            CFileException::badPath);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FileTest, SaveWholeFileReplacesTheContentsOrLeavesThemAlone) {
  m.WriteHostFile("C:\\SAVE.DAT", "a long first version");
  XFile::SaveWholeFile("C:\\SAVE.DAT", "short", 5);
  EXPECT_EQ(m.ReadHostFile("C:\\SAVE.DAT"), "short");
  XFile::SaveWholeFile("C:\\NEW.DAT", "", 0);
  EXPECT_EQ(m.ReadHostFile("C:\\NEW.DAT"), "");
  // Failures throw and keep the old contents.
  CFile held("C:\\SAVE.DAT", CFile::modeRead | CFile::shareDenyNone);
  EXPECT_EQ(CauseOf([] { XFile::SaveWholeFile("C:\\SAVE.DAT", "x", 1); }),
            CFileException::sharingViolation);
  held.Close();
  EXPECT_EQ(m.ReadHostFile("C:\\SAVE.DAT"), "short");
  EXPECT_EQ(CauseOf([] { XFile::SaveWholeFile("C:\\NO\\DIR.DAT", "x", 1); }),
            CFileException::badPath);
  // For these two targets the test asks for some CFileException and leaves its cause open.
  EXPECT_NE(CauseOf([] { XFile::SaveWholeFile("D:\\ON.CD", "x", 1); }), -1);
  EXPECT_NE(CauseOf([] { XFile::SaveWholeFile("C:\\WINDOWS", "x", 1); }), -1);
}

// A save writes beside the file and replaces it at Close, only when every write succeeded.
class SaveTest : public FileTest {
 protected:
  // The names in C:\ other than those given: temporary files left behind.
  std::vector<std::string> Strays() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(m.Host("C:\\"))) {
      const std::string name = e.path().filename().string();
      if (name.find(".tmp") != std::string::npos) out.push_back(name);
    }
    return out;
  }
};

TEST_F(SaveTest, TheOldFileStaysUntilCloseCommitsTheNewOne) {
  m.WriteHostFile("C:\\WORK.DAT", "the old work, longer");
  XFile f("C:\\WORK.DAT");
  f.Open(XFile::kModeSave);
  EXPECT_TRUE(f.IsSaving());
  f.Write("new", 3);
  // Going back over the pending data is allowed: "N" replaces the first byte of "new", giving
  // "New" with the length still 3.
  f.Seek(XFile::kFromStart, 0);
  f.Write("N", 1);
  EXPECT_EQ(f.GetLength(), 3);
  EXPECT_EQ(m.ReadHostFile("C:\\WORK.DAT"), "the old work, longer");
  // The temporary file is visible while the save is open. This also proves that Strays can find
  // one, which gives the later empty results their meaning.
  EXPECT_EQ(Strays().size(), 1u);
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.IsSaving());
  EXPECT_EQ(m.ReadHostFile("C:\\WORK.DAT"), "New");
  EXPECT_TRUE(Strays().empty());
  // A new file is made the same way.
  XFile g("C:\\NEW.DAT");
  g.Open(XFile::kModeSave);
  g.Write("x", 1);
  g.Close();
  EXPECT_EQ(m.ReadHostFile("C:\\NEW.DAT"), "x");
}

TEST_F(SaveTest, ASaveThatIsNotClosedOrIsAbandonedKeepsTheOldFile) {
  m.WriteHostFile("C:\\WORK.DAT", "old");
  {
    XFile f("C:\\WORK.DAT");
    f.Open(XFile::kModeSave);
    // The scope ends without Close, so the destructor discards the pending data instead of
    // committing it.
    f.Write("half", 4);
  }
  EXPECT_EQ(m.ReadHostFile("C:\\WORK.DAT"), "old");
  XFile f("C:\\WORK.DAT");
  f.Open(XFile::kModeSave);
  f.Write("half", 4);
  f.Abandon();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(m.ReadHostFile("C:\\WORK.DAT"), "old");
  EXPECT_TRUE(Strays().empty());
  f.Close();  // nothing left to commit
}

TEST_F(SaveTest, AFailedStepIsReportedAgainByCloseWhichKeepsTheOldFile) {
  m.WriteHostFile("C:\\WORK.DAT", "old");
  XFile f("C:\\WORK.DAT");
  f.Open(XFile::kModeSave);
  f.Write("new", 3);
  try {
    // The bad seek throws at once and is also remembered by the save, so a caller that swallows
    // this exception still cannot commit a damaged file.
    f.Seek(XFile::kFromStart, -1);
    FAIL() << "a seek before the start must fail";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_strFileName, "C:\\WORK.DAT");  // the file's name, not the temporary file's
  }
  f.Write("more", 4);  // this one works, but the save is already spoilt
  try {
    f.Close();
    FAIL() << "Close must report the failed seek";
  } catch (const CFileException& e) {
    // Close reports the cause of the earlier failed step, although the write after it succeeded.
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
    EXPECT_EQ(e.m_strFileName, "C:\\WORK.DAT");
  }
  // The file counts as closed even though Close threw, so no second Close is needed to tidy up.
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(m.ReadHostFile("C:\\WORK.DAT"), "old");
  EXPECT_TRUE(Strays().empty());
}

TEST_F(SaveTest, ACommitThatCannotReplaceTheFileReachesTheCaller) {
  m.WriteHostFile("C:\\WORK.DAT", "old");
  XFile f("C:\\WORK.DAT");
  f.Open(XFile::kModeSave);
  f.Write("new", 3);
  {
    // Opened after f, because a reader already present would make Open itself fail, as the last
    // test shows. Here the conflict first appears at the commit.
    CFile reader("C:\\WORK.DAT", CFile::modeRead | CFile::shareDenyNone);
    EXPECT_EQ(CauseOf([&] { f.Close(); }), CFileException::sharingViolation);
  }
  EXPECT_EQ(m.ReadHostFile("C:\\WORK.DAT"), "old");
  EXPECT_TRUE(Strays().empty());
  // A folder put in the file's place during the save.
  XFile g("C:\\LATER.DAT");
  g.Open(XFile::kModeSave);
  g.Write("new", 3);
  // Makes LATER.DAT a folder with something in it. The name was free when g was opened, so only
  // the commit can notice.
  std::filesystem::create_directories(m.Host("C:\\") / "LATER.DAT" / "inside");
  EXPECT_EQ(CauseOf([&] { g.Close(); }), CFileException::accessDenied);
  EXPECT_TRUE(std::filesystem::is_directory(m.Host("C:\\") / "LATER.DAT" / "inside"));
  EXPECT_TRUE(Strays().empty());
}

// Targets that cannot be replaced are refused at Open, before the caller has written any data that
// would be lost at Close.
TEST_F(SaveTest, TheOpenRefusesWhatItCouldNeverReplace) {
  m.WriteHostFile("C:\\HELD.DAT", "old");
  CFile reader("C:\\HELD.DAT", CFile::modeRead | CFile::shareDenyNone);
  XFile held("C:\\HELD.DAT");
  EXPECT_EQ(CauseOf([&] { held.Open(XFile::kModeSave); }), CFileException::sharingViolation);
  EXPECT_FALSE(held.IsOpen());
  XFile missing("C:\\NO\\WORK.DAT");
  EXPECT_EQ(CauseOf([&] { missing.Open(XFile::kModeSave); }), CFileException::badPath);
  XFile folder("C:\\WINDOWS");
  EXPECT_EQ(CauseOf([&] { folder.Open(XFile::kModeSave); }), CFileException::accessDenied);
  XFile cd("D:\\ON.CD");
  EXPECT_EQ(CauseOf([&] { cd.Open(XFile::kModeSave); }), CFileException::accessDenied);
  EXPECT_TRUE(Strays().empty());
}

}  // namespace
