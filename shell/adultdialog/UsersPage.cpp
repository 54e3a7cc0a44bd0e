/*
 * Shows the users of the store on a property page and passes the adult's choices back to the
 * store. Clicks and list selections arrive in OnCommand, which calls one method for each button;
 * that method runs a modal dialog, changes the store, reports a failure and refills the page. List
 * and store are tied together by exact name, not by index. The store is fetched again in each
 * method and may be null, which leaves the list empty and the buttons disabled. User changes take
 * effect at once; only the "Can Add User" check waits for the page to be saved.
 */
#include "shell/adultdialog/UsersPage.h"

#include "framework/core/XString.h"
#include "framework/settings/XPrefs.h"
#include "platform/base/StringHelpers.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/adultdialog/RemoveUserDialog.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/adultdialog/UserNameDialog.h"

// ----- UserListBox ------------------------------------------------------------------------------

UserListBox::~UserListBox() {
  // The handle is set only after DoDataExchange has attached the control, so a page that was never
  // shown has nothing to undo.
  if (m_hWnd) UnsubclassWindow();
}

void UserListBox::Fill() {
  ResetContent();
  const SUserList* users = GetUserList();
  if (users == nullptr) return;
  const std::string current = users->GetCurrentUserName();
  int selected = -1;
  for (LONG i = 0; i < users->GetCount(); ++i) {
    const std::string name = users->GetUser(i).name;
    // Index -1 appends without sorting, which keeps the store's order.
    const int index = InsertString(-1, name);
    // A matching name is not enough; the store must also hold its current user to be valid.
    // Otherwise `selected` stays -1, and SetCurSel(-1) leaves nothing selected.
    if (users->IsCurrentUserValid() && name == current) selected = index;
  }
  SetCurSel(selected);
}

std::string UserListBox::GetSelectedName() const {
  const int index = GetCurSel();
  return index < 0 ? std::string() : GetText(index);
}

// ----- UsersPage --------------------------------------------------------------------------------

UsersPage::UsersPage(std::string signedIn) : CPropertyPage(adult_ids::kUsersTemplate), list_(std::move(signedIn)) {}

UsersPage::~UsersPage() = default;

void UsersPage::DoDataExchange(CDataExchange* dx) {
  // The exchange runs for loading and for saving, but the list is attached only the first time.
  if (!list_.m_hWnd) DDX_Control(dx, adult_ids::kUserList, list_);
  XPrefs& machine = GetMachinePrefs();
  int canAdd = 0;
  if (!dx->m_bSaveAndValidate) {
    canAdd = machine.GetBool(ids::kSectionGeneral, ids::kCanAddUser, 1) ? 1 : 0;
    DDX_Check(dx, adult_ids::kCanAddUserCheck, canAdd);
    // Fill comes before EnableRenameAndRemove, which reads the selection that Fill makes.
    list_.Fill();
    EnableAdd();
    EnableRenameAndRemove();
    return;
  }
  // When saving, DDX_Check overwrites the initial 0 with the state of the check box, and that is
  // what gets stored.
  DDX_Check(dx, adult_ids::kCanAddUserCheck, canAdd);
  machine.SetBool(ids::kSectionGeneral, ids::kCanAddUser, canAdd);
}

void UsersPage::EnableAdd() {
  const SUserList* users = GetUserList();
  if (CWnd* add = GetDlgItem(adult_ids::kAddUser)) add->EnableWindow(users && users->GetCount() < SUserList::kMaxUsers);
}

void UsersPage::EnableRenameAndRemove() {
  const SUserList* users = GetUserList();
  const std::string name = list_.GetSelectedName();
  // SignedIn() is the name given when the page was built. The store's current user would not do
  // here, because it follows the selection and so would nearly always equal `name`.
  const bool allowed = users != nullptr && list_.GetCurSel() >= 0 && name != list_.SignedIn() &&
                       name != std::string(users->GetGuestName());
  for (int id : {adult_ids::kRenameUser, adult_ids::kRemoveUser}) {
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(allowed);
  }
}

