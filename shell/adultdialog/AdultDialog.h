// The adult dialog (Ctrl+Alt+A over any screen): a property sheet of the class library with
// three pages, Preferences, Activity Settings and Users, whose OK, Cancel, Apply Now and Help
// are replaced by four buttons of its own: Play (back to the program, result 1), Credits, Help
// (the program's help file at its contents) and Quit (result 101, which the frame turns into
// the program's end). Escape does nothing. Both Play and Quit first let the active page save
// its data; the next opening shows the page that was active then. While the sheet is open the
// users store's current user is the pages' choice of user; when the sheet goes, the user who
// was signed in when it opened is current again.
#pragma once
#include "platform/dialogs/CPropertySheet.h"
#include "shell/adultdialog/PreferencesPage.h"
#include "shell/adultdialog/RungwaysPage.h"
#include "shell/adultdialog/UsersPage.h"

#include <string>

class AdultDialog : public CPropertySheet {
 public:
  static constexpr int kButtonWidth = 40, kButtonHeight = 12;  // dialog units of the system font
  static constexpr int kExtraHeight = 22;                       // pixels added below the pages

  explicit AdultDialog(CWnd* parent);
  ~AdultDialog() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  PreferencesPage& Preferences() { return preferences_; }
  RungwaysPage& Rungways() { return rungways_; }
  UsersPage& Users() { return users_; }
  const std::string& SignedIn() const { return signedIn_; }

  // The page the next sheet opens on (0 at the program's start).
  static int GetFirstPage();
  static void SetFirstPage(int index);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void AddButtons();
  void Play();
  void Quit();
  void ShowCredits();
  void ShowHelp();

  std::string signedIn_;
  PreferencesPage preferences_;
  RungwaysPage rungways_;
  UsersPage users_;
  CButton quit_, help_, credits_, play_;
};

// Runs the adult dialog over the window; its result (1 Play, 101 Quit).
INT_PTR RunAdultDialog(CWnd* parent);
