// Tool tips on virtual time: the balloon at the first 500 ms firing after 500 ms of rest, kept
// while the pointer stays, blocked until the pointer leaves after it showed or after a press,
// the eight balloon shapes placed to fit the pane, wide balloons for wide texts, overlapping
// tips and the global switch.
#include "WidgetFixture.h"
#include "framework/core/XString.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/services/XShellServices.h"
#include "widgets/kit/CToolTipManager.h"
#include "widgets/text/CTextBoxAnimation.h"
#include "widgets/text/CTextFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace {

using namespace widgettest;

constexpr LONG kStyle = 760000;  // + 0 .. 7: the balloons
constexpr LONG kTool = 760100;   // 40 by 40, colour 94
constexpr BYTE kTipInk = 15;
constexpr UINT kShort = 5001, kLong = 5002, kOther = 5003, kJustNarrow = 5004, kJustWide = 5005;

class ToolTipTest : public WidgetTest {
 protected:
  ToolTipTest()
      : strings_([](UINT id, XString& text) {
          // The last two texts differ only in their second letter, whose capital is one pixel
          // wider. That puts them on either side of the limit between narrow and wide balloons.
          static const std::map<UINT, XString> table = {
              {kShort, "Go"},
              {kLong, "Walk to the big tower"},
              {kOther, "Turn"},
              {kJustNarrow, "Aaaaaaaaaaaaaaaaaaa"},  // 95 pixels with their gaps
              {kJustWide, "AAaaaaaaaaaaaaaaaaa"}};   // 96
          const auto it = table.find(id);
          if (it == table.end()) return false;
          text = it->second;
          return true;
        }) {}
  void SetUp() override {
    WidgetTest::SetUp();
    // Shapes 0 to 3 are the narrow balloons, 107 pixels wide, and 4 to 7 the wide ones of 161.
    // Colour 100 + shape lets a single pixel tell which picture is shown.
    for (int i = 0; i < 8; ++i) AddSolid(kStyle + i, i < 4 ? 107 : 161, 63, BYTE(100 + i));
    AddSolid(kTool, 40, 40, 94);
    tips = std::make_unique<CToolTipManager>(kTipInk, kStyle);
    tips->CreateBalloon(layer, kFont);
    // Callbacks posted while the balloon was made run now, so that none of them falls into a
    // test's timing.
    DrainPostedCallbacks();
  }
  // The balloon sits on the layer, so the manager has to go while the layer still exists.
  void BeforeLayersGo() override { tips.reset(); }
  // The picture is 40 by 40, so a tool at (300, 300) covers 300 to 339 both ways and has its
  // centre at (320, 320), where a tip without an anchor points.
  XSpriteAnimation* Tool(LONG x, LONG y) {
    auto* tool = new XSpriteAnimation(layer);
    tool->ChangeSpriteAt(kTool, x, y);
    return tool;
  }
  // Moves on in 10 ms ticks until the balloon shows (or `limit` ms went by); answers the time
  // it took.
  DWORD RunUntilShown(DWORD limit = 2000) {
    // If no balloon comes, the answer is the limit itself, provided the limit is a multiple of 10.
    // The tests use this both ways: equal to 1500 means that nothing showed, less than 1500 that
    // something did.
    const DWORD start = Now();
    while (!tips->IsBalloonShown() && Now() - start < limit) Run(10);
    return Now() - start;
  }
  XRect BalloonFrame() const { return tips->GetBalloon()->GetFrame(); }

  std::unique_ptr<CToolTipManager> tips;

 private:
  XScopedStringSource strings_;
};

