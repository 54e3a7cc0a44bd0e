// The dialogs' animated openings and closings on virtual time: the warp's steps (N - 1 opening,
// N closing, at least 33 ms apart, the picture growing from the centre square and flying from
// the origin), the flic's two parts, the cancellers, the opening at once on slow or low-memory
// machines, and a pane that goes while a warp runs.
#include "DialogFixture.h"
#include "widgets/kit/SDialogAnimation.h"
#include "widgets/kit/SDialogFlic.h"
#include "widgets/kit/SModalDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using namespace dialogtest;

// A dialog with the commands of the animations set.
class WarpDialog : public SModalDialog {
 public:
  WarpDialog(SKindaPane* pane, XAnimationLayer* layer) : SModalDialog(pane, layer, 0, kBackground) {
    warpOpenCommand_ = 901;
    warpClosedCommand_ = 902;
    flicOpenCommand_ = 903;
    flicClosedCommand_ = 904;
  }
};

// The same, not modal (its pane's other input goes on while it is open).
class FlicDialog : public SKindaDialog {
 public:
  FlicDialog(SKindaPane* pane, XAnimationLayer* layer) : SKindaDialog(pane, layer, kBackground) {
    flicOpenCommand_ = 903;
    flicClosedCommand_ = 904;
  }
};

// A 16.16 value from a to b after `done` of `steps` steps, rounded as the warp rounds.
LONG Along(LONG a, LONG b, int done, int steps) {
  const std::int64_t step = (std::int64_t(b) * 65536 - std::int64_t(a) * 65536) / steps;
  return LONG((std::int64_t(a) * 65536 + done * step + 0x8000) >> 16);
}

class SDialogAnimationTest : public DialogTest {
 protected:
  WarpDialog& Dialog() { return Make<WarpDialog>(pane, layer); }
  std::vector<DWORD> FillTimes(std::size_t from = 0) const {
    std::vector<DWORD> times;
    for (std::size_t i = from; i < engine.fills.size(); ++i) times.push_back(engine.fills[i].time);
    return times;
  }
  static void ExpectSpaced(const std::vector<DWORD>& times) {
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 33u) << "step " << i;
  }
  const XPoint target{300, 200};
  const XPoint origin{20, 30};
};

TEST_F(SDialogAnimationTest, AWarpOfNStepsDrawsNMinusOneOpeningAndNClosingAtLeast33msApart) {
  struct Case {
    int steps;
    std::size_t opening;
    std::size_t closing;
  };
  for (const Case c : {Case{10, 9, 10}, Case{2, 1, 2}, Case{1, 1, 1}, Case{0, 1, 1}, Case{-3, 1, 1}}) {
    SCOPED_TRACE("steps " + std::to_string(c.steps));
    engine.fills.clear();
    log.clear();
    WarpDialog& dialog = Dialog();
    dialog.OpenWithWarp(target, origin, c.steps, 1, 1, 1, nullptr, 0, 0);
    EXPECT_EQ(dialog.GetPosition(), target);
    EXPECT_TRUE(log.empty()) << "the warp starts on a later pass";
    Run(5);
    EXPECT_EQ(log, (Log{"901"})) << "the warp's opening command when it starts";
    ASSERT_NE(dialog.GetWarp(), nullptr);
    EXPECT_EQ(dialog.GetWarp()->GetStepCount(), int(c.opening));
    EXPECT_TRUE(dialog.GetLayer()->GetAnimationCount() > 0);
    Run(1000);
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.GetWarp(), nullptr) << "deleted once the dialog shows";
    EXPECT_EQ(engine.fills.size(), c.opening);
    ExpectSpaced(FillTimes());
    EXPECT_EQ(log, (Log{"901", "OPEN"}));

    const std::size_t opened = engine.fills.size();
    dialog.Close(0, 1);
    Run(1000);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(engine.fills.size() - opened, c.closing);
    ExpectSpaced(FillTimes(opened));
    EXPECT_EQ(log, (Log{"901", "OPEN", "CLSE", "902"})) << "the warp's closed command once it has flown back";
    EXPECT_EQ(dialog.GetWarp(), nullptr);
    EXPECT_EQ(dialog.GetWarpOnClose(), 0);
  }
}

