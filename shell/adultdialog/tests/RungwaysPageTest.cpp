#include "platform/dialogs/CPropertySheet.h"
#include "platform/windows/VirtualKeys.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/adultdialog/RungwaysPage.h"
#include "shell/adultdialog/TopicsDialog.h"
#include "shell/adultdialog/tests/AdultDialogFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace adult_ids;
using shell_tests::AdultDialogFixture;

class RungwaysPageTest : public AdultDialogFixture {
 protected:
  RungwaysPageTest() { SignIn({"Ada", "Bo", "Cy"}); }

  // Runs the page alone on a sheet; the steps run one after another while it is up, then OK
  // (unless the steps press it themselves).
  void Run(std::vector<std::function<void(RungwaysPage&)>> steps, bool pressOk = true) {
    RungwaysPage page(std::string(Users().GetCurrentUserName()));
    CPropertySheet sheet("Test");
    sheet.AddPage(&page);
    std::uint64_t at = Backend().Virtual().NowMs() + 20;
    for (auto& step : steps) {
      Backend().ScheduleAt(at, [&page, step] { step(page); });
      at += 20;
    }
    if (pressOk) Backend().ScheduleAt(at, [&] { Script("press", {"OK"}); });
    ASSERT_EQ(sheet.DoModal(), IDOK);
  }
  void StoreLevel(const std::string& user, UINT key, const char* text) {
    const XString current = Users().GetCurrentUserName();
    ASSERT_TRUE(Users().SetCurrentUser(user));
    ASSERT_TRUE(GetUserPrefs().SetString(rungway_ids::kSection, key, text));
    ASSERT_TRUE(Users().SetCurrentUser(current));
  }
  std::optional<std::string> Level(const std::string& user, const char* key) { return UserValue(user, "Rungways", key); }
  static bool Checked(RungwaysPage& page, int id) { return page.IsDlgButtonChecked(id) == BST_CHECKED; }
};

TEST_F(RungwaysPageTest, TheBarsTakeTheirPicturesSizeAndShowTheLastTopicInItsWideCell) {
  Run({[](RungwaysPage& page) {
    const struct {
      int activity, width, topics;
    } bars[] = {{0, 275, 19}, {1, 236, 16}, {2, 236, 16}};
    for (const auto& b : bars) {
      SCOPED_TRACE(b.activity);
      CRungwayBar& bar = page.Bar(b.activity);
      RECT r;
      bar.GetWindowRect(&r);
      EXPECT_EQ(r.right - r.left, b.width);
      EXPECT_EQ(r.bottom - r.top, 24);
      EXPECT_EQ(bar.GetTopicCount(), b.topics);
      EXPECT_FLOAT_EQ(bar.GetPixelsPerStep(), float(b.width - 1) / float(b.topics + 2));
      int minimum = 0, maximum = 0;
      bar.GetScrollRange(&minimum, &maximum);
      EXPECT_EQ(minimum, 1);
      EXPECT_EQ(maximum, b.topics + 2);
    }
    CRungwayBar& vertexia = page.Bar(0);
    vertexia.SetPos(19, TRUE, FALSE);
    vertexia.Redraw(true);
    EXPECT_EQ(vertexia.GetThumbX(), int(19 * vertexia.GetPixelsPerStep()));  // step 20
    EXPECT_EQ(vertexia.GetPos(), 19);
    vertexia.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);  // past the last topic: still the last
    EXPECT_EQ(vertexia.GetPos(), 19);
  }});
  EXPECT_EQ(Level("Ada", "Vertexia Rungway"), "S0");  // the nineteenth letter
}

