// The standard controls as the dialogs' code uses them: edits (limits, read-only, wrapped
// lines, pasted text through a subclass), list boxes (sorting, insertion at the end, prefix
// search, several selected) and drop-down lists.
#include "platform/dialogs/tests/DialogFixture.h"

#include "platform/dialogs/DialogScript.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/VirtualKeys.h"

using namespace platform;
using namespace platform::testing;

namespace {

// The scripts below give these ids as text, "13" for kMultiList and "14" for kCombo, so a change
// here must be made there too.
constexpr int kEdit = 10, kMulti = 11, kList = 12, kMultiList = 13, kCombo = 14;

// The first list box sorts and takes a single selection; the second keeps the order of adding and
// takes several. Only the second edit has several lines and accepts Enter.
DialogTemplate ControlsTemplate() {
  DialogTemplate t = Template("Controls", 200, 180,
                              {MakeDialogItem(kEditClass, kEdit, 5, 5, 90, 12, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL),
                               MakeDialogItem(kEditClass, kMulti, 5, 20, 60, 40, "", WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN),
                               MakeDialogItem(kListBoxClass, kList, 100, 5, 90, 50, "", WS_BORDER | LBS_NOTIFY | LBS_SORT),
                               MakeDialogItem(kListBoxClass, kMultiList, 100, 60, 90, 50, "", WS_BORDER | LBS_NOTIFY | LBS_MULTIPLESEL),
                               MakeDialogItem(kComboBoxClass, kCombo, 5, 70, 80, 60, "", CBS_DROPDOWNLIST | WS_TABSTOP)});
  // Template() leaves the dialog hidden, and these tests run it modeless, so it is made visible
  // here.
  t.style |= WS_VISIBLE;
  return t;
}

// Refuses the characters of a file name it cannot hold, typed or pasted.
class MaskedEdit : public CEdit {
 public:
  int changes = 0;
 protected:
  // Returning without Default() swallows the character. Default() hands the current message on to
  // the edit's own handling, where the limit and the read-only state apply.
  void OnChar(UINT ch, UINT, UINT) override {
    if (ch == '.' || ch == '\\') return;
    Default();
  }
  // A paste arrives as one message and not as characters, so OnChar would miss it. The clipboard
  // text is filtered here and put in place of the selection; calling the base as well would insert
  // the unfiltered text.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PASTE) {
      // A clipboard without text counts as an empty string.
      std::string text = ClipboardText().value_or("");
      std::erase_if(text, [](char c) { return c == '.' || c == '\\'; });
      ReplaceSel(text);
      return 0;
    }
    return CEdit::WindowProc(msg, wParam, lParam);
  }
};

// Counts the notifications of three of its controls, so a test can tell a change that was reported
// from one that was merely made.
class ControlsDialog : public CDialog {
 public:
  ControlsDialog() = default;
  MaskedEdit edit;
  int editChanges = 0, listChanges = 0, comboChanges = 0;

 protected:
  // Attaching the member subclasses the control, which is what brings its messages to MaskedEdit.
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kEdit, edit); }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // The low word is the control's id and the high word its notification code.
    const WORD id = LOWORD(static_cast<DWORD>(wParam)), code = HIWORD(static_cast<DWORD>(wParam));
    if (id == kEdit && code == EN_CHANGE) ++editChanges;
    if (id == kList && code == LBN_SELCHANGE) ++listChanges;
    if (id == kCombo && code == CBN_SELCHANGE) ++comboChanges;
    // The notifications are just counted, and FALSE reports them as not handled.
    return FALSE;
  }
};

class ControlsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Modeless, so the test body keeps control and can send messages to the controls directly.
    ASSERT_TRUE(dlg.CreateIndirect(ControlsTemplate()));
    DispatchReady();
  }
  void TearDown() override {
    // The window must go before the base fixture takes the headless backend down.
    dlg.DestroyWindow();
    DialogTest::TearDown();
  }
  ControlsDialog dlg;
};

TEST_F(ControlsTest, AnEditTakesTypedTextUpToItsLimitAndReportsEveryChange) {
  dlg.edit.LimitText(5);
  // Of the eight characters the dot is dropped by the subclass, "abcde" fills the limit of 5, and
  // f and g each beep. That gives the five changes and two beeps below. The cast keeps a character
  // above 127 from becoming negative.
  for (char c : std::string("ab.cdefg")) dlg.edit.SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  EXPECT_EQ(dlg.edit.GetWindowText(), "abcde") << "the subclass dropped the dot, the limit the rest";
  EXPECT_EQ(dlg.editChanges, 5);
  EXPECT_EQ(Lines("beep").size(), 2u);
  // Pasted text passes the subclass too.
  dlg.edit.SetWindowText("");
  // The limit is raised so that it plays no part in the paste: "x.y\z" must lose its dot and
  // backslash to the filter alone.
  dlg.edit.LimitText(30);
  SetClipboardText("x.y\\z");
  dlg.edit.Paste();
  EXPECT_EQ(dlg.edit.GetWindowText(), "xyz");
  // Read-only: typing beeps and changes nothing.
  dlg.edit.SetReadOnly(TRUE);
  dlg.edit.SendMessage(WM_CHAR, 'q', 1);
  EXPECT_EQ(dlg.edit.GetWindowText(), "xyz");
}