TEST_F(SDialogAnimationTest, ThePictureGrowsFromTheCentreSquareAndFliesFromTheOrigin) {
  WarpDialog& dialog = Dialog();
  dialog.OpenWithWarp(target, origin, 4, 0, 1, 1, nullptr, 0, 0);
  Run(20);  // the start, then the first step
  SDialogAnimation* warp = dialog.GetWarp();
  ASSERT_NE(warp, nullptr);
  ASSERT_EQ(engine.fills.size(), 1u);
  // 101 by 51: the square (45, 20)-(55, 30) moves a quarter of the way to the corners.
  const auto& first = engine.fills[0];
  EXPECT_EQ(first.corners[0], XPoint(Along(45, 0, 1, 4), Along(20, 0, 1, 4)));
  EXPECT_EQ(first.corners[1], XPoint(Along(45, 0, 1, 4), Along(30, 51, 1, 4)));
  EXPECT_EQ(first.corners[2], XPoint(Along(55, 101, 1, 4), Along(30, 51, 1, 4)));
  EXPECT_EQ(first.corners[3], XPoint(Along(55, 101, 1, 4), Along(20, 0, 1, 4)));
  EXPECT_EQ(first.clip, XRect(1, 1, 99, 49));
  // The picture starts centred on the origin, at (20 - 50, 30 - 25), and moves a quarter of
  // the way to the target.
  EXPECT_EQ(warp->GetBounds(), XRect(XPoint(Along(-30, 300, 1, 4), Along(5, 200, 1, 4)), XSize(101, 51)));
  // It shows what the fill drew: the background's colour, inside the quadrilateral only.
  const XPoint centre = warp->GetBounds().TopLeft() + XPoint(50, 25);
  EXPECT_EQ(Shown(centre.x, centre.y), 40);
  EXPECT_NE(Shown(warp->GetBounds().left + 2, warp->GetBounds().top + 2), 40);
  Run(1000);
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_EQ(engine.fills.size(), 3u);
  EXPECT_EQ(engine.fills.back().corners[0], XPoint(Along(45, 0, 3, 4), Along(20, 0, 3, 4)));
}

TEST_F(SDialogAnimationTest, TheClosingWarpStartsFromTheWholePictureAtTheTarget) {
  WarpDialog& dialog = Dialog();
  dialog.OpenWithWarp(target, origin, 4, 1, 1, 1, nullptr, 0, 0);
  Run(1000);
  engine.fills.clear();
  dialog.Close(0, 1);
  Run(20);  // the start, then the first step
  ASSERT_EQ(engine.fills.size(), 1u);
  const LONG left = 45 * 65536 / 4, top = 20 * 65536 / 4;
  EXPECT_EQ(engine.fills[0].corners[0], XPoint((left + 0x8000) >> 16, (top + 0x8000) >> 16));
  EXPECT_EQ(dialog.GetWarp()->GetBounds().TopLeft(), XPoint(Along(300, -30, 1, 4), Along(200, 5, 1, 4)));
  Run(1000);
  EXPECT_EQ(engine.fills.size(), 4u);
  // After the last step the square is back at the centre and the picture at the origin.
  EXPECT_EQ(engine.fills.back().corners[0], XPoint(45, 20));
}

TEST_F(SDialogAnimationTest, OnASlowOrLowMemoryMachineTheDialogOpensAtOnceAtTheTarget) {
  for (int slow : {0, 1}) {
    SCOPED_TRACE(slow != 0 ? "speed 1" : "low memory");
    machine.speed = slow != 0 ? 1 : 4;
    machine.lowMemory = slow == 0;
    log.clear();
    engine.fills.clear();
    WarpDialog& dialog = Dialog();
    dialog.OpenWithWarp(target, origin, 10, 1, 1, 1, nullptr, 0, 0);
    EXPECT_EQ(log, (Log{"901"})) << "the warp's command at once";
    EXPECT_EQ(dialog.GetPosition(), target);
    DrainPostedCallbacks();
    EXPECT_TRUE(dialog.IsOpen());
    dialog.Close(0, 1);
    DrainPostedCallbacks();
    EXPECT_EQ(log, (Log{"901", "OPEN", "CLSE", "902"})) << "the closed command as the pending one";
    EXPECT_TRUE(engine.fills.empty());

    dialog.OpenWithFlic(EngineDouble::kFlicId, 6, 1, 1, nullptr, 0, 0);
    DrainPostedCallbacks();
    dialog.Close(0, 1);
    DrainPostedCallbacks();
    EXPECT_EQ(log, (Log{"901", "OPEN", "CLSE", "902", "903", "OPEN", "CLSE", "904"}));
    EXPECT_TRUE(engine.flicShown.empty());
  }
}

