// The users store: every child who uses the program, with a folder of its own in the program
// folder ("Kid" and a five-digit number) that holds "ORVNKID.INI" with the child's name, the
// child's settings file ("<name>.ini", progress, rewards and levels) and saved work; and the
// current user, whose folder and settings file the program uses. One store per program, built
// from the folders on disk at start-up (StartUsers) and deleted at shutdown.
//
// Names follow one rule (shell/users/UserNames.h): trimmed, at most 31 characters, told apart
// without regard to case. The current user's name is always the exact spelling of a user in
// the list (the settings file is named from it), or there is no valid current user.
#pragma once
#include "framework/core/XPath.h"
#include "framework/core/XSortedList.h"
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

struct SUser {
  XString name;
  XFolderPath folder;  // no trailing backslash
};

// Why the store's last operation that changes the users did not do all it was asked
// (SUserList::GetLastFailure); the adult dialog's Users page shows it to the adult.
enum class UserStoreFailure {
  kNone,
  kRefusedName,       // the name breaks the names' rule
  kNameTaken,         // another user has the name
  kNoSuchUser,        // no user at that index
  kFolderNotMade,     // the user's folder or its ORVNKID.INI could not be made
  kIniNotWritten,     // the new name could not be written into ORVNKID.INI
  kSettingsNotMoved,  // the settings file could not take the new name's file name
  kFolderNotDeleted,  // the user's folder, or something in it, could not be deleted
};

class SUserList {
 public:
  // The users by name: the bytes compared as unsigned values, a prefix first (so every name
  // that begins with an upper-case letter comes before every name that begins with a
  // lower-case one); equal names may occur more than once.
  class Users : public XSortedList<SUser> {
   public:
    int Compare(const SUser* a, const SUser* b) const override;
  };

  // The most users the store holds (the dialogs offer no Add beyond it).
  static constexpr LONG kMaxUsers = 100;

  // An empty store for the users of `programFolder` (the program file's folder unless given):
  // the guest (string 30017, "Guest") current and valid.
  explicit SUserList(XFolderPath programFolder = XFolderPath());
  SUserList(const SUserList&) = delete;
  SUserList& operator=(const SUserList&) = delete;

  XString GetCurrentUserName() const { return currentName_; }
  XString GetGuestName() const { return guestName_; }
  bool IsCurrentUserValid() const { return currentValid_ != 0; }
  // General "Can Add Users" and "Adult enabled add users" set and "Pupnook" not.
  bool CanAddUsers() const { return canAdd_ != 0; }
  void ComputeCanAdd();
  LONG GetCount() const { return users_.GetCount(); }
  const Users& GetUsers() const { return users_; }
  // The folder that holds the user folders, without a trailing backslash.
  const XFolderPath& GetProgramFolder() const { return programFolder_; }
  int GetLauncherMode() const { return launcherMode_; }

  // Makes the user of that name current, adding it when no user has the name; the current
  // name becomes the matching user's exact spelling and is recorded as General "Current User".
  // An empty name leaves no valid current user (recorded as empty). A name the store cannot
  // take (refused characters, or its folder cannot be made) keeps the previous current user:
  // false then.
  bool SetCurrentUser(const XString& name);
  // The folder of the current user; empty while there is no valid current user. Never throws.
  XFolderPath GetCurrentUserFolder() const;
  // A copy of the user at the 0-based index; an empty record outside the list.
  SUser GetUser(LONG index) const;
  // 1 when the name is acceptable and no user has it (without regard to case).
  int IsNameFree(const XString& name) const;
  // The index of the user whose name, normalised, equals this one without regard to case
  // (the first in list order); -1 when none.
  LONG FindUser(const XString& name) const;
  // When the name is free, a new user folder is made and the user added; otherwise the user
  // whose name equals the normalised name exactly is looked up. Its index, or -1 (a name that
  // matches a user only without regard to case, a refused name, a folder that cannot be made;
  // GetLastFailure says which).
  LONG FindOrAddUser(const XString& name);
  // Deletes the user's folder with everything in it (only a user folder of this store's
  // program folder is ever deleted) and takes the user out of the list. Removing the current
  // user leaves no valid current user; General "Current User" stays as it was. False when
  // there is no such user, or when the folder could not be deleted whole (the user leaves the
  // list all the same: its ORVNKID.INI is the first thing to go); GetLastFailure says which.
  bool RemoveUser(LONG index);
  // Gives the user a new name: its settings file moved to the new name's file, then the name
  // written into its "ORVNKID.INI", the current name following when it was this user.
  // Answers the new index, or -1 when the index is outside the list, the name is refused,
  // another user has it, the settings file cannot be moved or the ini file cannot be written
  // (nothing changes then; GetLastFailure says why).
  LONG RenameUser(LONG index, const XString& newName);
  // What kept the last FindOrAddUser, SetCurrentUser, RenameUser or RemoveUser from doing
  // all it was asked; kNone after one that did.
  UserStoreFailure GetLastFailure() const { return lastFailure_; }

  // Inserts a record as it is (the folder scan's and FindOrAddUser's insertion); its index.
  LONG InsertUser(SUser user);
  // Empties the list.
  void RemoveAllUsers() { users_.RemoveAll(); }
  // The start-up steps of StartUsers.
  void Start(int launcherMode);

 private:
  void SetCurrent(const XString& exactName);
  void ClearCurrent();
  LONG IndexOfExactName(const XString& name) const;
  UserStoreFailure CheckNewName(LONG index, const XString& name) const;

  int canAdd_ = 0;
  XString launcherFolder_;  // always empty
  Users users_;
  XString currentName_;
  XString guestName_;
  int currentValid_ = 1;
  int launcherMode_ = 0;
  XFolderPath programFolder_;
  UserStoreFailure lastFailure_ = UserStoreFailure::kNone;
};

// Builds the one store from the user folders on disk (launcher mode 0).
void StartUsers(int launcherMode = 0);
// The one store, or null before StartUsers and after DeleteUsers.
SUserList* GetUserList();
// Deletes the store (shutdown).
void DeleteUsers();

// What the framework asks of the users store (its per-user settings, the saved-work author):
// answers of the one store, and of no store (no valid current user) before StartUsers.
namespace shell {
bool IsCurrentUserValid();
XString GetCurrentUserFolder();
XString GetCurrentUserName();
}  // namespace shell
