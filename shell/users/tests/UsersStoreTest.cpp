/*
 * Runs the users store on a test machine and compares the user list, the recorded current user and
 * the files on disk. A test writes its user folders first and then starts the store, which scans
 * them; later changes on disk are not in the list until the next start. When the recorded user is
 * not found, the start falls back on the guest and makes one in the first free folder if there is
 * none, which is why many expected lists and counts hold a "Guest" that the test did not write.
 */
#include "framework/core/XExceptions.h"
#include "framework/core/XMemory.h"
#include "platform/base/Trace.h"
#include "platform/machine/FileSystem.h"
#include "framework/settings/XPrefs.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/users/SUserList.h"
#include "shell/users/UserFolders.h"
#include "shell/users/UserNames.h"
#include "shell/tests/ShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shell_tests::ShellFixture;

class UsersStoreTest : public ShellFixture {
 protected:
  // A user folder written as an earlier run (or a hand) left it.
  void WriteUserFolder(const std::string& folder, const std::string& name) {
    machine_.WriteHostFile("C:\\NEBRIX\\" + folder + "\\ORVNKID.INI", "[UserInfo]\r\nName=" + name + "\r\n");
  }
  SUserList& Start() {
    // Tests that start the store again fetch the list again too, and do not go on with the
    // reference from the earlier start.
    StartUsers(0);
    return *GetUserList();
  }
  // Keeps the list's own order, so comparing the result also checks the sorting.
  std::vector<std::string> Names(const SUserList& users) const {
    std::vector<std::string> out;
    for (LONG i = 0; i < users.GetCount(); ++i) out.push_back(users.GetUser(i).name);
    return out;
  }
  // Reads the file and not the list, so it shows what a later start would find.
  std::optional<std::string> KidName(const std::string& folder) const {
    return IniValue("C:\\NEBRIX\\" + folder + "\\ORVNKID.INI", "UserInfo", "Name");
  }
};

TEST_F(UsersStoreTest, AFreshProgramFolderGetsTheGuestInFolderZero) {
  SUserList& users = Start();
  ASSERT_EQ(users.GetCount(), 1);
  EXPECT_EQ(users.GetUser(0).name, "Guest");
  EXPECT_EQ(users.GetUser(0).folder.Text(), "C:\\NEBRIX\\Kid00000");
  // The list, the ini file, the recorded setting and the current user must all agree after the
  // first start.
  EXPECT_EQ(KidName("Kid00000"), "Guest");
  EXPECT_EQ(StoredString("General", "Current User"), "Guest");
  EXPECT_EQ(users.GetCurrentUserName(), "Guest");
  EXPECT_TRUE(users.IsCurrentUserValid());
  EXPECT_EQ(users.GetCurrentUserFolder().Text(), "C:\\NEBRIX\\Kid00000");
}

TEST_F(UsersStoreTest, StartWritesItsOwnFlagsAndLeavesTheAdultsChoiceAlone) {
  StoreInt(ids::kSectionGeneral, ids::kCanAddUser, 0);
  // This key differs from the one above by a single letter: the start overwrites "Can Add Users"
  // and must leave "Can Add User" as it is.
  StoreInt(ids::kSectionGeneral, ids::kCanAddUsers, 0);
  StoreInt(ids::kSectionGeneral, ids::kPupnook, 1);
  SUserList& users = Start();
  EXPECT_EQ(StoredString("General", "Can Add Users"), "1");
  EXPECT_EQ(StoredString("General", "Pupnook"), "0");
  EXPECT_EQ(StoredString("General", "Can Add User"), "0");  // the login's key, untouched
  EXPECT_TRUE(users.CanAddUsers());
  StoreInt(ids::kSectionGeneral, ids::kAdultEnabledAddUsers, 0);
  // The stored switch takes effect through this call, so it comes before the check.
  users.ComputeCanAdd();
  EXPECT_FALSE(users.CanAddUsers());
}