TEST_F(SDialogAnimationTest, AKeyOrAPressSkipsTheWarpAsAllowedAndOtherwiseGoesOn) {
  struct Case {
    const char* name;
    int byKey, byClick;
    bool key;
    bool skipped;
  };
  const Case cases[] = {
      {"key allowed", 1, 0, true, true},
      {"key not allowed", 0, 1, true, false},
      {"press allowed", 0, 1, false, true},
      {"press not allowed", 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    engine.fills.clear();
    WarpDialog& dialog = Dialog();
    EXPECT_FALSE(pane->GetAutoUpdate());
    dialog.OpenWithWarp(target, origin, 20, 0, c.byKey, c.byClick, nullptr, 0, 0);
    Run(20);  // the start, then the first step
    ASSERT_NE(dialog.GetWarp(), nullptr);
    EXPECT_TRUE(pane->GetAutoUpdate()) << "the pane repaints in each tick while the warp runs";
    EXPECT_EQ(GetAllDialogs().back(), &dialog) << "the canceller is not in the list";
    if (c.key) {
      PressKey('A');
    } else {
      Click(600, 400);
    }
    DrainPostedCallbacks();
    EXPECT_EQ(dialog.IsOpen(), c.skipped);
    EXPECT_EQ(engine.fills.size(), 1u) << "no further step drawn yet";
    const bool reachedPane = c.key ? std::count(log.begin(), log.end(), "unhandled key") == 1
                                   : std::count(log.begin(), log.end(), "unhandled press 600,400") == 1;
    EXPECT_EQ(reachedPane, !c.skipped);
    Run(1000);
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_FALSE(pane->GetAutoUpdate()) << "as it was, once the canceller is gone";
    EXPECT_EQ(engine.fills.size(), c.skipped ? 1u : 19u);
    dialog.Close(1, 0);
  }
}

TEST_F(SDialogAnimationTest, TheOpeningAndClosingSoundsStartWithTheFirstStep) {
  WarpDialog& dialog = Dialog();
  dialog.OpenWithWarp(target, origin, 3, 1, 1, 1, nullptr, 555, 666);
  Run(20);  // the start, then the first step
  EXPECT_EQ(sounds.pooled, (std::vector<LONG>{555}));
  Run(1000);
  dialog.Close(0, 1);
  Run(20);  // the start, then the first step
  EXPECT_EQ(sounds.pooled, (std::vector<LONG>{555, 666}));
  Run(1000);
  EXPECT_EQ(sounds.pooled.size(), 2u);

  // A cancel before the first step drops the sound.
  dialog.OpenWithWarp(target, origin, 3, 0, 1, 1, nullptr, 777, 0);
  DrainPostedCallbacks();
  PressKey('A');
  Run(1000);
  EXPECT_EQ(sounds.pooled.size(), 2u);
}

TEST_F(SDialogAnimationTest, TheFlicPlaysItsOpeningPartThenTheDialogAndItsClosingPartAfter) {
  WarpDialog& dialog = Dialog();
  dialog.SetPosition(100, 100);
  dialog.OpenWithFlic(EngineDouble::kFlicId, 6, 1, 1, nullptr, 321, 0);
  Run(20);  // the start, then the first step
  ASSERT_NE(dialog.GetFlic(), nullptr);
  EXPECT_EQ(log, (Log{"903"}));
  EXPECT_EQ(dialog.GetBounds(), XRect(100, 100, 164, 148)) << "the dialog takes the flic's size";
  EXPECT_FALSE(dialog.IsOpen());
  Run(1000);
  EXPECT_EQ(engine.flicShown, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_NE(dialog.GetFlic(), nullptr) << "it stays, on its last frame, while the dialog is open";
  EXPECT_EQ(sounds.pooled, (std::vector<LONG>{321}));
  EXPECT_EQ(log, (Log{"903", "OPEN"}));
  dialog.Close(0, 1);
  Run(1000);
  EXPECT_EQ(engine.flicShown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(log, (Log{"903", "OPEN", "CLSE", "904"}));
  EXPECT_EQ(dialog.GetFlic(), nullptr);
  EXPECT_EQ(dialog.GetFlicSplitFrame(), -1);
  EXPECT_EQ(dialog.GetFlicId(), 0);
}

TEST_F(SDialogAnimationTest, ACancelStopsTheFlicPartAndLaterInputGoesOnWhileTheDialogIsOpen) {
  FlicDialog& dialog = Make<FlicDialog>(pane, layer);
  dialog.OpenWithFlic(EngineDouble::kFlicId, 6, 1, 1, nullptr, 0, 0);
  Run(60);
  ASSERT_FALSE(dialog.IsOpen());
  PressKey('A');
  EXPECT_TRUE(log == (Log{"903"})) << "the key was the canceller's";
  DrainPostedCallbacks();
  EXPECT_TRUE(dialog.IsOpen()) << "stopped where it stood, and the dialog shows";
  EXPECT_LT(engine.flicShown.size(), 6u);
  // The flic stays with its canceller while the dialog is open; with no part playing, keys and
  // presses go on.
  ASSERT_NE(dialog.GetFlic(), nullptr);
  PressKey('A');
  Click(600, 400);
  EXPECT_EQ(log, (Log{"903", "OPEN", "unhandled key", "unhandled press 600,400"}));
  dialog.Close(1, 0);

  // A flic played to its end frame: nothing to cancel either.
  log.clear();
  FlicDialog& whole = Make<FlicDialog>(pane, layer);
  whole.OpenWithFlic(EngineDouble::kFlicId, -1, 1, 1, nullptr, 0, 0);
  Run(2000);
  ASSERT_TRUE(whole.IsOpen());
  ASSERT_TRUE(whole.GetFlic()->GetFlic().IsAtEnd());
  EXPECT_EQ(whole.GetFlic()->Cancel(), 0);
  PressKey('A');
  EXPECT_EQ(log.back(), "unhandled key");
  whole.Close(0, 1);
  Run(100);
  EXPECT_EQ(log.back(), "CLSE") << "no closing part: a plain closing, which forgets the flic";
  EXPECT_EQ(whole.GetFlic(), nullptr);
}

TEST_F(SDialogAnimationTest, AFlicThatCannotBeMadeOpensTheDialogAtOnce) {
  WarpDialog& dialog = Dialog();
  dialog.OpenWithFlic(424242, 6, 1, 1, nullptr, 0, 0);
  DrainPostedCallbacks();
  EXPECT_TRUE(dialog.IsOpen());
  dialog.Close(0, 1);
  DrainPostedCallbacks();
  EXPECT_EQ(log, (Log{"903", "OPEN", "CLSE", "904"}));
  SetEngine3DServices(nullptr);
  dialog.OpenWithFlic(EngineDouble::kFlicId, 6, 1, 1, nullptr, 0, 0);
  DrainPostedCallbacks();
  EXPECT_TRUE(dialog.IsOpen()) << "without an engine too";
}

TEST_F(SDialogAnimationTest, APaneDeletedWhileAWarpRunsLeavesNothingBehind) {
  auto dialog = std::make_unique<WarpDialog>(pane, layer);
  dialog->OpenWithWarp(target, origin, 10, 1, 1, 1, nullptr, 0, 0);
  Run(100);
  ASSERT_NE(dialog->GetWarp(), nullptr);
  top.reset();
  EXPECT_EQ(dialog->GetWarp(), nullptr);
  EXPECT_EQ(GetPostedCallbackCount(), 0);
  Run(500);
  EXPECT_FALSE(dialog->IsOpen());
  dialog.reset();
}

TEST_F(SDialogAnimationTest, ADialogDeletedWhileItsWarpRunsTakesTheWarpAndItsCallbackWithIt) {
  auto dialog = std::make_unique<WarpDialog>(pane, layer);
  dialog->OpenWithWarp(target, origin, 10, 1, 1, 1, nullptr, 0, 0);
  Run(40);
  const LONG animations = layer->GetAnimationCount();
  PressKey('A');  // the cancel posts the end callback
  ASSERT_EQ(GetPostedCallbackCount(), 1);
  dialog.reset();
  EXPECT_EQ(layer->GetAnimationCount(), animations - 1) << "the warp is off the layer";
  EXPECT_EQ(GetPostedCallbackCount(), 0) << "the posted opener left the queue";
  EXPECT_TRUE(pane->GetDialogs().empty()) << "the canceller is gone";
  Run(500);
  EXPECT_TRUE(log == (Log{"901"}));
}

}  // namespace