TEST_F(RungwaysPageTest, ARungInsideATopicShowsBetweenStepsAndIsKeptUnlessTheBarMoves) {
  StoreLevel("Ada", rungway_ids::kVertexiaKey, "D2");   // topic D has four rungs
  StoreLevel("Ada", rungway_ids::kGizmoloftKey, "B1");  // topic B has three
  Run({[](RungwaysPage& page) {
    CRungwayBar& vertexia = page.Bar(0);
    EXPECT_EQ(vertexia.GetPos(), 4);
    EXPECT_EQ(vertexia.GetRung(), 2);
    EXPECT_EQ(vertexia.GetRungCount(), 4);
    const float step = vertexia.GetPixelsPerStep();
    EXPECT_EQ(vertexia.GetThumbX(), int(3 * step) + int(step * 2 / 4));
    page.Bar(2).SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(page.Bar(2).GetRungCount(), 0);
  }});
  EXPECT_EQ(Level("Ada", "Vertexia Rungway"), "D2");
  EXPECT_EQ(Level("Ada", "Gizmoloft Rungway"), "C0");
  EXPECT_EQ(Level("Ada", "Quizzara Rungway"), "A0");
}

TEST_F(RungwaysPageTest, TheMouseDragsSnapsAndStepsTowardsAPress) {
  Run({[](RungwaysPage& page) {
    CRungwayBar& bar = page.Bar(1);
    bar.SetPos(3, TRUE, TRUE);
    bar.Redraw(true);
    const float step = bar.GetPixelsPerStep();
    const int x = bar.GetThumbX() + 7, y = 12;
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_EQ(bar.GetThumbState(), CRungwayBar::kPressed);
    // Half a step and a pixel to the right: the next step.
    const int to = x + int(std::ceil(step / 2)) + 1;
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to, y));
    EXPECT_EQ(bar.GetPos(), 4);
    EXPECT_EQ(bar.GetThumbState(), CRungwayBar::kFocused);
    // A press on the picture left of the thumb: one step back, at once.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
    EXPECT_EQ(bar.GetPos(), 3);
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 10));
    EXPECT_EQ(bar.GetPos(), 3);
  }});
  EXPECT_EQ(Level("Ada", "Quizzara Rungway"), "C0");
}

TEST_F(RungwaysPageTest, AHeldPressRepeatsUntilTheThumbReachesIt) {
  std::vector<std::pair<std::uint64_t, int>> seen;  // (ms since the press, position)
  std::uint64_t pressed = 0;
  Run({[&](RungwaysPage& page) {
    CRungwayBar& bar = page.Bar(0);
    pressed = Backend().Virtual().NowMs();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 10));  // far right of topic A
    seen.emplace_back(0, bar.GetPos());
    // Looks while the button is held, and the release 3 s after the press.
    for (std::uint64_t after : {340u, 360u, 510u, 2400u, 2900u}) {
      Backend().ScheduleAt(pressed + after, [&, after] { seen.emplace_back(after, bar.GetPos()); });
    }
    Backend().ScheduleAt(pressed + 3000, [&] { bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 10)); });
    Backend().ScheduleAt(pressed + 3010, [&] { Script("press", {"OK"}); });
  }}, false);
  // One step at once, the next after 350 ms and then one every 150 ms, until the thumb is
  // under the point (x 200 lies on topic P's thumb, position 16), where it stays.
  EXPECT_EQ(seen, (std::vector<std::pair<std::uint64_t, int>>{{0, 2}, {340, 2}, {360, 2}, {510, 3}, {2400, 15}, {2900, 16}}));
  EXPECT_EQ(Level("Ada", "Vertexia Rungway"), "P0");
}

