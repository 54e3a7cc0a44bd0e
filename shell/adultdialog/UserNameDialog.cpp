/*
 * Asks for a user name and lets OK end the dialog only once the users store has said that the name
 * is free. A change in the field runs an exchange that copies the text into name_ and then sets
 * the OK button from it, so the name can still be read after the window is gone. The Add and
 * Rename forms share this and differ in their template; Rename also puts the old name into its
 * label.
 */
#include "shell/adultdialog/UserNameDialog.h"

#include "framework/core/XString.h"
#include "platform/base/StringHelpers.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/users/SUserList.h"
#include "shell/users/UserNames.h"

UserNameDialog::UserNameDialog(UINT templateId, CWnd* parent, std::string name)
    : CDialog(templateId, parent), edit_(kRefusedUserNameCharacters), name_(std::move(name)) {}

UserNameDialog::~UserNameDialog() = default;

void UserNameDialog::DoDataExchange(CDataExchange* dx) {
  if (!edit_.m_hWnd) DDX_Control(dx, adult_ids::kNameField, edit_);
  DDX_Text(dx, adult_ids::kNameField, name_);
}

BOOL UserNameDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  edit_.LimitText(int(kMaxUserNameLength));
  UpdateData(TRUE);
  EnableOk();
  return TRUE;
}

void UserNameDialog::EnableOk() {
  // Blanks alone keep OK off, while a blank followed by a letter turns it on.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(name_.find_first_not_of(' ') != std::string::npos);
}

BOOL UserNameDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(static_cast<DWORD>(wParam)) == adult_ids::kNameField && HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE) {
    UpdateData(TRUE);
    EnableOk();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void UserNameDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  const SUserList* users = GetUserList();
  if (users != nullptr && users->IsNameFree(name_)) {
    EndDialog(IDOK);
    return;
  }
  // Taken, or a name the store cannot take at all.
  const XString normalized = NormalizeUserName(name_);
  // The test runs on the normalized name, and the refusal shows that form too.
  const bool acceptable = IsAcceptableUserName(normalized);
  const XString text = acceptable ? LoadXString(adult_ids::kNameTaken)
                                  : platform::FormatString1(LoadXString(adult_ids::kNameRefused), normalized);
  MessageBox(text, {}, MB_OK | MB_ICONINFORMATION);
  // With the whole name selected, the next key typed replaces it.
  edit_.SetSel(0, -1);
  edit_.SetFocus();
}

AddUserDialog::AddUserDialog(CWnd* parent) : UserNameDialog(adult_ids::kAddUserTemplate, parent) {}
AddUserDialog::~AddUserDialog() = default;

RenameUserDialog::RenameUserDialog(CWnd* parent, std::string oldName)
    : UserNameDialog(adult_ids::kRenameUserTemplate, parent), oldName_(std::move(oldName)) {}
RenameUserDialog::~RenameUserDialog() = default;

BOOL RenameUserDialog::OnInitDialog() {
  UserNameDialog::OnInitDialog();
  SetDlgItemText(adult_ids::kRenameLabel, FormatNameLabel(GetDlgItemText(adult_ids::kRenameLabel), oldName_));
  return TRUE;
}

// The name is inserted as plain text, so a percent sign in it has no effect. Only the first "%s"
// is replaced, and a label without one comes back unchanged.
std::string FormatNameLabel(const std::string& label, const std::string& name) {
  std::string out = label;
  const std::size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, name);
  return out;
}