TEST_F(ToolTipTest, TheBalloonShowsAtTheFirstFiringAfterHalfASecondOfRest) {
  XSpriteAnimation* tool = Tool(300, 300);
  tips->AddTip(tool, kShort);
  EXPECT_FALSE(tips->GetBalloon()->GetAnimation()->IsVisible()) << "made hidden";
  EXPECT_EQ(tips->GetBalloon()->GetAnimation()->GetZ(), INT_MAX);
  // Shifts the start of the rest against the firings. A firing 370 ms into the rest, for example,
  // comes too early, and the balloon then waits for the next one at 870 ms. That is why the bounds
  // below are 500 and 1000.
  Run(130);  // the timer's phase is not the rest's
  tips->OnMouseMove(XPoint(310, 310));
  const DWORD rest = Now();
  Run(490);
  EXPECT_FALSE(tips->IsBalloonShown()) << "499 ms of rest show nothing";
  RunUntilShown();
  ASSERT_TRUE(tips->IsBalloonShown());
  const DWORD shownAfter = Now() - rest;
  EXPECT_GE(shownAfter, 500u);
  EXPECT_LE(shownAfter, 1000u);
  EXPECT_EQ(tips->GetTimer().GetLastFire(), Now()) << "shown by a firing of the 500 ms timer";
  EXPECT_TRUE(tips->GetBalloon()->GetAnimation()->IsVisible());
  // Showing the balloon blocks its tip at once, not only when it is hidden again, and the timer
  // sleeps because this rest has nothing more to wait for.
  EXPECT_EQ(tips->GetBlockedTip(), tips->GetCurrentTip());
  EXPECT_TRUE(tips->GetTimer().IsSuspended());
  EXPECT_EQ(tips->GetBalloon()->GetText().ToString(), "Go");
}

TEST_F(ToolTipTest, TheBalloonStaysWhileThePointerStaysAndAnotherTipStartsANewWait) {
  XSpriteAnimation* first = Tool(300, 300);
  XSpriteAnimation* second = Tool(400, 300);
  tips->AddTip(first, kShort);
  tips->AddTip(second, kOther);
  tips->OnMouseMove(XPoint(310, 310));
  RunUntilShown();
  ASSERT_TRUE(tips->IsBalloonShown());
  // Still on the first tool, which reaches to 339, so the balloon stays. The next move lands on
  // the second tool, hides the balloon at once and starts the wait from zero.
  tips->OnMouseMove(XPoint(330, 330));
  EXPECT_TRUE(tips->IsBalloonShown());
  tips->OnMouseMove(XPoint(410, 310));
  EXPECT_FALSE(tips->IsBalloonShown());
  const DWORD waited = RunUntilShown();
  EXPECT_GE(waited, 500u);
  EXPECT_EQ(tips->GetBalloon()->GetText().ToString(), "Turn");
  // Once shown, it does not come back while the pointer stays on its tip.
  tips->DisableAllTips();
  tips->EnableAllTips();
  tips->OnMouseMove(XPoint(412, 312));
  EXPECT_EQ(RunUntilShown(1500), 1500u) << "hidden while the pointer stayed: blocked";
  // A move to a place without a tip lifts the block; coming straight back then starts a fresh
  // wait.
  tips->OnMouseMove(XPoint(100, 100));
  tips->OnMouseMove(XPoint(412, 312));
  EXPECT_LT(RunUntilShown(), 1500u) << "after leaving it shows again";
}

// Covers both moments of a press. The first comes 200 ms into the wait, before any balloon, and
// must keep it from showing; the second comes with the balloon on screen and must hide it at once.
TEST_F(ToolTipTest, APressHidesTheBalloonAndBlocksItsTipUntilThePointerLeaves) {
  XSpriteAnimation* tool = Tool(300, 300);
  tips->AddTip(tool, kShort);
  tips->OnMouseMove(XPoint(310, 310));
  Run(200);
  tips->OnMouseDown(XPoint(310, 310));
  tips->OnMouseMove(XPoint(311, 311));
  EXPECT_EQ(RunUntilShown(1500), 1500u);
  tips->OnMouseMove(XPoint(200, 200));
  tips->OnMouseMove(XPoint(311, 311));
  EXPECT_LT(RunUntilShown(), 1500u);
  tips->OnMouseDown(XPoint(311, 311));
  EXPECT_FALSE(tips->IsBalloonShown());
  EXPECT_FALSE(tips->GetBalloon()->GetAnimation()->IsVisible());
}

