/*
 * Drives the users page and its dialogs by script, and checks what the page shows as well as what
 * the user store holds afterwards. DoModal does not return until the sheet closes, so Run
 * schedules the steps on the backend's virtual clock before it opens the sheet. A step scripts
 * presses and entries, and what they led to is mostly checked in the step after it. The name
 * dialog is also tested alone, without a sheet, and message boxes are checked through the lines
 * recorded for them.
 */
#include "platform/dialogs/CPropertySheet.h"
#include "platform/windows/Clipboard.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/adultdialog/MaskedEdit.h"
#include "shell/adultdialog/UserNameDialog.h"
#include "shell/adultdialog/UsersPage.h"
#include "shell/adultdialog/tests/AdultDialogFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace adult_ids;
using shell_tests::AdultDialogFixture;

class UsersPageTest : public AdultDialogFixture {
 protected:
  // The store then lists four names, because Guest is there beside these three, and Ada is the
  // current user.
  UsersPageTest() { SignIn({"Ada", "Bo", "Cy"}); }

  // Runs the page alone on a sheet; the steps run one after another while it is up, then OK.
  void Run(std::vector<std::function<void(UsersPage&)>> steps) {
    UsersPage page(std::string(Users().GetCurrentUserName()));
    CPropertySheet sheet("Test");
    sheet.AddPage(&page);
    // Steps are 20 ms of virtual time apart: three of them run at 20, 40 and 60 ms from now, and
    // the closing OK comes at 80. A step may leave a dialog open for the next one, but the last
    // must leave only the sheet, or this OK would go to the wrong window.
    std::uint64_t at = Backend().Virtual().NowMs() + 20;
    for (auto& step : steps) {
      // The step is copied into the callback, while the page is taken by reference; that holds
      // because the page outlives DoModal.
      Backend().ScheduleAt(at, [&page, step] { step(page); });
      at += 20;
    }
    Backend().ScheduleAt(at, [&] { Script("press", {"OK"}); });
    ASSERT_EQ(sheet.DoModal(), IDOK);
  }
  static bool Enabled(UsersPage& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  static std::vector<std::string> Listed(UsersPage& page) {
    std::vector<std::string> out;
    for (int i = 0; i < page.List().GetCount(); ++i) out.push_back(page.List().GetText(i));
    return out;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (LONG i = 0; i < Users().GetCount(); ++i) out.push_back(Users().GetUser(i).name);
    return out;
  }
  // Cuts each recorded line between "text=" (5 characters) and " icon=", so the quotes around the
  // text stay in the result: a line with text="Hi" icon=information gives "Hi" with its quotes.
  // The expected strings below therefore carry quotes too.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const std::string& l : Lines("messagebox")) {
      const auto at = l.find("text=");
      out.push_back(l.substr(at + 5, l.find(" icon=") - at - 5));
    }
    return out;
  }
};

TEST_F(UsersPageTest, TheListFollowsTheStoreAndGuardsTheSignedInUserAndTheGuest) {
  Run({[&](UsersPage& page) {
    EXPECT_EQ(Listed(page), (std::vector<std::string>{"Ada", "Bo", "Cy", "Guest"}));
    EXPECT_EQ(page.List().GetSelectedName(), "Ada");
    EXPECT_TRUE(Enabled(page, kAddUser));
    // Ada is both signed in and current here. The next step tells the two apart: once Bo is chosen
    // he is the store's current user, yet he can be renamed and removed.
    EXPECT_FALSE(Enabled(page, kRenameUser));  // the signed-in user
    EXPECT_FALSE(Enabled(page, kRemoveUser));
    EXPECT_EQ(page.IsDlgButtonChecked(kCanAddUserCheck), UINT(BST_CHECKED));
    Script("choose", {"1000", "Bo"});
    Script("uncheck", {"Allow New Users to Add Themselves"});
  },
       [&](UsersPage& page) {
         EXPECT_EQ(std::string(Users().GetCurrentUserName()), "Bo");  // the selection is the current user
         EXPECT_TRUE(Enabled(page, kRenameUser));
         EXPECT_TRUE(Enabled(page, kRemoveUser));
         Script("choose", {"1000", "Guest"});
       },
       [&](UsersPage& page) {
         EXPECT_FALSE(Enabled(page, kRenameUser));
         EXPECT_FALSE(Enabled(page, kRemoveUser));
       }});
  // Read after the sheet has closed with OK, so the test does not fix at which moment the page
  // stores the setting.
  EXPECT_EQ(General("Can Add User"), "0");
}