TEST_F(UsersStoreTest, TheNextUserTakesTheFirstFreeNumber) {
  WriteUserFolder("Kid00000", "Guest");
  // Leaves a gap at 1. Numbering by the count of users (2) or by the highest number plus one (3)
  // would miss it.
  WriteUserFolder("Kid00002", "Cy");
  SUserList& users = Start();
  const LONG index = users.FindOrAddUser("Bo");
  ASSERT_GE(index, 0);
  EXPECT_EQ(users.GetUser(index).folder.Text(), "C:\\NEBRIX\\Kid00001");
  EXPECT_EQ(KidName("Kid00001"), "Bo");
}

TEST_F(UsersStoreTest, AFileInTheWayIsSkippedLikeAFolder) {
  // A plain file has attributes too, so number 0 counts as taken and the guest gets number 1.
  machine_.WriteHostFile("C:\\NEBRIX\\Kid00000", "not a folder");
  SUserList& users = Start();
  EXPECT_EQ(users.GetCurrentUserFolder().Text(), "C:\\NEBRIX\\Kid00001");
}

TEST_F(UsersStoreTest, NamesAreTrimmedAndCutTo31Characters) {
  const std::string forty(40, 'x');
  WriteUserFolder("Kid00000", forty);
  SUserList& users = Start();
  // "Guest" comes first because "G" (0x47) sorts before "x" (0x78).
  EXPECT_EQ(Names(users), (std::vector<std::string>{"Guest", std::string(31, 'x')}));
  const LONG index = users.FindOrAddUser("  Dee \t");
  ASSERT_GE(index, 0);
  EXPECT_EQ(users.GetUser(index).name, "Dee");
  // "C:\NEBRIX\" is 10 characters long, so the rest is the bare folder name.
  EXPECT_EQ(KidName(users.GetUser(index).folder.Text().substr(10)), "Dee");
}

TEST_F(UsersStoreTest, NamesDifferingOnlyInCaseAreOneUser) {
  WriteUserFolder("Kid00000", "Bob");
  SUserList& users = Start();
  // Taken after the start, so it includes the guest that was added beside Bob.
  const LONG count = users.GetCount();
  EXPECT_EQ(users.IsNameFree("bob"), 0);
  EXPECT_EQ(users.IsNameFree(" BOB "), 0);
  // A name that matches a user in all but case is neither found nor added: the result is -1, not
  // Bob's index.
  EXPECT_EQ(users.FindOrAddUser("bob"), -1);
  EXPECT_EQ(users.GetCount(), count);
  EXPECT_EQ(users.IsNameFree("Bobby"), 1);
  // Blanks trim to an empty name, which is not free because no user may have it.
  EXPECT_EQ(users.IsNameFree("   "), 0);
}

TEST_F(UsersStoreTest, UpperCaseNamesSortFirst) {
  WriteUserFolder("Kid00000", "adam");
  WriteUserFolder("Kid00001", "Zoe");
  WriteUserFolder("Kid00002", "Guest");
  WriteUserFolder("Kid00003", "Al");
  SUserList& users = Start();
  // The order is by byte value, "Z" (0x5A) before "a" (0x61), although names are told apart
  // without regard to case.
  EXPECT_EQ(Names(users), (std::vector<std::string>{"Al", "Guest", "Zoe", "adam"}));
}