TEST_F(ToolTipTest, ShapesAreTriedInTurnAndTheFourthIsTakenUntested) {
  const XSize pane(640, 480);
  struct Case {
    int first;
    XPoint target;
    int shape;
  };
  // Each group of four is tried in the order above right, above left, below right, below left,
  // beginning at shape 0 for narrow or 4 for wide balloons. For (600, 300) a balloon 107 wide
  // would pass the right edge at 640, so shape 1 is taken; for (600, 20) there is no room above
  // either, which leaves shape 3.
  const Case cases[] = {
      {0, {300, 300}, 0},  // room above and to the right
      {0, {600, 300}, 1},  // the right edge: above and to the left
      {0, {300, 20}, 2},   // the top edge: below and to the right
      {0, {600, 20}, 3},   // the top-right corner: below and to the left
      {0, {300, 470}, 0},  // the bottom edge: above fits
      {4, {100, 300}, 4},
      {4, {400, 20}, 6},
      {4, {600, 20}, 7},
      {0, {50, 20}, 2},
      {0, {50, 460}, 0},
      {0, {600, 460}, 1},
      // Nothing fits in a pane smaller than the balloon: the fourth of the group, untested.
  };
  for (const Case& c : cases)
    EXPECT_EQ(CToolTipManager::ChooseShape(c.first, c.target, pane), c.shape) << c.target.x << "," << c.target.y;
  // The pane of 100 by 60 is smaller than even the narrow balloon of 107 by 63, so the first three
  // shapes fail and the last of each group is the answer.
  EXPECT_EQ(CToolTipManager::ChooseShape(0, XPoint(50, 30), XSize(100, 60)), 3);
  EXPECT_EQ(CToolTipManager::ChooseShape(4, XPoint(50, 30), XSize(100, 60)), 7);
}

TEST_F(ToolTipTest, TheBalloonPointsItsTailAtTheTipAndStaysInsideThePane) {
  const XRect pane(0, 0, 640, 480);
  struct Case {
    XPoint tool;
    int shape;
  };
  for (const Case& c : {Case{{300, 300}, 0}, Case{{600, 300}, 1}, Case{{300, 0}, 2}, Case{{600, 0}, 3}}) {
    // Drops the tip of the round before, so that only the new tool can be hit.
    tips->RemoveAllTips();
    XSpriteAnimation* tool = Tool(c.tool.x, c.tool.y);
    tips->AddTip(tool, kShort);
    tips->OnMouseMove(c.tool + XPoint(5, 5));
    RunUntilShown();
    ASSERT_TRUE(tips->IsBalloonShown());
    EXPECT_EQ(tips->GetShownShape(), c.shape);
    const CToolTipManager::Shape& shape = CToolTipManager::kShapes[c.shape];
    // No anchor was given, so the target is the centre of the 40 by 40 tool.
    const XPoint target = c.tool + XPoint(20, 20);
    EXPECT_EQ(BalloonFrame().TopLeft() + shape.anchor, target) << "the tail's tip on the centre";
    EXPECT_EQ(BalloonFrame().Size(), shape.size);
    // Cutting the frame to the pane changes nothing only when the frame lies wholly inside it.
    EXPECT_EQ(BalloonFrame().Intersect(pane), BalloonFrame()) << "inside the pane";
    EXPECT_EQ(tips->GetBalloon()->GetTextRect(), shape.textRect);
    EXPECT_EQ(tips->GetBalloon()->GetBackSpriteId(), kStyle + c.shape);
    EXPECT_EQ(Shown(BalloonFrame().left + 2, BalloonFrame().top + 2), BYTE(100 + c.shape)) << "its picture";
    // The pointer leaves the tool before it is deleted, so the next round begins with no balloon
    // shown and no tip blocked.
    tips->OnMouseMove(XPoint(5, 5));
    delete tool;
  }
}

TEST_F(ToolTipTest, AnAnchorOffsetAndAWideTextChooseTheTargetAndTheWideBalloon) {
  XSpriteAnimation* tool = Tool(300, 300);
  // An anchor of (0, 0) moves the target from the tool's centre to its top left corner, (300,
  // 300).
  const XPoint anchor(0, 0);
  tips->AddTip(tool, kLong, &anchor);
  tips->OnMouseMove(XPoint(310, 310));
  RunUntilShown();
  ASSERT_GE(tips->GetBalloon()->GetFont()->TextWidth(tips->GetBalloon()->GetText(), 0, 21), 96);
  EXPECT_EQ(tips->GetShownShape(), 4);
  // The frame begins 1 pixel left of the target and 61 above it, which is where the tail of shape
  // 4 ends, and it measures 161 by 63.
  EXPECT_EQ(BalloonFrame(), XRect(299, 239, 460, 302));
}

