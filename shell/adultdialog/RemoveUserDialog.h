// The Users page's question before a user goes (template 109): "Are you sure you want to
// remove the user "<name>"?" with Yes (IDOK) and No (IDCANCEL).
#pragma once
#include "platform/dialogs/CDialog.h"

#include <string>

class RemoveUserDialog : public CDialog {
 public:
  RemoveUserDialog(CWnd* parent, std::string name);
  ~RemoveUserDialog() override;

  BOOL OnInitDialog() override;

 private:
  std::string name_;
};