// The current name is always a user's exact spelling, so the user's folder and settings file
// are the user's own and never the temporary folder.
TEST_F(UsersStoreTest, TheCurrentUserTakesTheStoredSpelling) {
  WriteUserFolder("Kid00000", "Bob");
  SUserList& users = Start();
  struct Case {
    const char* typed;
  } cases[] = {{"bob"}, {" Bob "}, {"BOB"}, {"Bob"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(users.SetCurrentUser(c.typed));
    EXPECT_EQ(users.GetCurrentUserName(), "Bob");
    EXPECT_EQ(users.GetCurrentUserFolder().Text(), "C:\\NEBRIX\\Kid00000");
    // The setting gets the stored spelling as well, whatever was typed.
    EXPECT_EQ(StoredString("General", "Current User"), "Bob");
  }
  GetUserPrefs().SetInt(ids::kSectionAge, ids::kAgeQuizzara, 1);
  EXPECT_EQ(IniValue("C:\\NEBRIX\\Kid00000\\Bob.ini", "Age", "Quizzara"), "1");
  EXPECT_FALSE(HostExists("C:\\WINDOWS\\TEMP\\bob.ini"));
}

TEST_F(UsersStoreTest, AGuestInLowerCaseIsTheGuest) {
  WriteUserFolder("Kid00000", "guest");
  // Matches no folder, so the start has to fall back on the guest, and must recognise "guest"
  // without regard to case.
  StoreString(ids::kSectionGeneral, ids::kCurrentUser, "Someone Deleted");
  SUserList& users = Start();
  EXPECT_EQ(users.GetCount(), 1);  // no second guest folder
  EXPECT_EQ(users.GetCurrentUserName(), "guest");
  EXPECT_EQ(users.GetCurrentUserFolder().Text(), "C:\\NEBRIX\\Kid00000");
  EXPECT_EQ(StoredString("General", "Current User"), "guest");
}

TEST_F(UsersStoreTest, TheRecordedUserIsCurrentAtStart) {
  WriteUserFolder("Kid00004", "Mia");
  // Recorded in another case than the folder's "Mia"; the match still succeeds, so no guest is
  // made.
  StoreString(ids::kSectionGeneral, ids::kCurrentUser, "mia");
  SUserList& users = Start();
  EXPECT_EQ(users.GetCurrentUserName(), "Mia");
  EXPECT_EQ(users.GetCount(), 1);  // no guest needed
}

TEST_F(UsersStoreTest, ARefusedNameKeepsThePreviousUser) {
  SUserList& users = Start();
  // Each name holds at least one refused character; for ".." and "Dr.Who" it is the dot.
  for (const char* name : {"..", "a\\b", "x/y", "what?", "Dr.Who", "star*"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(users.SetCurrentUser(name));
    EXPECT_EQ(users.GetCurrentUserName(), "Guest");
    EXPECT_TRUE(users.IsCurrentUserValid());
    EXPECT_EQ(users.FindOrAddUser(name), -1);
    EXPECT_EQ(users.IsNameFree(name), 0);
  }
  EXPECT_EQ(users.GetCount(), 1);
  // The guest has number 0, so a folder made by one of the refused attempts would be this one.
  EXPECT_FALSE(HostExists("C:\\NEBRIX\\Kid00001"));
}

TEST_F(UsersStoreTest, AnEmptyNameLeavesNoCurrentUser) {
  SUserList& users = Start();
  // A blank name is not an error: it signs the current user out and reports success, unlike the
  // refused names.
  EXPECT_TRUE(users.SetCurrentUser("   "));
  EXPECT_FALSE(users.IsCurrentUserValid());
  EXPECT_EQ(users.GetCurrentUserFolder().Text(), "");
  EXPECT_EQ(StoredString("General", "Current User"), "");
  // Without a current user there are no settings to return, so code that may run then has to ask
  // IsCurrentUserValid first.
  EXPECT_THROW(GetUserPrefs(), XRangeException);
}

// Names that would be paths or devices name files inside the user's folder only.
TEST_F(UsersStoreTest, NoNameWritesOutsideItsFolder) {
  SUserList& users = Start();
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"x:y", "x%3Ay.ini"}, {"CON", "%43ON.ini"}, {"nul", "%6Eul.ini"}, {"a<b>|c", "a%3Cb%3E%7Cc.ini"}};
  // In a file name a character that Windows refuses becomes "%" and its two hex digits: ":" is
  // 0x3A, so "x:y" gives "x%3Ay". A device name has its first letter written that way, "C" (0x43)
  // giving "%43ON", so that it no longer names the device.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A name that is not listed yet gets a user and a folder of its own here.
    ASSERT_TRUE(users.SetCurrentUser(c.name));
    const std::string folder = users.GetCurrentUserFolder().Text();
    ASSERT_EQ(folder.rfind("C:\\NEBRIX\\Kid", 0), 0u);
    GetUserPrefs().SetInt(ids::kSectionRewards, ids::kRewardFishEyes, 1);
    EXPECT_EQ(IniValue(folder + "\\" + c.file, "Rewards", "Fish Eyes"), "1");
    // Only the file name is escaped; the ini file keeps the name as typed, and that is what the
    // next start reads.
    EXPECT_EQ(IniValue(folder + "\\ORVNKID.INI", "UserInfo", "Name"), c.name);
  }
  EXPECT_FALSE(HostExists("C:\\NEBRIX\\CON"));
  StartUsers(0);  // the names read back as they were written
  EXPECT_GE(GetUserList()->FindUser("a<b>|c"), 0);
}

