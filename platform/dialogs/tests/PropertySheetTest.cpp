// Property sheets and wizards: pages load on every activation and save on every deactivation,
// Apply Now saves the active page, the standard buttons have their ids, a wizard steps (and
// steps over) pages, stays on -1, ends with 0x3025 on Finish and asks its page before Cancel.
#include "platform/dialogs/tests/DialogFixture.h"

#include "platform/dialogs/CPropertySheet.h"

using namespace platform;
using namespace platform::testing;

namespace {

// A page with one edit control that counts its loads and saves. Tests set its public fields to
// steer how it answers the sheet.
class CountingPage : public CPropertyPage {
 public:
  CountingPage(UINT id, const std::string& caption) : CPropertyPage(id) {
    // The edit's id is 100 plus the page id, so page 1 has edit 101, which is the id the scripts
    // fill.
    InitModalIndirect(Template(caption, 120, 60,
                               {MakeDialogItem(kEditClass, 100 + static_cast<int>(id), 5, 5, 60, 12, "", WS_BORDER | WS_TABSTOP)}));
  }
  int loads = 0, saves = 0;
  std::string text;
  LRESULT next = 0;
  std::function<void()> onNext;
  BOOL cancelOk = TRUE;
  DWORD buttons = PSWIZB_BACK | PSWIZB_NEXT;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    // The same exchange runs both ways: the flag is set when controls are saved into members and
    // clear when they are loaded.
    if (dx->m_bSaveAndValidate) ++saves;
    else ++loads;
    DDX_Text(dx, 100 + static_cast<int>(templateId()), text);
  }
  LRESULT OnWizardNext() override {
    // The callback runs before next is read, so it can still decide the answer for this very
    // press.
    if (onNext) onNext();
    return next;
  }
  BOOL OnQueryCancel() override { return cancelOk; }
  BOOL OnSetActive() override {
    // Set at each activation, since the buttons belong to the sheet and the previous page may have
    // left others. An ordinary sheet has no wizard buttons.
    if (Sheet()->IsWizard()) Sheet()->SetWizardButtons(buttons);
    return CPropertyPage::OnSetActive();
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // The notification code is in the high word; an edit's text change marks the page as modified.
    if (HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE) SetModified(TRUE);
    return FALSE;
  }
  UINT templateId() const { return std::stoul(TemplateName()); }
};

// The first page loads when the sheet opens. Users saves it, "#0" loads it again, then Apply and
// OK save it once each: two loads and three saves.
TEST_F(DialogTest, PagesLoadOnEveryActivationAndSaveOnEveryDeactivation) {
  CountingPage a(1, "Preferences"), b(2, "Activity Settings"), c(3, "Users");
  CPropertySheet sheet("Adult Options");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.AddPage(&c);
  Script("fill", {"101", "first"});
  Script("page", {"Users"});
  Script("page", {"#0"});
  Script("press", {"Apply"});
  // An unknown page logs an error and leaves the active page as it is, so the following OK still
  // saves the first page.
  Script("page", {"Nowhere"});
  Script("press", {"OK"});
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(a.text, "first");
  EXPECT_EQ(a.loads, 2) << "at its first activation and when it came back";
  EXPECT_EQ(a.saves, 3) << "leaving for Users, Apply Now, OK";
  EXPECT_EQ(b.loads, 0) << "a page never shown is neither loaded nor saved";
  EXPECT_EQ(c.loads, 1);
  EXPECT_EQ(c.saves, 1);
  const auto pages = Lines("page");
  // One line for the opening page, one for Users and one for the return to page 0; Apply and the
  // failed request add none.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1], "page sheet=\"Adult Options\" index=2 caption=Users");
  const auto errors = Lines("scripterror");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("reason=\"no such page\""), std::string::npos) << errors[0];
  EXPECT_EQ(Lines("dialog").back(), "dialog event=end template=sheet caption=\"Adult Options\" result=1");
}

class ButtonsSheet : public CPropertySheet {
 public:
  using CPropertySheet::CPropertySheet;
  std::vector<int> ids;
  CButton quit;
  BOOL OnInitDialog() override {
    // The base must run first: it makes the standard buttons that the loop below looks up and
    // hides.
    CPropertySheet::OnInitDialog();
    // A button of the sheet's own in place of the standard ones.
    quit.Create("&Quit", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, RECT{10, 10, 70, 30}, this, 101);
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, ID_HELP}) {
      if (CWnd* b = GetDlgItem(id)) {
        // Only ids that are found are recorded, in the order of the list, which the test compares
        // exactly.
        ids.push_back(id);
        b->ShowWindow(SW_HIDE);
      }
    }
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(static_cast<DWORD>(wParam)) == 101) {
      // Apply comes before EndDialog so that the active page's text is saved while the sheet is
      // still open.
      PressButton(PSBTN_APPLYNOW);
      EndDialog(101);
      return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
  }
};

TEST_F(DialogTest, TheStandardButtonsHaveTheirIdsAndASheetEndsWithAnyResult) {
  CountingPage a(1, "Preferences");
  ButtonsSheet sheet("Adult Options");
  sheet.AddPage(&a);
  Script("fill", {"101", "kept"});
  Script("press", {"Quit"});
  EXPECT_EQ(sheet.DoModal(), 101);
  EXPECT_EQ(sheet.ids, (std::vector<int>{IDOK, IDCANCEL, ID_APPLY_NOW, ID_HELP}));
  EXPECT_EQ(a.text, "kept") << "Apply Now saved the active page";
}

// The scripted path is Welcome, Home, School, School again after the refusal, Done, Done again
// after the refused Cancel, back to School, then Done and Finish.
TEST_F(DialogTest, AWizardStepsOverPagesStaysOnMinusOneAndFinishes) {
  CountingPage p1(1, "Welcome"), p2(2, "Home"), p3(3, "School"), p4(4, "Done");
  CPropertySheet sheet("Wizard");
  for (CountingPage* p : {&p1, &p2, &p3, &p4}) sheet.AddPage(p);
  sheet.SetWizardMode();
  sheet.m_psh.dwFlags &= ~PSH_HASHELP;
  // From the first page, at school: show page 2, so that the step lands on page 3.
  p1.onNext = [&] { sheet.SetActivePage(1); };
  int refusals = 1;
  p4.next = 0;
  // The count goes 1, 0, -1 over three presses, so only the first returns -1; the press after
  // coming Back passes as well.
  p3.onNext = [&] { p3.next = refusals-- > 0 ? -1 : 0; };
  p4.cancelOk = FALSE;
  Script("press", {"Next"});
  Script("press", {"Next"});  // refused once: stays on page 3
  Script("press", {"Next"});
  Script("press", {"Cancel"});  // the page says no
  Script("press", {"Back"});
  // This takes effect at once, while the scripted presses wait for DoModal, so the last page
  // offers Finish from its first showing.
  p4.buttons = PSWIZB_BACK | PSWIZB_FINISH;
  Script("press", {"Next"});
  Script("press", {"Finish"});
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  std::vector<std::string> captions;
  // Takes what follows the last '=', which works because the caption is the last field and these
  // captions are single words without quotes.
  for (const std::string& l : Lines("page")) captions.push_back(l.substr(l.rfind('=') + 1));
  EXPECT_EQ(captions, (std::vector<std::string>{"Welcome", "Home", "School", "Done", "School", "Done"}));
  EXPECT_TRUE(Lines("scripterror").empty());
}

}  // namespace
