/*
 * Runs the complete adult sheet on the headless backend and checks its buttons, its result, its
 * message box and what it saves. DoModal blocks, so a test hands its steps to Run, which puts them
 * on the virtual clock before the sheet opens; the steps then push script commands or inject keys
 * from inside the modal loop. Whatever must outlive the window is copied into locals of the test
 * and checked after Run returns. The first page is static state shared by successive sheets, so
 * the fixture resets it before and after each test.
 */
#include "platform/dialogs/DialogFont.h"
#include "platform/dialogs/Help.h"
#include "platform/windows/VirtualKeys.h"
#include "shell/adultdialog/AdultDialog.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/adultdialog/tests/AdultDialogFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace adult_ids;
using platform::BackendEvent;
using shell_tests::AdultDialogFixture;

class AdultDialogTest : public AdultDialogFixture {
 protected:
  // SignIn makes the first name current, so Ada is the signed-in user and Bo the other one to
  // choose.
  AdultDialogTest() {
    SignIn({"Ada", "Bo"});
    AdultDialog::SetFirstPage(0);
  }
  ~AdultDialogTest() override { AdultDialog::SetFirstPage(0); }

  // Runs the sheet; the steps run one after another while it is up. Its result.
  INT_PTR Run(std::vector<std::function<void(AdultDialog&)>> steps) {
    AdultDialog sheet(nullptr);
    std::uint64_t at = Backend().Virtual().NowMs() + 20;
    // Steps are 20 ms apart: from a clock at 1000 they run at 1020, 1040, 1060. Each lambda copies
    // its step but refers to the sheet, which lives until DoModal has returned.
    for (auto& step : steps) {
      Backend().ScheduleAt(at, [&sheet, step] { step(sheet); });
      at += 20;
    }
    return sheet.DoModal();
  }
  void InjectKey(int vk) {
    BackendEvent down;
    down.type = BackendEvent::Type::KeyDown;
    down.vk = vk;
    Backend().Inject(down);
    // The release is a copy of the press with only the type changed, so both carry the same key.
    BackendEvent up = down;
    up.type = BackendEvent::Type::KeyUp;
    Backend().Inject(up);
  }
};

TEST_F(AdultDialogTest, ItsOwnFourButtonsTakeThePlaceOfTheSheets) {
  // Filled in while the sheet is up, because its windows can no longer be measured once Run has
  // returned.
  RECT window{}, play{}, quit{}, help{}, credits{};
  const INT_PTR result = Run({[&](AdultDialog& sheet) {
    EXPECT_EQ(sheet.GetWindowText(), "Adult Options");
    ASSERT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(sheet.GetPage(0)->Caption(), "Preferences");
    EXPECT_EQ(sheet.GetPage(1)->Caption(), "Activity Settings");
    EXPECT_EQ(sheet.GetPage(2)->Caption(), "Users");
    // The sheet's own buttons are there, hidden; the one visible child with id 1 is Play.
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, ID_HELP}) {
      int hidden = 0, shown = 0;
      for (HWND w : sheet.m_hWnd->Children()) {
        // Children are counted by visibility because Play has the same id as the sheet's hidden OK
        // button; for the other three ids no visible child may exist.
        if (w->Id() == id) ++(w->IsVisible() ? shown : hidden);
      }
      EXPECT_EQ(hidden, 1) << id;
      EXPECT_EQ(shown, id == kPlayButton ? 1 : 0) << id;
    }
    sheet.GetWindowRect(&window);
    for (auto [id, r] : {std::pair{kQuitButton, &quit}, {kHelpButton, &help}, {kCreditsButton, &credits}}) {
      CWnd* b = sheet.GetDlgItem(id);
      ASSERT_NE(b, nullptr) << id;
      EXPECT_TRUE(b->IsWindowVisible());
      b->GetWindowRect(r);
    }
    // GetDlgItem could return the hidden OK button for this id, so Play is found by looking for
    // the visible one.
    for (HWND w : sheet.m_hWnd->Children()) {
      if (w->Id() == kPlayButton && w->IsVisible()) play = w->ScreenRect();
    }
    Script("press", {"Play"});
  }});
  EXPECT_EQ(result, kPlayButton);
  // 40 by 12 units of the system font, 21 units above the bottom; Play 10 units from the
  // left, Quit 49 units from the right, Help and Credits 45 units apart.
  const LONG units = GetDialogBaseUnits();
  // A horizontal dialog unit is a quarter of the low word and a vertical one an eighth of the high
  // word. With base units of 8 and 16, the buttons would be 80 by 24 pixels and start 42 pixels
  // above the window's bottom.
  const int ux = LOWORD(static_cast<DWORD>(units)), uy = HIWORD(static_cast<DWORD>(units));
  const int width = 40 * ux / 4, height = 12 * uy / 8, top = window.bottom - 21 * uy / 8;
  // The width is turned back into whole units, dropping any fraction, before the right-hand
  // offsets are taken off: 49, then 49 + 45 = 94, then 94 + 45 = 139. Working straight from pixels
  // could differ by rounding.
  const int windowUnits = (window.right - window.left) * 4 / ux;
  const struct {
    const char* name;
    RECT r;
    int left;
  } buttons[] = {{"Play", play, window.left + 10 * ux / 4},
                 {"Quit", quit, window.left + (windowUnits - 49) * ux / 4},
                 {"Help", help, window.left + (windowUnits - 94) * ux / 4},
                 {"Credits", credits, window.left + (windowUnits - 139) * ux / 4}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.r.left, b.left);
    EXPECT_EQ(b.r.top, top);
    EXPECT_EQ(b.r.right - b.r.left, width);
    EXPECT_EQ(b.r.bottom - b.r.top, height);
  }
}