TEST_F(ToolTipTest, TextsFrom96PixelsWideTakeTheWideBalloons) {
  struct Case {
    UINT text;
    LONG width;
    int shape;
  };
  // At this place the first shape of either group fits, so the shown shape gives away the group:
  // 95 pixels still start at shape 0, while 96 start at shape 4.
  for (const Case& c : {Case{kJustNarrow, 95, 0}, Case{kJustWide, 96, 4}}) {
    SCOPED_TRACE(c.width);
    tips->RemoveAllTips();
    XSpriteAnimation* tool = Tool(300, 300);
    tips->AddTip(tool, c.text);
    tips->OnMouseMove(XPoint(310, 310));
    RunUntilShown();
    ASSERT_TRUE(tips->IsBalloonShown());
    const CTextBuffer& text = tips->GetBalloon()->GetText();
    ASSERT_EQ(tips->GetBalloon()->GetFont()->TextWidth(text, 0, text.GetLength()), c.width);
    EXPECT_EQ(tips->GetShownShape(), c.shape);
    EXPECT_EQ(BalloonFrame().Size(), CToolTipManager::kShapes[c.shape].size);
    tips->OnMouseMove(XPoint(5, 5));
    delete tool;
  }
}

// The tools overlap from 320 to 339, and (330, 330) lies on both, so only the order in which the
// tips were added can decide. The later parts then go through the ways a tip is kept from showing,
// one at a time.
TEST_F(ToolTipTest, TheLastTipAddedWinsAndTheSwitchAndRemovalsTurnTipsOff) {
  XSpriteAnimation* under = Tool(300, 300);
  XSpriteAnimation* over = Tool(320, 320);
  tips->AddTip(under, kShort);
  tips->AddTip(over, kOther);
  tips->OnMouseMove(XPoint(330, 330));
  RunUntilShown();
  EXPECT_EQ(tips->GetBalloon()->GetText().ToString(), "Turn");
  tips->RemoveTip(over);
  EXPECT_FALSE(tips->IsBalloonShown());
  // Removing a null animation must not count as a match: the tip below is still there.
  tips->RemoveTip(nullptr);
  EXPECT_EQ(tips->GetTipCount(), 1u);
  tips->OnMouseMove(XPoint(331, 331));
  RunUntilShown();
  EXPECT_EQ(tips->GetBalloon()->GetText().ToString(), "Go");
  // Leaving first lifts the block from the last balloon, so that the switch alone explains why
  // nothing shows. The same step comes before each of the later trials.
  tips->OnMouseMove(XPoint(10, 10));
  ToolTipsEnabled = 0;
  tips->OnMouseMove(XPoint(310, 310));
  EXPECT_EQ(RunUntilShown(1200), 1200u) << "the program's switch is off";
  // The switch is shared by the whole program, so it is set back before other checks and tests
  // depend on it.
  ToolTipsEnabled = 1;
  tips->Disable();
  tips->OnMouseMove(XPoint(10, 10));
  tips->OnMouseMove(XPoint(310, 310));
  EXPECT_EQ(RunUntilShown(1200), 1200u) << "a disabled manager shows nothing";
  tips->Enable();
  tips->OnMouseMove(XPoint(10, 10));
  tips->OnMouseMove(XPoint(310, 310));
  EXPECT_LT(RunUntilShown(), 1200u);
  // The tip is still registered; only the animation has lost its layer, and a hit needs both.
  under->AttachToLayer(nullptr, 0);
  tips->OnMouseMove(XPoint(10, 10));
  tips->OnMouseMove(XPoint(310, 310));
  EXPECT_EQ(RunUntilShown(1200), 1200u) << "an animation on no layer is never hit";
  delete under;
  tips->RemoveAllTips();
}

}  // namespace