TEST_F(UsersStoreTest, AQuotedNameReadsBackWhole) {
  SUserList& users = Start();
  // Reading an ini value on Windows drops one pair of quotes around it, so a name written bare
  // would come back as "Al" without them.
  ASSERT_GE(users.FindOrAddUser("'Al'"), 0);
  StartUsers(0);
  EXPECT_GE(GetUserList()->FindUser("'Al'"), 0);
  EXPECT_EQ(GetUserList()->GetUser(GetUserList()->FindUser("'Al'")).name, "'Al'");
}

TEST_F(UsersStoreTest, RenameTrimsAndMovesTheSettingsFile) {
  WriteUserFolder("Kid00001", "Ann");
  SUserList& users = Start();
  // Ann has to be current, since the setting below goes to the current user's file and gives the
  // rename something to move.
  ASSERT_TRUE(users.SetCurrentUser("Ann"));
  GetUserPrefs().SetInt(ids::kSectionAge, ids::kAgeVertexia, 0);
  const LONG index = users.RenameUser(users.FindUser("Ann"), "  Anna ");
  ASSERT_GE(index, 0);
  EXPECT_EQ(users.GetUser(index).name, "Anna");
  EXPECT_EQ(KidName("Kid00001"), "Anna");
  EXPECT_FALSE(HostExists("C:\\NEBRIX\\Kid00001\\Ann.ini"));
  EXPECT_EQ(IniValue("C:\\NEBRIX\\Kid00001\\Anna.ini", "Age", "Vertexia"), "0");
  // The renamed user was the current one, so the current name has to follow.
  EXPECT_EQ(users.GetCurrentUserName(), "Anna");
  const LONG count = users.GetCount();
  ASSERT_TRUE(users.SetCurrentUser("  Anna "));  // what the Users page does next
  // Signing in with the new name must find the renamed user; a higher count would mean that a
  // second one was added.
  EXPECT_EQ(users.GetCount(), count);
  EXPECT_EQ(users.GetCurrentUserFolder().Text(), "C:\\NEBRIX\\Kid00001");
  // The default passed here is 3, so a 0 can only come from the settings file that moved along.
  EXPECT_EQ(GetUserPrefs().GetInt(ids::kSectionAge, ids::kAgeVertexia, 3, 0, 3), 0);
}

TEST_F(UsersStoreTest, RenameMovesTheFileOfEscapedNames) {
  WriteUserFolder("Kid00001", "a:b");
  SUserList& users = Start();
  ASSERT_TRUE(users.SetCurrentUser("a:b"));
  GetUserPrefs().SetInt(ids::kSectionRewards, ids::kRewardNightGlasses, 1);
  // Makes sure there is a file to move. Both its old and its new name have to be escaped: a move
  // from "a:b.ini" would not find it.
  ASSERT_TRUE(HostExists("C:\\NEBRIX\\Kid00001\\a%3Ab.ini"));
  ASSERT_GE(users.RenameUser(users.FindUser("a:b"), "c:d"), 0);
  EXPECT_EQ(IniValue("C:\\NEBRIX\\Kid00001\\c%3Ad.ini", "Rewards", "Night Glasses"), "1");
}