TEST_F(RungwaysPageTest, TheTopicsDialogDrivesTheBarAndCancelPutsItBackExactly) {
  StoreLevel("Ada", rungway_ids::kVertexiaKey, "D2");
  Run({[&](RungwaysPage& page) {
    CRungwayBar& bar = page.Bar(0);
    TopicsDialog topics(0, &bar, &page);
    Backend().ScheduleAt(Backend().Virtual().NowMs() + 10, [&] {
      TopicDib& dib = topics.Picture();
      EXPECT_EQ(topics.GetWindowText(), "Vertexia Topics");
      EXPECT_EQ(CWnd::GetFocus(), &dib);
      EXPECT_EQ(dib.GetTopic(), 3);
      // The cells: rows 15 pixels high from (3, 3), column 2 from x 192.
      EXPECT_EQ(dib.CellOf(0).left, 3);
      EXPECT_EQ(dib.CellOf(0).top, 3);
      EXPECT_EQ(dib.CellOf(0).right, 192);
      EXPECT_EQ(dib.CellOf(12).top, 3 + 12 * 15);
      EXPECT_EQ(dib.CellOf(13).left, 192);
      EXPECT_EQ(dib.CellOf(18).top, 3 + 5 * 15);
      EXPECT_EQ(dib.TopicAt(POINT{300, 1}), 13);
      EXPECT_EQ(dib.TopicAt(POINT{300, 200}), 18);  // below column 2's last row: its last
      EXPECT_EQ(dib.TopicAt(POINT{10, 200}), 12);
      // Clicking the topic already chosen keeps the bar's rung.
      dib.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 3 + 3 * 15 + 5));
      dib.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 3 + 3 * 15 + 5));
      EXPECT_EQ(bar.GetRungCount(), 4);
      dib.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 3 + 2 * 15 + 5));
      dib.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(250, 3 + 2 * 15 + 5));
      EXPECT_EQ(dib.GetTopic(), 15);
      EXPECT_EQ(bar.GetPos(), 16);  // the bar follows at once
      EXPECT_EQ(bar.GetRungCount(), 0);
      dib.SendMessage(WM_KEYDOWN, VK_LEFT, 0);   // the same row of column 1
      EXPECT_EQ(dib.GetTopic(), 2);
      dib.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);  // and back
      EXPECT_EQ(dib.GetTopic(), 15);
      dib.SendMessage(WM_KEYDOWN, VK_NEXT, 0);   // the last of its column
      EXPECT_EQ(dib.GetTopic(), 18);
      dib.SendMessage(WM_KEYDOWN, VK_DOWN, 0);   // clamped
      EXPECT_EQ(dib.GetTopic(), 18);
      dib.SendMessage(WM_KEYDOWN, VK_HOME, 0);
      EXPECT_EQ(dib.GetTopic(), 0);
      dib.SendMessage(WM_CHAR, 'k', 0);
      EXPECT_EQ(dib.GetTopic(), 10);
      dib.SendMessage(WM_CHAR, 'Z', 0);  // no such topic: nothing
      EXPECT_EQ(dib.GetTopic(), 10);
      Script("press", {"Cancel"});
    });
    EXPECT_EQ(topics.DoModal(), IDCANCEL);
    EXPECT_EQ(bar.GetPos(), 4);
    EXPECT_EQ(bar.GetRung(), 2);
    EXPECT_EQ(bar.GetRungCount(), 4);
    bar.Redraw(true);
    const float step = bar.GetPixelsPerStep();
    EXPECT_EQ(bar.GetThumbX(), int(3 * step) + int(step * 2 / 4));
  }});
  EXPECT_EQ(Level("Ada", "Vertexia Rungway"), "D2");
}

TEST_F(RungwaysPageTest, ATopicPickedAndConfirmedIsWrittenWithoutItsRung) {
  StoreLevel("Ada", rungway_ids::kQuizzaraKey, "C0");
  Run({[&](RungwaysPage& page) {
    TopicsDialog topics(1, &page.Bar(1), &page);
    Backend().ScheduleAt(Backend().Virtual().NowMs() + 10, [&] {
      TopicDib& dib = topics.Picture();
      dib.SendMessage(WM_CHAR, 'q', 0);  // the seventeenth letter: Quizzara has sixteen topics
      EXPECT_EQ(dib.GetTopic(), 2);
      dib.SendMessage(WM_CHAR, 'p', 0);
      EXPECT_EQ(dib.GetTopic(), 15);
      dib.SendMessage(WM_KEYDOWN, VK_PRIOR, 0);  // the first of column 2
      EXPECT_EQ(dib.GetTopic(), 13);
      Script("press", {"OK"});
    });
    EXPECT_EQ(topics.DoModal(), IDOK);
    EXPECT_EQ(page.Bar(1).GetPos(), 14);
  }});
  EXPECT_EQ(Level("Ada", "Quizzara Rungway"), "N0");
}

