/*
 * Keeps the sorted list of users and the one current user in step with the folders on disk and the
 * machine settings. StartUsers creates the store and runs Start, which fills the list and then
 * picks the recorded user or the guest. Later changes go through FindOrAddUser, RenameUser and
 * RemoveUser, which do the disk work before they touch the list and leave their outcome in
 * lastFailure_. An index is only a position in name order, so any insertion, removal or rename can
 * shift it. The namespace shell functions answer from the same store.
 */
#include "shell/users/SUserList.h"

#include "framework/settings/XPrefs.h"
#include "shell/users/CKidIni.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/system/SystemVersion.h"
#include "shell/users/UserFolders.h"
#include "shell/users/UserNames.h"

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<SUserList> g_users;

XPrefs& Machine() { return GetMachinePrefs(); }

XString RecordedCurrentUser() {
  return Machine().GetString(ids::kSectionGeneral, ids::kCurrentUser, XString());
}

void RecordCurrentUser(const XString& name) {
  Machine().SetString(ids::kSectionGeneral, ids::kCurrentUser, name);
}

// True for a folder of that name too, since only the existence of attributes is tested.
bool FileExists(const XString& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int SUserList::Users::Compare(const SUser* a, const SUser* b) const {
  const size_t n = std::min(a->name.size(), b->name.size());
  const int c = std::memcmp(a->name.data(), b->name.data(), n);  // unsigned bytes
  if (c != 0) return c < 0 ? -1 : 1;
  // The shared bytes are equal here, so length decides: "Ann" sorts before "Anna".
  if (a->name.size() == b->name.size()) return 0;
  return a->name.size() < b->name.size() ? -1 : 1;
}

SUserList::SUserList(XFolderPath programFolder)
    : guestName_(LoadXString(ids::kGuestName)),
      programFolder_(programFolder.IsEmpty() ? GetUsersRootFolder() : std::move(programFolder)) {
  // Set in the body because currentName_ is declared before guestName_: an initializer in the list
  // would read guestName_ before it is constructed.
  currentName_ = guestName_;
}

void SUserList::ComputeCanAdd() {
  // The defaults allow adding, so a machine without these settings gets 1. The result is a
  // snapshot: after any of the three settings changes, this must run again.
  canAdd_ = Machine().GetBool(ids::kSectionGeneral, ids::kCanAddUsers, 1) &&
                    Machine().GetBool(ids::kSectionGeneral, ids::kAdultEnabledAddUsers, 1) &&
                    !Machine().GetBool(ids::kSectionGeneral, ids::kPupnook, 0)
                ? 1
                : 0;
}

void SUserList::SetCurrent(const XString& exactName) {
  currentName_ = exactName;
  currentValid_ = 1;
  RecordCurrentUser(exactName);
}

// Changes memory only; the recorded "Current User" stays unless the caller also writes it.
void SUserList::ClearCurrent() {
  currentName_.clear();
  currentValid_ = 0;
}

bool SUserList::SetCurrentUser(const XString& name) {
  const XString normalized = NormalizeUserName(name);
  if (normalized.empty()) {
    ClearCurrent();
    RecordCurrentUser(XString());
    return true;
  }
  LONG index = FindOrAddUser(normalized);
  // FindOrAddUser matches exact spelling only. For "anna" with "Anna" in the list it answers -1,
  // and this second search finds the existing user regardless of case.
  if (index < 0) index = FindUser(normalized);
  if (index < 0) return false;
  // Clears the kNameTaken that the exact search left behind when the second one succeeded.
  lastFailure_ = UserStoreFailure::kNone;
  SetCurrent(GetUser(index).name);
  return true;
}

XFolderPath SUserList::GetCurrentUserFolder() const {
  if (!currentValid_) return XFolderPath();
  const LONG index = IndexOfExactName(currentName_);
  return index < 0 ? XFolderPath() : GetUser(index).folder;
}

SUser SUserList::GetUser(LONG index) const {
  const Users::Node* node = users_.At(index);
  return node ? node->payload : SUser{};
}

LONG SUserList::IndexOfExactName(const XString& name) const {
  ZRBNode* it = users_.GetFirst();
  for (LONG i = 0; it != nullptr; ++i) {
    // GetNext hands back the present node and moves the iterator on, so i is the index of the node
    // being compared.
    if (Users::Payload(users_.GetNext(it)).name == name) return i;
  }
  return -1;
}

LONG SUserList::FindUser(const XString& name) const {
  const XString upper = UpperUserName(NormalizeUserName(name));
  if (upper.empty()) return -1;
  // The list is ordered by raw bytes, so "Anna" and "anna" can lie far apart; ignoring case
  // therefore takes a scan of the whole list.
  ZRBNode* it = users_.GetFirst();
  for (LONG i = 0; it != nullptr; ++i) {
    if (UpperUserName(Users::Payload(users_.GetNext(it)).name) == upper) return i;
  }
  return -1;
}

int SUserList::IsNameFree(const XString& name) const {
  const XString normalized = NormalizeUserName(name);
  return IsAcceptableUserName(normalized) && FindUser(normalized) < 0 ? 1 : 0;
}

LONG SUserList::InsertUser(SUser user) { return users_.IndexOf(users_.Insert(std::move(user))); }

LONG SUserList::FindOrAddUser(const XString& name) {
  lastFailure_ = UserStoreFailure::kNone;
  const XString normalized = NormalizeUserName(name);
  if (IsNameFree(normalized)) {
    SUser user{normalized, XFolderPath()};
    // The folder is made before the insertion, so a failure leaves the list as it was.
    if (!MakeUserFolder(user, programFolder_)) {
      lastFailure_ = UserStoreFailure::kFolderNotMade;
      return -1;
    }
    return InsertUser(std::move(user));
  }
  const LONG index = IndexOfExactName(normalized);
  if (index < 0) {
    // The name was not free and has no exact match, so an acceptable one must differ from a listed
    // name only in case.
    lastFailure_ = IsAcceptableUserName(normalized) ? UserStoreFailure::kNameTaken : UserStoreFailure::kRefusedName;
  }
  return index;
}

bool SUserList::RemoveUser(LONG index) {
  Users::Node* node = users_.At(index);
  if (node == nullptr) {
    lastFailure_ = UserStoreFailure::kNoSuchUser;
    return false;
  }
  lastFailure_ = UserStoreFailure::kNone;
  const SUser user = node->payload;
  // A folder that IsUserFolderOf does not recognise is left on disk, and that does not count as a
  // failure; only the record goes.
  if (IsUserFolderOf(user.folder, programFolder_) && !DeleteFolderTree(user.folder)) {
    lastFailure_ = UserStoreFailure::kFolderNotDeleted;
  }
  if (user.name == currentName_) ClearCurrent();
  users_.RemoveNode(node);
  return lastFailure_ == UserStoreFailure::kNone;
}

UserStoreFailure SUserList::CheckNewName(LONG index, const XString& name) const {
  if (users_.At(index) == nullptr) return UserStoreFailure::kNoSuchUser;
  if (!IsAcceptableUserName(name)) return UserStoreFailure::kRefusedName;
  const LONG holder = FindUser(name);
  // FindUser answers the first match, which may be another record with the same name as this user.
  // That is no conflict, so a user with a namesake can still change the case of its name.
  if (holder >= 0 && holder != index && !SameUserName(GetUser(holder).name, GetUser(index).name)) {
    return UserStoreFailure::kNameTaken;
  }
  return UserStoreFailure::kNone;
}

LONG SUserList::RenameUser(LONG index, const XString& newName) {
  const XString name = NormalizeUserName(newName);
  lastFailure_ = CheckNewName(index, name);
  if (lastFailure_ != UserStoreFailure::kNone) return -1;
  Users::Node* node = users_.At(index);
  // A copy, because the old name and folder are still needed after RemoveNode has taken the node
  // away.
  const SUser old = node->payload;
  // The settings file moves first: a move that fails leaves the user as it was, and an ini
  // file that cannot be written takes the settings file back.
  const XFilePath from = UserSettingsPath(old.folder, old.name);
  const XFilePath to = UserSettingsPath(old.folder, name);
  // There is nothing to move when IsWindows3 holds, when both names lead to the same path, or when
  // the user has no settings file yet.
  const bool moves = !IsWindows3() && from != to && FileExists(from);
  if (moves && MovePath(from, to) != 0) {
    lastFailure_ = UserStoreFailure::kSettingsNotMoved;
    return -1;
  }
  CKidIni kid(KidIniPath(old.folder));
  kid.SetName(name);
  if (!kid.Write()) {
    if (moves) MovePath(to, from);
    lastFailure_ = UserStoreFailure::kIniNotWritten;
    return -1;
  }
  // The list is sorted by name, so the record is taken out and inserted again; a name changed in
  // place could break the order.
  users_.RemoveNode(node);
  const LONG newIndex = InsertUser(SUser{name, old.folder});
  if (currentValid_ && old.name == currentName_) currentName_ = name;
  return newIndex;
}

void SUserList::Start(int launcherMode) {
  launcherMode_ = launcherMode;
  currentName_ = guestName_;
  currentValid_ = 1;
  // Both settings are reset at each start, so the values of the previous run do not carry over
  // into ComputeCanAdd.
  Machine().SetBool(ids::kSectionGeneral, ids::kPupnook, 0);
  Machine().SetBool(ids::kSectionGeneral, ids::kCanAddUsers, 1);
  ComputeCanAdd();
  if (!FolderExists(programFolder_)) {
    MakeFolderTree(programFolder_);
    // Recorded before the read below, so a newly made program folder starts with the guest and not
    // with an older recorded name.
    RecordCurrentUser(guestName_);
  }
  currentName_ = RecordedCurrentUser();
  ComputeCanAdd();
  RebuildUserList(*this);
  // The flag was cleared above, so if it is set now that happened during start-up, and no user is
  // picked from the list.
  if (Machine().GetBool(ids::kSectionGeneral, ids::kPupnook, 0)) return;
  // The recorded user, when the list has it (in any case); else the guest, added when missing.
  const LONG recorded = FindUser(RecordedCurrentUser());
  if (recorded >= 0) {
    // Records the list's spelling: a recorded "anna" becomes "Anna" when the list has it so.
    SetCurrent(GetUser(recorded).name);
    return;
  }
  currentName_ = guestName_;
  RecordCurrentUser(guestName_);
  // Fails when the guest is missing and its folder cannot be made; the program then runs without a
  // valid current user.
  if (!SetCurrentUser(guestName_)) ClearCurrent();
}

void StartUsers(int launcherMode) {
  // The store is assigned before Start runs, so GetUserList already answers it during start-up. A
  // second call destroys the previous store, and pointers to it become invalid.
  g_users = std::make_unique<SUserList>();
  g_users->Start(launcherMode);
}

SUserList* GetUserList() { return g_users.get(); }
void DeleteUsers() { g_users.reset(); }

namespace shell {

// Valid only with a folder: the per-user settings file is never written anywhere else.
bool IsCurrentUserValid() {
  return g_users != nullptr && g_users->IsCurrentUserValid() && !g_users->GetCurrentUserFolder().IsEmpty();
}

XString GetCurrentUserFolder() { return g_users != nullptr ? g_users->GetCurrentUserFolder().Text() : XString(); }

XString GetCurrentUserName() { return g_users != nullptr ? g_users->GetCurrentUserName() : XString(); }

}  // namespace shell