TEST_F(UsersPageTest, AddingMakesTheUserAndItsFolderAndSelectsIt) {
  Run({[&](UsersPage&) {
         Script("press", {"Add"});
         // The blanks around the name must be gone in the list and in the store, which both hold
         // "Dee".
         Script("fill", {"New User Name", "  Dee "});
         // This OK closes the name dialog; the sheet gets its own from Run.
         Script("press", {"OK"});
       },
       [&](UsersPage& page) {
         EXPECT_EQ(page.List().GetSelectedName(), "Dee");
         EXPECT_TRUE(Enabled(page, kRemoveUser));
       }});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ada", "Bo", "Cy", "Dee", "Guest"}));
  EXPECT_EQ(std::string(Users().GetCurrentUserName()), "Dee");
  EXPECT_TRUE(HostExists(Users().GetUser(Users().FindUser("Dee")).folder.Text() + "\\ORVNKID.INI"));
}

TEST_F(UsersPageTest, ATakenNameIsRefusedAndTheDialogStaysOpen) {
  // One answer for each of the two refusals, queued before the boxes come up.
  Answer("ok");
  Answer("ok");
  Run({[&](UsersPage&) {
    Script("press", {"Add"});
    Script("fill", {"1005", "bo"});  // another user's name but for the case
    Script("press", {"OK"});
    Script("fill", {"1005", " Cy "});  // or but for the blanks
    Script("press", {"OK"});
    // The dialog is still open with a refused name in it, so it has to be cancelled before Run's
    // OK can reach the sheet.
    Script("press", {"Cancel"});
  }});
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>(2, "\"That name is already in the list.  Please choose a different name.\"")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ada", "Bo", "Cy", "Guest"}));
  const auto boxes = Lines("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("icon=information"), std::string::npos);
}

TEST_F(UsersPageTest, TheNameFieldRefusesFileNameCharactersAndTheThirtySecond) {
  AddUserDialog dialog(nullptr);
  std::string shown, afterPaste;
  bool okForBlanks = true, okForName = false;
  // Scheduled before DoModal blocks; the values are kept in locals and compared once the dialog
  // has closed.
  Backend().ScheduleAt(Backend().Virtual().NowMs() + 10, [&] {
    auto* edit = dialog.GetDlgItemAs<MaskedEdit>(kNameField);
    ASSERT_NE(edit, nullptr);
    for (char c : std::string("A.b\\c\"d*e?f/g")) edit->SendMessage(WM_CHAR, static_cast<unsigned char>(c), 0);
    shown = edit->GetWindowText();
    platform::SetClipboardText("x.y/z");
    // Pasted text is filtered as well: "x.y/z" adds only "xyz" to the seven letters already there.
    edit->Paste();
    afterPaste = edit->GetWindowText();
    edit->SetWindowText("   ");
    okForBlanks = dialog.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
    // Only the state of the OK button is looked at after this, not how many of the 40 characters
    // the field keeps.
    edit->SetWindowText(std::string(40, 'n'));
    okForName = dialog.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
    Script("press", {"Cancel"});
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, "Abcdefg");
  EXPECT_EQ(afterPaste, "Abcdefgxyz");
  EXPECT_FALSE(okForBlanks);
  EXPECT_TRUE(okForName);
  // Typed through the field, a 32nd character is refused.
  AddUserDialog typed(nullptr);
  // Scripts wait for a dialog, so they can be given before DoModal opens it.
  Script("fill", {"1005", std::string(32, 'k')});
  Script("press", {"OK"});
  ASSERT_EQ(typed.DoModal(), IDOK);
  EXPECT_EQ(typed.GetName(), std::string(31, 'k'));
}

TEST_F(UsersPageTest, RenamingAndRemovingAskFirstAndNameTheUser) {
  std::string renameLabel, removeLabel;
  Run({[&](UsersPage&) {
         Script("choose", {"1000", "Bo"});
         Script("press", {"Rename"});
       },
       [&](UsersPage&) {
         // The dialog opened by the step before is the active window now. Its label is copied
         // because the dialog is gone by the time of the comparison.
         if (CWnd* active = CWnd::GetActiveWindow()) renameLabel = active->GetDlgItemText(kRenameLabel);
         Script("fill", {"1005", "Bob"});
         Script("press", {"OK"});
       },
       [&](UsersPage& page) {
         EXPECT_EQ(page.List().GetSelectedName(), "Bob");
         Script("press", {"Remove"});
       },
       [&](UsersPage&) {
         if (CWnd* active = CWnd::GetActiveWindow()) removeLabel = active->GetDlgItemText(kRemoveLabel);
         Script("press", {"No"});  // nothing changes
       },
       [&](UsersPage&) {
         // Answering No must leave Bob in the store, so the second Remove still has a user to ask
         // about.
         EXPECT_GE(Users().FindUser("Bob"), 0);
         Script("press", {"Remove"});
         Script("press", {"Yes"});
       },
       [&](UsersPage& page) {
         EXPECT_EQ(page.List().GetSelectedName(), "Guest");  // the guest is current after a removal
         EXPECT_FALSE(Enabled(page, kRemoveUser));
       }});
  EXPECT_EQ(renameLabel, "&Rename \"Bo\" as:");
  EXPECT_EQ(removeLabel, "Are you sure you want to remove the user \"Bob\"?");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ada", "Cy", "Guest"}));
}

TEST_F(UsersPageTest, WithAHundredUsersAddIsOffered) {
  // The four users already there make the filling start at K4, and each new name has to be
  // accepted until the store is at its maximum. Add is disabled in that state.
  for (int i = Users().GetCount(); i < SUserList::kMaxUsers; ++i) ASSERT_GE(Users().FindOrAddUser("K" + std::to_string(i)), 0);
  Run({[&](UsersPage& page) { EXPECT_FALSE(Enabled(page, kAddUser)); },
       [&](UsersPage& page) {
         // This removal goes straight to the store. Add is looked at only after Cy has also been
         // removed through the page itself.
         Users().RemoveUser(Users().FindUser("K99"));
         Script("choose", {"1000", "Cy"});
         Script("press", {"Remove"});
         Script("press", {"Yes"});
         (void)page;
       },
       [&](UsersPage& page) { EXPECT_TRUE(Enabled(page, kAddUser)); }});
}

// What the store cannot do reaches the adult, who is told the user's name.
TEST_F(UsersPageTest, TheStoresFailuresAreShown) {
  Answer("ok");
  Answer("ok");
  Run({[&](UsersPage&) {
         // The extra file in Cy's folder keeps the folder from being deleted completely. The user
         // leaves the list all the same, as the last check shows.
         machine_.WriteHostFile(Users().GetUser(Users().FindUser("Cy")).folder.Text() + "\\.keep", "");
         Script("choose", {"1000", "Cy"});
         Script("press", {"Remove"});
         Script("press", {"Yes"});
       },
       [&](UsersPage&) {
         // A plain file now stands where the program's folder was, so no folder can be made
         // beneath it for Eve and she must not be added.
         std::filesystem::remove_all(machine_.Host("C:\\NEBRIX"));
         machine_.WriteHostFile("C:\\NEBRIX", "not a folder");
         Script("press", {"Add"});
         Script("fill", {"1005", "Eve"});
         Script("press", {"OK"});
       }});
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "\"The folder of the user \\\"Cy\\\" could not be deleted completely.  The user has been removed from the list.\"",
                            "\"A folder for the user \\\"Eve\\\" could not be made in the program's folder, so the user was not added.\""}));
  // Failures of the store show the exclamation icon, unlike a taken name, which shows the
  // information icon.
  for (const std::string& l : Lines("messagebox")) EXPECT_NE(l.find("icon=exclamation"), std::string::npos) << l;
  EXPECT_EQ(Users().FindUser("Eve"), -1);
  EXPECT_EQ(Users().FindUser("Cy"), -1);
}

}  // namespace