TEST_F(UsersStoreTest, RenameRefusesTakenAndRefusedNames) {
  WriteUserFolder("Kid00001", "Ann");
  WriteUserFolder("Kid00002", "Bo");
  SUserList& users = Start();
  const LONG ann = users.FindUser("Ann");
  // The index stays good through the refused calls, because none of them changes the list.
  EXPECT_EQ(users.RenameUser(ann, "bo"), -1);
  EXPECT_EQ(users.RenameUser(ann, "A.nn"), -1);
  EXPECT_EQ(users.RenameUser(ann, ""), -1);
  EXPECT_EQ(users.RenameUser(99, "Zed"), -1);
  EXPECT_EQ(KidName("Kid00001"), "Ann");
  // The new name equals the old one without regard to case, so the check for taken names has to
  // leave out the user being renamed.
  EXPECT_GE(users.RenameUser(ann, "ANN"), 0);  // a change of case of its own name
  EXPECT_EQ(KidName("Kid00001"), "ANN");
}

TEST_F(UsersStoreTest, RemoveDeletesTheUsersFolderOnly) {
  WriteUserFolder("Kid00001", "Ann");
  // A file in a subfolder, so the removal has to delete the whole tree and not just the ini file.
  machine_.WriteHostFile("C:\\NEBRIX\\Kid00001\\work\\robot.rbt", "x");
  SUserList& users = Start();
  ASSERT_TRUE(users.SetCurrentUser("Ann"));
  users.RemoveUser(users.FindUser("Ann"));
  EXPECT_FALSE(HostExists("C:\\NEBRIX\\Kid00001"));
  EXPECT_TRUE(HostExists("C:\\NEBRIX\\Kid00000\\ORVNKID.INI"));
  EXPECT_FALSE(users.IsCurrentUserValid());
  // The record still names a user who is gone, which the next start handles like any unknown name.
  EXPECT_EQ(StoredString("General", "Current User"), "Ann");  // unchanged, as recorded
  EXPECT_EQ(users.FindUser("Ann"), -1);
}

// Every operation that changes the users says why it did not do all it was asked, so that the
// adult dialog can tell the adult instead of failing silently.
TEST_F(UsersStoreTest, OperationsReportWhyTheyFailed) {
  WriteUserFolder("Kid00001", "Ann");
  WriteUserFolder("Kid00002", "Bo");
  SUserList& users = Start();
  const struct {
    const char* newName;
    UserStoreFailure failure;
  } renames[] = {{"bo", UserStoreFailure::kNameTaken}, {"A.nn", UserStoreFailure::kRefusedName},
                 {"   ", UserStoreFailure::kRefusedName}, {"Anna", UserStoreFailure::kNone}};
  // The successful rename stands last because each row looks "Ann" up again, and she is no longer
  // found once she is "Anna".
  for (const auto& r : renames) {
    SCOPED_TRACE(r.newName);
    const LONG index = users.RenameUser(users.FindUser("Ann"), r.newName);
    EXPECT_EQ(users.GetLastFailure(), r.failure);
    // The index and the failure have to tell the same story: an index of 0 or more exactly when
    // there is no failure.
    EXPECT_EQ(index >= 0, r.failure == UserStoreFailure::kNone);
  }
  // The index lies outside the list, which is reported before the new name matters.
  EXPECT_EQ(users.RenameUser(99, "Zed"), -1);
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kNoSuchUser);
  EXPECT_FALSE(users.RemoveUser(99));
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kNoSuchUser);
  EXPECT_EQ(users.FindOrAddUser("BO"), -1);  // only the case differs
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kNameTaken);
  EXPECT_EQ(users.FindOrAddUser("a*b"), -1);
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kRefusedName);
  EXPECT_GE(users.FindOrAddUser("Cy"), 0);
  // A success has to clear the failure that the call before left behind.
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kNone);
  EXPECT_TRUE(users.RemoveUser(users.FindUser("Cy")));
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kNone);
}