TEST_F(ControlsTest, AMultiLineEditReadsItsLinesAsTheyAreShown) {
  auto* multi = dlg.GetDlgItemAs<CEdit>(kMulti);
  ASSERT_NE(multi, nullptr);
  // Typed without Enter the words wrap; Enter starts a line of its own.
  for (char c : std::string("one two three four five six seven\r")) multi->SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  for (char c : std::string("end")) multi->SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  const int lines = multi->GetLineCount();
  // At least two wrapped lines and the one begun with Enter. The exact number depends on the width
  // of the font.
  ASSERT_GE(lines, 3);
  std::string joined;
  for (int i = 0; i < lines; ++i) {
    const std::string l = multi->GetLine(i);
    EXPECT_EQ(l.find('\r'), std::string::npos);
    joined += l;
  }
  // GetLine gives no line break, so "seven" and "end" meet, while the spaces at the wraps are
  // kept.
  EXPECT_EQ(joined, "one two three four five six sevenend");
  EXPECT_EQ(multi->GetLine(lines - 1), "end");
  // The typed carriage return is stored as a pair, CR and LF; the wraps leave no trace in the
  // text.
  EXPECT_EQ(multi->GetWindowText(), "one two three four five six seven\r\nend");
}

TEST_F(ControlsTest, ListBoxesSortInsertAtTheEndAndSearchByPrefix) {
  auto* list = dlg.GetDlgItemAs<CListBox>(kList);
  ASSERT_NE(list, nullptr);
  // Added out of order; the sort ignores case, so "Apple" comes before "banana".
  list->AddString("pear");
  list->AddString("Apple");
  list->AddString("banana");
  EXPECT_EQ(list->InsertString(-1, "Processor:\t\t486"), 3) << "inserting keeps the place, even sorted";
  EXPECT_EQ(list->GetText(0), "Apple");
  EXPECT_EQ(list->GetText(1), "banana");
  EXPECT_EQ(list->GetText(2), "pear");
  EXPECT_EQ(list->FindString(-1, "PE"), 2) << "without regard to case";
  // The search starts at item 3, so "pear" at 2 is passed over and "Processor:" is found.
  EXPECT_EQ(list->FindString(2, "p"), 3) << "searching goes on after the given item";
  EXPECT_EQ(list->FindStringExact(-1, "apple"), 0);
  // Selecting from code sends no notification: listChanges is still 1 after the typed letter
  // below.
  EXPECT_EQ(list->SelectString(-1, "ban"), 1);
  EXPECT_EQ(list->GetCurSel(), 1);
  // A typed letter moves to the next item it begins, and notifies.
  list->SendMessage(WM_CHAR, 'p', 1);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(dlg.listChanges, 1);

  auto* multi = dlg.GetDlgItemAs<CListBox>(kMultiList);
  for (const char* t : {"a", "b", "c", "d"}) multi->AddString(t);
  // Items are chosen by text or, with "#", by an index from zero. "c" and "#0" stay selected while
  // "d" is selected and taken back, which leaves 0 and 2.
  Script("choose", {"13", "c"});
  Script("choose", {"13", "#0"});
  Script("choose", {"13", "d"});
  Script("unchoose", {"13", "d"});
  // No modal loop is running to take the commands, so the test runs them itself until none is
  // left.
  while (RunNextDialogCommand()) {
  }
  EXPECT_EQ(multi->GetSelItems(), (std::vector<int>{0, 2}));
  // A command that found no control or item would have left a line here.
  EXPECT_TRUE(Lines("scripterror").empty());
}

TEST_F(ControlsTest, ADropDownListChoosesWithTheArrowsAndByItsDroppedList) {
  auto* combo = dlg.GetDlgItemAs<CComboBox>(kCombo);
  ASSERT_NE(combo, nullptr);
  for (const char* t : {"Teacher", "Principal", "Media Specialist"}) combo->AddString(t);
  EXPECT_EQ(combo->GetCurSel(), CB_ERR);
  combo->SetFocus();
  // From no selection the first press goes to item 0 and the second to item 1, each with a
  // notification.
  combo->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  combo->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(dlg.comboChanges, 2);
  EXPECT_EQ(combo->GetWindowText(), "Principal");
  combo->ShowDropDown(TRUE);
  EXPECT_TRUE(combo->GetDroppedState());
  // Down and Enter together add one notification, and Enter closes the list on item 2.
  combo->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  combo->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_FALSE(combo->GetDroppedState());
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(dlg.comboChanges, 3);
  // The script chooses by text.
  Script("choose", {"14", "teacher"});
  // The text matches "Teacher" without regard to case, and a choice by script notifies the dialog
  // as a user's would.
  ASSERT_TRUE(RunNextDialogCommand());
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(dlg.comboChanges, 4);
}

}  // namespace
