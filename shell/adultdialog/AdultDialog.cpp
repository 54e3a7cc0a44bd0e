/*
 * Builds the sheet, swaps its standard buttons for its own row and runs it modally. The signed-in
 * name is copied at construction, because the store's current user may change while the sheet is
 * open, and OnDestroy puts that name back. A click goes through OnCommand to Play or Quit, which
 * remember the active page, apply, and only then end the dialog.
 */
#include "shell/adultdialog/AdultDialog.h"

#include "framework/core/XString.h"
#include "platform/base/StringHelpers.h"
#include "platform/dialogs/DialogFont.h"
#include "platform/dialogs/Help.h"
#include "platform/windows/VirtualKeys.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/adultdialog/CreditsDialog.h"
#include "shell/users/SUserList.h"

namespace {

int g_firstPage = 0;

// Gives an empty name when there is no users list.
std::string CurrentUserName() {
  const SUserList* users = GetUserList();
  return users != nullptr ? std::string(users->GetCurrentUserName()) : std::string();
}

}  // namespace

int AdultDialog::GetFirstPage() { return g_firstPage; }
void AdultDialog::SetFirstPage(int index) { g_firstPage = index; }

// signedIn_ is declared before the pages, so it is already filled when two of them take it. The
// order of the AddPage calls fixes the indices g_firstPage refers to: 0 preferences, 1 rungways, 2
// users.
AdultDialog::AdultDialog(CWnd* parent)
    : CPropertySheet(adult_ids::kSheetCaption, parent, UINT(g_firstPage)),
      signedIn_(CurrentUserName()),
      rungways_(signedIn_),
      users_(signedIn_) {
  AddPage(&preferences_);
  AddPage(&rungways_);
  AddPage(&users_);
}

AdultDialog::~AdultDialog() = default;

BOOL AdultDialog::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  // Must run before AddButtons: Play has id 1, the value of IDOK, so a later lookup by id could
  // find and hide Play.
  for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, ID_HELP}) {
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
  }
  RECT window;
  GetWindowRect(&window);
  // The window grows first because AddButtons measures it to put the row at the bottom.
  SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top + kExtraHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  AddButtons();
  CenterWindow();
  return TRUE;
}

void AdultDialog::AddButtons() {
  RECT window;
  GetWindowRect(&window);
  // A base unit spans 4 horizontal or 8 vertical dialog units. With a base of 8 by 16 pixels, a 40
  // by 12 button becomes 80 by 24 pixels.
  const LONG units = GetDialogBaseUnits();
  const int unitX = LOWORD(static_cast<DWORD>(units)), unitY = HIWORD(static_cast<DWORD>(units));
  auto across = [&](int u) { return u * unitX / 4; };
  auto down = [&](int u) { return u * unitY / 8; };
  const int windowUnits = (window.right - window.left) * 4 / unitX;
  const int top = (window.bottom - window.top) - down(21);
  // Places counted from the window's outer corner, made client coordinates.
  auto place = [&](CButton& button, int leftUnits, int id, const char* text, DWORD style) {
    POINT corner{window.left + across(leftUnits), window.top + top};
    ScreenToClient(&corner);
    const RECT r{corner.x, corner.y, corner.x + across(kButtonWidth), corner.y + down(kButtonHeight)};
    button.Create(text, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | style, r, this, UINT(id));
    button.SetFont(GetFont());
  };
  // Three buttons are counted back from the right edge. At base width 8 a 400-pixel window is 200
  // units wide, so Quit starts at 151, Help at 106 and Credits at 61, leaving 5 units between
  // neighbours.
  const int quitLeft = windowUnits - 49;
  place(play_, 10, adult_ids::kPlayButton, "&Play", BS_DEFPUSHBUTTON);
  place(quit_, quitLeft, adult_ids::kQuitButton, "&Quit", BS_PUSHBUTTON);
  place(help_, quitLeft - 45, adult_ids::kHelpButton, "&Help", BS_PUSHBUTTON);
  place(credits_, quitLeft - 90, adult_ids::kCreditsButton, "Cre&dits", BS_PUSHBUTTON);
}

BOOL AdultDialog::PreTranslateMessage(MSG* msg) {
  // Escape never leaves the sheet.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CPropertySheet::PreTranslateMessage(msg);
}

BOOL AdultDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      case adult_ids::kPlayButton: Play(); return TRUE;
      case adult_ids::kQuitButton: Quit(); return TRUE;
      case adult_ids::kCreditsButton: ShowCredits(); return TRUE;
      case adult_ids::kHelpButton: ShowHelp(); return TRUE;
      default: break;
    }
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

void AdultDialog::Play() {
  g_firstPage = GetActiveIndex();
  // The pages may have left another user current; the message names the one who stays signed in,
  // since OnDestroy restores that user.
  if (CurrentUserName() != signedIn_) {
    MessageBox(platform::FormatString1(LoadXString(adult_ids::kStillCurrentUser), signedIn_), {},
               MB_OK | MB_ICONINFORMATION);
  }
  PressButton(PSBTN_APPLYNOW);
  EndDialog(adult_ids::kPlayButton);
}

void AdultDialog::Quit() {
  g_firstPage = GetActiveIndex();
  PressButton(PSBTN_APPLYNOW);
  EndDialog(adult_ids::kQuitResult);
}

void AdultDialog::ShowCredits() {
  CreditsDialog credits(this);
  credits.DoModal();
}

void AdultDialog::ShowHelp() { WinHelp(0, HELP_CONTENTS); }

void AdultDialog::OnDestroy() {
  // Comes after the apply in Play and Quit, so the pages save while their chosen user is still
  // current.
  if (SUserList* users = GetUserList()) users->SetCurrentUser(signedIn_);
  CPropertySheet::OnDestroy();
}

INT_PTR RunAdultDialog(CWnd* parent) {
  AdultDialog dialog(parent);
  return dialog.DoModal();
}
