// The name dialogs of the Users page: Add User (template 108) and Rename User (template 1237).
// The name field refuses the characters that cannot stand in a name (" * ? \ / .) and takes at
// most 31 characters; OK is enabled while the name holds something other than blanks, and
// ends the dialog only with a name the users store can take and no user has (otherwise a
// message says why, and the name is selected for another try).
#pragma once
#include "platform/dialogs/CDialog.h"
#include "shell/adultdialog/MaskedEdit.h"

#include <string>

class UserNameDialog : public CDialog {
 public:
  UserNameDialog(UINT templateId, CWnd* parent, std::string name = {});
  ~UserNameDialog() override;

  const std::string& GetName() const { return name_; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void EnableOk();

  MaskedEdit edit_;
  std::string name_;
};

class AddUserDialog : public UserNameDialog {
 public:
  explicit AddUserDialog(CWnd* parent);
  ~AddUserDialog() override;
};

class RenameUserDialog : public UserNameDialog {
 public:
  RenameUserDialog(CWnd* parent, std::string oldName);
  ~RenameUserDialog() override;

  BOOL OnInitDialog() override;

 private:
  std::string oldName_;
};

// The label's own text with the name in place of its "%s".
std::string FormatNameLabel(const std::string& label, const std::string& name);