TEST_F(UsersStoreTest, ARenameWhoseSettingsFileCannotMoveChangesNothing) {
  WriteUserFolder("Kid00001", "Ann");
  SUserList& users = Start();
  ASSERT_TRUE(users.SetCurrentUser("Ann"));
  GetUserPrefs().SetInt(ids::kSectionAge, ids::kAgeVertexia, 1);
  machine_.WriteHostFile("C:\\NEBRIX\\Kid00001\\Anna.ini", "[Age]\r\nVertexia=3\r\n");  // in the way
  EXPECT_EQ(users.RenameUser(users.FindUser("Ann"), "Anna"), -1);
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kSettingsNotMoved);
  // The name in the ini file must still be the old one: with "Anna" there, the next start would
  // read the settings of the file that was in the way.
  EXPECT_EQ(KidName("Kid00001"), "Ann");
  EXPECT_EQ(users.GetCurrentUserName(), "Ann");
  // The value 1 is Ann's own; a 3 would mean that the other file had taken its place.
  EXPECT_EQ(IniValue("C:\\NEBRIX\\Kid00001\\Ann.ini", "Age", "Vertexia"), "1");
}

TEST_F(UsersStoreTest, ARenameWhoseIniCannotBeWrittenTakesTheSettingsFileBack) {
  WriteUserFolder("Kid00001", "Ann");
  SUserList& users = Start();
  ASSERT_TRUE(users.SetCurrentUser("Ann"));
  GetUserPrefs().SetInt(ids::kSectionAge, ids::kAgeVertexia, 1);
  // ORVNKID.INI becomes a folder: the new name cannot be written there.
  std::filesystem::remove(machine_.Host("C:\\NEBRIX\\Kid00001\\ORVNKID.INI"));
  // Nothing stands in the way of the settings file, so the ini file is the only step of the rename
  // that can fail.
  std::filesystem::create_directory(machine_.Host("C:\\NEBRIX\\Kid00001\\ORVNKID.INI"));
  EXPECT_EQ(users.RenameUser(users.FindUser("Ann"), "Anna"), -1);
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kIniNotWritten);
  EXPECT_EQ(IniValue("C:\\NEBRIX\\Kid00001\\Ann.ini", "Age", "Vertexia"), "1");
  // A half-done rename would leave the settings under a name the user does not have, so the file
  // must be back under the old name and gone from the new one.
  EXPECT_FALSE(HostExists("C:\\NEBRIX\\Kid00001\\Anna.ini"));
  EXPECT_EQ(users.GetCurrentUserName(), "Ann");
}

TEST_F(UsersStoreTest, AFolderThatCannotBeMadeOrDeletedIsReported) {
  WriteUserFolder("Kid00001", "Ann");
  SUserList& users = Start();
  // An entry whose name begins with "." is never deleted, so the folder stays.
  machine_.WriteHostFile("C:\\NEBRIX\\Kid00001\\.keep", "");
  EXPECT_FALSE(users.RemoveUser(users.FindUser("Ann")));
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kFolderNotDeleted);
  // The list and the disk differ from here on, but the ini file is deleted, so a new scan finds no
  // user in the folder that stayed.
  EXPECT_EQ(users.FindUser("Ann"), -1);  // out of the list all the same
  EXPECT_FALSE(HostExists("C:\\NEBRIX\\Kid00001\\ORVNKID.INI"));
  // The program folder has become a file: no user folder can be made in it.
  std::filesystem::remove_all(machine_.Host("C:\\NEBRIX"));
  machine_.WriteHostFile("C:\\NEBRIX", "not a folder");
  EXPECT_EQ(users.FindOrAddUser("Cy"), -1);
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kFolderNotMade);
  // Dee is not listed, so signing in has to make a folder first and fails for the same reason as
  // adding Cy.
  EXPECT_FALSE(users.SetCurrentUser("Dee"));
  EXPECT_EQ(users.GetLastFailure(), UserStoreFailure::kFolderNotMade);
}