void UsersPage::Refill() {
  list_.Fill();
  EnableAdd();
  EnableRenameAndRemove();
}

LONG UsersPage::IndexOfExactly(const SUserList& users, const std::string& name) {
  for (LONG i = 0; i < users.GetCount(); ++i) {
    if (users.GetUser(i).name == name) return i;
  }
  return -1;
}

void UsersPage::ShowFailure(UserStoreFailure failure, const std::string& name) {
  UINT text = 0;
  switch (failure) {
    // Returns before the message box, as kNone has no text and would leave the id at 0.
    case UserStoreFailure::kNone: return;
    case UserStoreFailure::kRefusedName: text = adult_ids::kNameRefused; break;
    case UserStoreFailure::kNameTaken: text = adult_ids::kNameTaken; break;
    case UserStoreFailure::kNoSuchUser: text = adult_ids::kNoSuchUser; break;
    case UserStoreFailure::kFolderNotMade: text = adult_ids::kFolderNotMade; break;
    case UserStoreFailure::kIniNotWritten:
    case UserStoreFailure::kSettingsNotMoved: text = adult_ids::kNotRenamed; break;
    case UserStoreFailure::kFolderNotDeleted: text = adult_ids::kFolderNotDeleted; break;
  }
  MessageBox(platform::FormatString1(LoadXString(text), name), {}, MB_OK | MB_ICONEXCLAMATION);
}

void UsersPage::AddUser() {
  SUserList* users = GetUserList();
  AddUserDialog dialog(this);
  // The null test comes first, so without a store the dialog is built but never shown.
  if (users == nullptr || dialog.DoModal() != IDOK) return;
  if (users->FindOrAddUser(dialog.GetName()) < 0) {
    ShowFailure(users->GetLastFailure(), dialog.GetName());
  } else {
    // Making the added user current is what lets Refill select the new entry.
    users->SetCurrentUser(dialog.GetName());
  }
  Refill();
}

void UsersPage::RenameUser() {
  SUserList* users = GetUserList();
  const std::string old = list_.GetSelectedName();
  RenameUserDialog dialog(this, old);
  if (users == nullptr || dialog.DoModal() != IDOK) return;
  const LONG index = IndexOfExactly(*users, old);
  if (users->RenameUser(index, dialog.GetName()) < 0) {
    // When the old name has gone from the store the index is -1, and the message is chosen here
    // instead of being taken from the store's last failure.
    ShowFailure(index < 0 ? UserStoreFailure::kNoSuchUser : users->GetLastFailure(), old);
  } else {
    users->SetCurrentUser(dialog.GetName());
  }
  Refill();
}

void UsersPage::RemoveUser() {
  SUserList* users = GetUserList();
  const std::string name = list_.GetSelectedName();
  RemoveUserDialog dialog(this, name);
  if (users == nullptr || dialog.DoModal() != IDOK) return;
  if (!users->RemoveUser(IndexOfExactly(*users, name))) ShowFailure(users->GetLastFailure(), name);
  // The guest becomes current in either outcome, and Refill then builds the list and the buttons
  // from that.
  users->SetCurrentUser(users->GetGuestName());
  Refill();
}

BOOL UsersPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(static_cast<DWORD>(wParam));
  const int code = HIWORD(static_cast<DWORD>(wParam));
  if (id == adult_ids::kUserList && code == LBN_SELCHANGE) {
    if (SUserList* users = GetUserList()) {
      const std::string name = list_.GetSelectedName();
      // An empty name means that no entry is selected, so the store keeps its current user.
      if (!name.empty()) users->SetCurrentUser(name);
    }
    EnableRenameAndRemove();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case adult_ids::kAddUser: AddUser(); return TRUE;
      case adult_ids::kRenameUser: RenameUser(); return TRUE;
      case adult_ids::kRemoveUser: RemoveUser(); return TRUE;
      default: break;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}
