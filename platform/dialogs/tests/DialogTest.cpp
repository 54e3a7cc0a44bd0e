// Dialogs of the class library: modal and modeless runs, data exchange, the keyboard interface
// and the script's commands, each opening and end in the trace.
#include "platform/dialogs/tests/DialogFixture.h"

#include "platform/windows/VirtualKeys.h"

using namespace platform;
using namespace platform::testing;

namespace {

BackendEvent Key(BackendEvent::Type type, int vk) {
  BackendEvent e;
  e.type = type;
  e.vk = vk;
  return e;
}

// The place is in screen coordinates, as GetWindowRect gives them.
BackendEvent Mouse(BackendEvent::Type type, int x, int y) {
  BackendEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.button = 1;
  return e;
}

constexpr int kName = 1005, kTick = 1006, kRadioA = 1007, kRadioB = 1008, kApply = 1010;

// The order of the controls is the order of the Tab key. The label stands right before the edit so
// that its Alt key leads there. WS_GROUP on Home opens the radio group and on OK closes it, which
// keeps the arrow keys within Home and School.
DialogTemplate NameTemplate() {
  return Template("Add User", 162, 80,
                  {MakeDialogItem(kStaticClass, -1, 7, 7, 55, 8, "&New User Name:", SS_LEFT),
                   MakeDialogItem(kEditClass, kName, 7, 17, 90, 14, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
                   MakeDialogItem(kButtonClass, kTick, 7, 35, 90, 10, "&Remember me", BS_AUTOCHECKBOX | WS_TABSTOP),
                   MakeDialogItem(kButtonClass, kRadioA, 7, 48, 60, 10, "&Home", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
                   MakeDialogItem(kButtonClass, kRadioB, 7, 60, 60, 10, "&School", BS_AUTORADIOBUTTON),
                   MakeDialogItem(kButtonClass, IDOK, 105, 9, 50, 14, "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP),
                   MakeDialogItem(kButtonClass, IDCANCEL, 105, 26, 50, 14, "&Cancel", BS_PUSHBUTTON | WS_TABSTOP),
                   MakeDialogItem(kButtonClass, kApply, 105, 43, 50, 14, "A&pply", BS_PUSHBUTTON | WS_TABSTOP)});
}

class NameDialog : public CDialog {
 public:
  // Keeps the template for DoModal. The modeless tests pass one of their own to CreateIndirect
  // instead.
  NameDialog() { InitModalIndirect(NameTemplate()); }
  std::string name = "Ada";
  int tick = 1;
  int where = 0;
  int applied = 0;
  CEdit edit;

 protected:
  // Runs in both directions: members to controls when the dialog opens, and controls to members on
  // OK. The length check comes right after the text it belongs to, since a failed check refers to
  // the control exchanged last. The radio value is an index within the group that starts at
  // kRadioA, so 0 is Home and 1 is School.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kName, edit);
    DDX_Text(dx, kName, name);
    DDV_MaxChars(dx, name, 31);
    DDX_Check(dx, kTick, tick);
    DDX_Radio(dx, kRadioA, where);
  }
  // TRUE marks Apply as handled. FALSE for the rest leaves OK and Cancel to the dialog's own
  // handling, which ends the run.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (LOWORD(static_cast<DWORD>(wParam)) == kApply) {
      ++applied;
      return TRUE;
    }
    return FALSE;
  }
};

TEST_F(DialogTest, AScriptedModalRunFillsTheControlsAndTheMembersTakeThemOnOK) {
  NameDialog dlg;
  // Controls are found by their text without the ampersand. Here the text is the label's, without
  // its colon, and the edit after it is filled.
  Script("fill", {"New User Name", "Grace"});
  Script("uncheck", {"Remember me"});
  Script("check", {"School"});
  Script("press", {"Apply"});
  Script("press", {"OK"});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.name, "Grace");
  EXPECT_EQ(dlg.tick, 0);
  // School is the second button of the group, so its index is 1.
  EXPECT_EQ(dlg.where, 1);
  EXPECT_EQ(dlg.applied, 1);
  EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is gone after the run";
  // The attached member lets go of its control when the window is destroyed.
  EXPECT_EQ(dlg.edit.m_hWnd, nullptr);
  const auto lines = Lines("dialog");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "dialog event=open template=indirect caption=\"Add User\" kind=modal");
  // The result is the numeric value of IDOK.
  EXPECT_EQ(lines[1], "dialog event=end template=indirect caption=\"Add User\" result=1");
}

TEST_F(DialogTest, CancelLeavesTheMembersAsTheyWere) {
  NameDialog dlg;
  // Controls can be named by number too: 1005 is kName and 2 is IDCANCEL.
  Script("fill", {"1005", "Zed"});
  Script("press", {"2"});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The edit held "Zed", but Cancel ends the dialog without copying the controls back to the
  // members.
  EXPECT_EQ(dlg.name, "Ada");
}

TEST_F(DialogTest, ACommandThatFitsNothingIsAScriptError) {
  NameDialog dlg;
  Script("press", {"Nowhere"});
  // The control is found but has no items to choose from, which gives a different reason from a
  // control that is not there.
  Script("choose", {"OK", "x"});
  // A failed command leaves the dialog open, so the run still needs one that ends it.
  Script("press", {"Cancel"});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  const auto errors = Lines("scripterror");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("reason=\"no control Nowhere in the dialog \\\"Add User\\\"\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("reason=\"OK is no list or combo box\""), std::string::npos) << errors[1];
}