// Only direct children named Kid and five digits are user folders; a stray ORVNKID.INI
// anywhere else makes no user, so removing users can never reach the program folder.
TEST_F(UsersStoreTest, StrayKidFilesMakeNoUsers) {
  machine_.WriteHostFile("C:\\NEBRIX\\ORVNKID.INI", "[UserInfo]\r\nName=Program\r\n");
  machine_.WriteHostFile("C:\\NEBRIX\\Data\\ORVNKID.INI", "[UserInfo]\r\nName=Data\r\n");
  // This folder's name fits, but the ini file lies one level deeper, where the scan does not look.
  machine_.WriteHostFile("C:\\NEBRIX\\Kid00003\\Deep\\ORVNKID.INI", "[UserInfo]\r\nName=Deep\r\n");
  // "Kid123" has 6 characters and "Kid000001" below has 9; a user folder's name has exactly 8.
  machine_.WriteHostFile("C:\\NEBRIX\\Kid123\\ORVNKID.INI", "[UserInfo]\r\nName=Short\r\n");
  machine_.WriteHostFile("C:\\NEBRIX\\Kid000001\\ORVNKID.INI", "[UserInfo]\r\nName=Long\r\n");
  WriteUserFolder("Kid00005", "Real");
  SUserList& users = Start();
  EXPECT_EQ(Names(users), (std::vector<std::string>{"Guest", "Real"}));
  users.RemoveUser(users.FindUser("Real"));
  // With both users removed, the files checked below would be gone if a removal reached beyond the
  // user's own folder.
  users.RemoveUser(users.FindUser("Guest"));
  EXPECT_TRUE(HostExists("C:\\NEBRIX\\ORVNKID.INI"));
  EXPECT_TRUE(HostExists("C:\\NEBRIX\\Data\\ORVNKID.INI"));
  EXPECT_TRUE(HostExists("C:\\NEBRIX\\Kid00003\\Deep\\ORVNKID.INI"));
}

TEST_F(UsersStoreTest, LinkedFoldersAreNeverUsers) {
  // The link's target holds an ini file with an acceptable name, so only the link check keeps
  // "Linked" out of the list.
  machine_.WriteHostFile("C:\\KEEP\\ORVNKID.INI", "[UserInfo]\r\nName=Linked\r\n");
  machine_.WriteHostFile("C:\\KEEP\\PRECIOUS.TXT", "keep me");
  machine_.WriteHostFile("C:\\NEBRIX\\Kid00000\\ORVNKID.INI", "[UserInfo]\r\nName=Guest\r\n");
  std::filesystem::create_directory_symlink(machine_.Host("C:\\KEEP"), machine_.Host("C:\\NEBRIX") / "Kid00001");
  SUserList& users = Start();
  EXPECT_EQ(users.FindUser("Linked"), -1);
  const LONG added = users.FindOrAddUser("New");
  ASSERT_GE(added, 0);
  EXPECT_EQ(users.GetUser(added).folder.Text(), "C:\\NEBRIX\\Kid00002");  // the link's number is taken
  // The file behind the link has to survive both the scan and the new user.
  EXPECT_TRUE(HostExists("C:\\KEEP\\PRECIOUS.TXT"));
}

TEST_F(UsersStoreTest, StoredNamesThatBreakTheRuleMakeNoUsers) {
  // An empty name and one with a dot both fail the name rule, each in a folder that is otherwise
  // in order.
  WriteUserFolder("Kid00001", "");
  WriteUserFolder("Kid00002", "a.b");
  WriteUserFolder("Kid00003", "Fine");
  SUserList& users = Start();
  EXPECT_EQ(Names(users), (std::vector<std::string>{"Fine", "Guest"}));
  // Number 0 was the first free one. Folders 1 and 2 give no users but still take their numbers.
  EXPECT_EQ(users.GetUser(users.FindUser("Guest")).folder.Text(), "C:\\NEBRIX\\Kid00000");
}