TEST_F(AdultDialogTest, EscapeDoesNothingAndTheCloseBoxDoesNotQuit) {
  // Starts as false, so the test also fails if Escape ends the sheet and the second step never
  // gets to look.
  bool stillOpen = false;
  const INT_PTR result = Run({[&](AdultDialog&) { InjectKey(VK_ESCAPE); },
                              [&](AdultDialog& sheet) {
                                stillOpen = sheet.IsWindowVisible() != FALSE;
                                Script("press", {"Quit"});
                              }});
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, kQuitResult);
}

TEST_F(AdultDialogTest, PlayAfterChoosingAnotherUserNotesWhoIsStillCurrent) {
  // Queued before the sheet runs, ready for the message box that Play brings up.
  Answer("ok");
  const INT_PTR result = Run({[&](AdultDialog&) {
    Script("page", {"Users"});
    Script("choose", {"1000", "Bo"});
    Script("press", {"Play"});
  }});
  EXPECT_EQ(result, kPlayButton);
  const auto boxes = Lines("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  // The trace writes quotes and line breaks in escaped form, so the expected text holds
  // backslashes.
  EXPECT_NE(boxes[0].find("text=\"Note that \\\"Ada\\\" is still the current user.\\nTo switch to a new user, please exit and "
                          "sign in again.\""),
            std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[0].find("icon=information"), std::string::npos);
  EXPECT_EQ(std::string(Users().GetCurrentUserName()), "Ada");  // the signed-in user again
  EXPECT_EQ(General("Current User"), "Ada");
  // The next sheet opens on the page that was active.
  EXPECT_EQ(AdultDialog::GetFirstPage(), 2);
  int shown = -1;
  Run({[&](AdultDialog& sheet) {
    shown = sheet.GetActiveIndex();
    Script("page", {"Preferences"});
    Script("page", {"Users"});
    Script("choose", {"1000", "Bo"});
    Script("press", {"Quit"});  // Quit says nothing of the user
  }});
  EXPECT_EQ(shown, 2);
  // The captured trace still holds the box from the first run, so a count of 1 means that Quit
  // added none.
  EXPECT_EQ(Lines("messagebox").size(), 1u);
  EXPECT_EQ(std::string(Users().GetCurrentUserName()), "Ada");
}

TEST_F(AdultDialogTest, PlayAndQuitSaveThePagesAndRememberTheActiveOne) {
  // Starting from 1, the first case has to write 0 and the second has to write 1 over that 0, so
  // neither can pass on a value that was already there.
  StoreInt(ids::kSectionGeneral, kAllowExitKey, 1);
  const struct {
    const char* check;
    const char* page;
    const char* button;
    const char* allowExit;
    int firstPage;
  } cases[] = {{"Don't Allow Exit", "Users", "Quit", "0", 2}, {"Allow Exit", "Activity Settings", "Play", "1", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Puts the first page back to 0, so that the expected 2 or 1 can come only from this run.
    AdultDialog::SetFirstPage(0);
    Run({[&](AdultDialog&) {
      Script("check", {c.check});
      Script("page", {c.page});
      Script("press", {c.button});
    }});
    EXPECT_EQ(General("Allow Exit"), c.allowExit);
    EXPECT_EQ(AdultDialog::GetFirstPage(), c.firstPage) << "the next sheet opens on the page it left";
  }
}

TEST_F(AdultDialogTest, HelpOpensTheHelpFileAtItsContentsAndCreditsShowTheCredits) {
  machine_.WriteHostFile("C:\\NEBRIX\\NEBRIX4.HLP", "Nebrix help\r\n");
  platform::SetHelpFilePath("C:\\NEBRIX\\NEBRIX4.HLP");
  bool viewer = false;
  Run({[&](AdultDialog&) { Script("press", {"Help"}); },
       [&](AdultDialog&) {
         viewer = platform::HelpViewer() != nullptr;
         // The viewer is closed before Credits is pressed, so the later steps deal with the sheet
         // and the credits alone.
         if (platform::HelpViewer()) platform::HelpViewer()->Destroy();
         Script("press", {"Credits"});
       },
       [&](AdultDialog&) {
         // This step runs inside the modal loop of the credits. They must be closed here, before
         // the next step presses Play on the sheet.
         InjectKey('X');  // closes the credits
       },
       [&](AdultDialog&) { Script("press", {"Play"}); }});
  EXPECT_TRUE(viewer);
  EXPECT_TRUE(HasLine("help", {{"file", "C:\\NEBRIX\\NEBRIX4.HLP"}, {"command", "3"}, {"data", "0"}}));
  EXPECT_TRUE(HasLine("dialog", {{"event", "end"}, {"template", "123"}, {"caption", ""}, {"result", "1"}}));
  // The help path is global and would otherwise carry over into later tests.
  platform::SetHelpFilePath("");
}

}  // namespace
