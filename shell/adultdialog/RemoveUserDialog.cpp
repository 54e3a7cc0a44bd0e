/*
 * Puts the user's name into the question by reading the label's own text back, replacing its "%s"
 * through FormatNameLabel and setting the result again.
 */
#include "shell/adultdialog/RemoveUserDialog.h"

#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/adultdialog/UserNameDialog.h"

RemoveUserDialog::RemoveUserDialog(CWnd* parent, std::string name)
    : CDialog(adult_ids::kRemoveUserTemplate, parent), name_(std::move(name)) {}

RemoveUserDialog::~RemoveUserDialog() = default;

BOOL RemoveUserDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(adult_ids::kRemoveLabel, FormatNameLabel(GetDlgItemText(adult_ids::kRemoveLabel), name_));
  return TRUE;
}