// A user whose file cannot be read is left out, and the others are listed: a file far too
// large is kept aside by the settings layer; a read that runs out of the heap pool is traced
// and skipped. The folder search ends either way.
TEST_F(UsersStoreTest, AUserWhoseFileCannotBeReadIsLeftOut) {
  WriteUserFolder("Kid00001", "Eve");
  WriteUserFolder("Kid00003", "Zed");
  // Noted before the starts, so that a folder search left open by either failure shows as a higher
  // count.
  const int searches = platform::OpenFindCount();
  {
    // 300 << 10 is 307,200 bytes with no section or name in them.
    machine_.WriteHostFile("C:\\NEBRIX\\Kid00002\\ORVNKID.INI", std::string(300 << 10, 'x'));
    ::testing::internal::CaptureStderr();
    SUserList& users = Start();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Names(users), (std::vector<std::string>{"Eve", "Guest", "Zed"}));
    // The file was renamed and not deleted, so its content can still be recovered.
    EXPECT_TRUE(HostExists("C:\\NEBRIX\\Kid00002\\ORVNKID.INI.bad"));
    EXPECT_EQ(platform::OpenFindCount(), searches);
    // Ends this store before the second part puts another ini file in the same folder.
    DeleteUsers();
  }
  {
    // The name alone has 204,800 characters, twice the 102,400 bytes that the ceiling below leaves
    // free.
    machine_.WriteHostFile("C:\\NEBRIX\\Kid00002\\ORVNKID.INI", "[UserInfo]\r\nName=" + std::string(200 << 10, 'y') + "\r\n");
    platform::Trace::StartCapture();
    XAllocationCounter& heap = GlobalAllocationCounter();
    // The ceiling is set from what is in use now, so the other, small ini files still fit and only
    // this one fails.
    ASSERT_TRUE(heap.SetPoolCeiling(heap.GetTotal() + (100 << 10)));
    StartUsers(0);
    // Lifted before the checks, which need memory themselves.
    heap.SetPoolCeiling(0);
    EXPECT_EQ(Names(*GetUserList()), (std::vector<std::string>{"Eve", "Guest", "Zed"}));
    const std::vector<std::string> lines = platform::Trace::Captured();
    platform::Trace::StopCapture();
    // The trace writes each backslash of the path twice, and the literal doubles them once more.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "users event=skipped folder=\"C:\\\\NEBRIX\\\\Kid00002\" reason=\"Out of memory.\""),
              lines.end());
    // Here an exception left the loop's body in the middle of the search, and the search still has
    // to be closed.
    EXPECT_EQ(platform::OpenFindCount(), searches);
  }
}

TEST_F(UsersStoreTest, WithoutAStoreThereIsNoCurrentUser) {
  // The fixture starts no store by itself, so these calls run with no user list at all.
  EXPECT_FALSE(shell::IsCurrentUserValid());
  EXPECT_EQ(shell::GetCurrentUserFolder(), "");
  EXPECT_THROW(GetUserPrefs(), XRangeException);
}

TEST(UserNamesTest, NormalisingAndComparing) {
  // The literal with the control character is split in two because "\x01b" would be read as one
  // escape, 0x1B. In the third row 33 characters are cut to 31 and then lose the blank at the end.
  struct Case {
    std::string in, normalized;
    bool acceptable;
  } cases[] = {
      {"  Ann  ", "Ann", true},
      {"\tBo\r\n", "Bo", true},
      {std::string(30, 'a') + "  b", std::string(30, 'a'), true},
      {"", "", false},
      {"a.b", "a.b", false},
      {"a\x01" "b", "a\x01" "b", false},
      {"x:y", "x:y", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizeUserName(c.in), c.normalized);
    // The check expects a normalised name, so the raw input is never passed to it.
    EXPECT_EQ(IsAcceptableUserName(NormalizeUserName(c.in)), c.acceptable);
  }
  // These are the two cases of an accented e, 0xE9 and 0xC9; folding only a to z would make them
  // two users.
  EXPECT_TRUE(SameUserName("\xE9ric", "\xC9RIC"));
  EXPECT_FALSE(SameUserName("Ann", "Anna"));
}

}  // namespace