TEST_F(DialogTest, TheKeyboardMovesThroughTabStopsGroupsAndTheDefaultButton) {
  NameDialog dlg;
  std::vector<int> focus;
  // Keys go in as messages once the dialog is up: a modeless run shows the same handling.
  ASSERT_TRUE(dlg.CreateIndirect([] {
    DialogTemplate t = NameTemplate();
    t.style |= WS_VISIBLE;
    return t;
  }()));
  DispatchReady();
  // Presses and releases one key, with Shift held around it if asked, lets the messages run and
  // records the id of the focused window, or 0 for none.
  auto press = [&](int vk, bool shift = false) {
    if (shift) backend().Inject(Key(BackendEvent::Type::KeyDown, VK_SHIFT));
    backend().Inject(Key(BackendEvent::Type::KeyDown, vk));
    backend().Inject(Key(BackendEvent::Type::KeyUp, vk));
    if (shift) backend().Inject(Key(BackendEvent::Type::KeyUp, VK_SHIFT));
    DispatchReady();
    focus.push_back(GetFocus() ? GetFocus()->Id() : 0);
  };
  EXPECT_EQ(GetFocus()->Id(), kName) << "the first tab stop has the focus";
  press(VK_TAB);
  press(VK_TAB);
  press(VK_DOWN);  // within the radio group: moves and checks
  press(VK_TAB);
  press(VK_TAB, true);
  // Shift+Tab from OK returns to School and not to Home, although the template gives the tab stop
  // to Home: the checked button stands for its group.
  EXPECT_EQ(focus, (std::vector<int>{kTick, kRadioA, kRadioB, IDOK, kRadioB}));
  EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioB), 1u);
  // Checking School with the arrow key cleared Home, as automatic radio buttons of one group do.
  EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioA), 0u);
  // Alt+N: the label gives the focus to the edit after it; Alt+P clicks Apply.
  backend().Inject(Key(BackendEvent::Type::KeyDown, VK_MENU));
  // Alt stays down over both letters, so each arrives as a mnemonic and not as text for the edit.
  backend().Inject(Key(BackendEvent::Type::KeyDown, 'N'));
  backend().Inject(Key(BackendEvent::Type::KeyUp, 'N'));
  backend().Inject(Key(BackendEvent::Type::KeyDown, 'P'));
  backend().Inject(Key(BackendEvent::Type::KeyUp, 'P'));
  backend().Inject(Key(BackendEvent::Type::KeyUp, VK_MENU));
  DispatchReady();
  EXPECT_EQ(GetFocus()->Id(), kName);
  EXPECT_EQ(dlg.applied, 1);
  // Enter in the edit is the default button: OK ends the dialog (hidden, as modeless).
  press(VK_RETURN);
  // An ended modeless dialog keeps its window until DestroyWindow, so the result can still be read
  // here.
  EXPECT_TRUE(dlg.Window()->Ended());
  EXPECT_EQ(dlg.Window()->Result(), IDOK);
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.DestroyWindow();
  const auto lines = Lines("dialog");
  ASSERT_EQ(lines.size(), 2u);
  // A modeless dialog leaves "close" in the trace where a modal one leaves "end", and the line
  // still carries the result.
  EXPECT_EQ(lines[1], "dialog event=close template=indirect caption=\"Add User\" result=1");
}

TEST_F(DialogTest, EscapeAndTheCloseBoxCancel) {
  // The first round presses Escape and the second clicks the close box, each on a new dialog, and
  // both must give IDCANCEL.
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    NameDialog dlg;
    DialogTemplate t = NameTemplate();
    t.style |= WS_VISIBLE;
    ASSERT_TRUE(dlg.CreateIndirect(t));
    DispatchReady();
    if (way == 0) {
      backend().Inject(Key(BackendEvent::Type::KeyDown, VK_ESCAPE));
      backend().Inject(Key(BackendEvent::Type::KeyUp, VK_ESCAPE));
    } else {
      RECT w{};
      dlg.GetWindowRect(&w);
      // The close box sits at the right of the caption.
      const int x = w.right - kDialogBorder - 10, y = w.top + kDialogBorder + 8;
      // Press and release at the same point make the click.
      backend().Inject(Mouse(BackendEvent::Type::MouseDown, x, y));
      backend().Inject(Mouse(BackendEvent::Type::MouseUp, x, y));
    }
    DispatchReady();
    // The window must still exist, since its state is read through it below.
    ASSERT_TRUE(dlg.Window());
    EXPECT_TRUE(dlg.Window()->Ended());
    EXPECT_EQ(dlg.Window()->Result(), IDCANCEL);
    dlg.DestroyWindow();
  }
}

TEST_F(DialogTest, AModelessDialogWithoutParentEndsWithDestroyWindow) {
  NameDialog dlg;
  DialogTemplate t = NameTemplate();
  t.style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.CreateIndirect(t));
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(dlg.GetDlgItemText(kName), "Ada") << "the data went to the controls at initialisation";
  // The dialog was never ended with OK or Cancel; destroying it is enough to detach the object and
  // to take the window off the list of top-level windows.
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_TRUE(WindowSystem::TopLevels().empty());
}

TEST_F(DialogTest, AMissingTemplateMakesDoModalAnswerMinusOne) {
  // No resource has this id, so the run fails before a window is made and the trace shows no
  // opening.
  CDialog dlg(4242);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_TRUE(Lines("dialog").empty());
}

}  // namespace