TEST_F(RungwaysPageTest, TheSwitchesArePerUserAndAChangeOfUserSavesTheFirstOne) {
  StoreLevel("Bo", rungway_ids::kVertexiaKey, "G0");
  Run({[&](RungwaysPage& page) {
         UserComboBox& choice = page.UserChoice();
         // The guest first, then the others in the store's order; the current user chosen.
         ASSERT_EQ(choice.GetCount(), 4);
         EXPECT_EQ(choice.GetLBText(0), "Guest");
         EXPECT_EQ(choice.GetLBText(1), "Ada");
         EXPECT_EQ(choice.GetSelectedName(), "Ada");
         EXPECT_TRUE(Checked(page, kRememberProgress));
         EXPECT_TRUE(Checked(page, kAllowChildAccess));
         page.GetDlgItem(kAllowChildAccess)->SendMessage(BM_CLICK);
         page.Bar(0).SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
         Script("choose", {"Settings for User", "Bo"});
       },
       [&](RungwaysPage& page) {
         EXPECT_EQ(std::string(Users().GetCurrentUserName()), "Bo");
         EXPECT_TRUE(Checked(page, kAllowChildAccess));  // Bo's own
         EXPECT_EQ(page.Bar(0).GetPos(), 7);
         page.GetDlgItem(kRememberProgress)->SendMessage(BM_CLICK);
       }});
  // Ada's were saved when the choice changed, Bo's when the page went.
  EXPECT_EQ(UserValue("Ada", "Rungways", "Allow Access"), "0");
  EXPECT_EQ(UserValue("Ada", "Rungways", "Remember Progress"), "1");
  EXPECT_EQ(Level("Ada", "Vertexia Rungway"), "B0");
  EXPECT_EQ(UserValue("Bo", "Rungways", "Allow Access"), "1");
  EXPECT_EQ(UserValue("Bo", "Rungways", "Remember Progress"), "0");
  EXPECT_EQ(Level("Bo", "Vertexia Rungway"), "G0");
  // The machine's gate is left alone.
  EXPECT_EQ(StoredString("Rungways", "Allow Access"), std::nullopt);
}

TEST_F(RungwaysPageTest, ApplyToAllUsersWritesWhatThePageShowsIntoEveryUser) {
  StoreLevel("Bo", rungway_ids::kVertexiaKey, "G0");
  Answer("no");  // nothing changes on No
  Run({[&](RungwaysPage& page) {
         page.GetDlgItem(kAllowChildAccess)->SendMessage(BM_CLICK);
         page.Bar(2).SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
         page.Bar(2).SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
         Script("press", {"Apply These Settings to All Users"});
         Script("press", {"No"});
       },
       [&](RungwaysPage&) {
         EXPECT_EQ(UserValue("Bo", "Rungways", "Allow Access"), std::nullopt);
         Script("press", {"Apply These Settings to All Users"});
         Script("press", {"Yes"});
       },
       [&](RungwaysPage&) { EXPECT_EQ(std::string(Users().GetCurrentUserName()), "Ada"); }});
  for (const char* user : {"Ada", "Bo", "Cy", "Guest"}) {
    SCOPED_TRACE(user);
    EXPECT_EQ(UserValue(user, "Rungways", "Allow Access"), "0");
    EXPECT_EQ(Level(user, "Gizmoloft Rungway"), "C0");
    EXPECT_EQ(Level(user, "Vertexia Rungway"), "A0");
  }
}

}  // namespace
