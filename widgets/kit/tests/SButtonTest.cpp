// The program-drawn buttons through the pane, as the window gives them presses, moves and
// releases: a click posts the command after the release, a release off the button posts
// nothing, disabled buttons take presses and do nothing, toggles flip, a button is hit on both
// its pictures, off stage is one move away, the click sounds, and a held repeat button posts at
// the press, after 550 ms and then every 100 ms of virtual time.
#include "DialogFixture.h"
#include "framework/services/XSoundServices.h"
#include "widgets/kit/SButton.h"
#include "widgets/kit/SButtonTracker.h"
#include "widgets/kit/SToggleButton.h"

#include <gtest/gtest.h>

namespace {

using namespace dialogtest;

constexpr SButtonSpec kPush{77, kUp, kDown, 100, 100, kDisabled};
// Turning the toggle on sends 11, turning it off sends 22. It sits 100 pixels to the right of the
// push button, so (205, 105) hits only the toggle.
constexpr SToggleSpec kToggle{11, 22, kOnUp, kUp, kDown, kOnDown, 200, 100, kDisabled};

// Presses go through the pane, and the target notes what arrives and when. Press, MoveTo and
// Release leave a posted command waiting until DrainPostedCallbacks; Click also has it delivered.
class SButtonTest : public DialogTest {
 protected:
  // Buttons made on the layer belong to it.
  SButton& Push(const SButtonSpec& spec = kPush) { return *new SButton(spec, &target, layer); }
  // Takes the target as an argument so that a test can pass null.
  SToggleButton& Toggle(XCmdTarget* to) { return *new SToggleButton(kToggle, to, layer); }
  CommandTarget target;
};

TEST_F(SButtonTest, AClickPostsTheCommandAfterTheReleaseAndTheUpPictureComesBack) {
  SButton& button = Push();
  EXPECT_EQ(button.GetSpriteId(), kUp);
  EXPECT_EQ(button.GetPosition(), XPoint(100, 100));
  Press(105, 105);
  // The press makes a tracker the current one, and it follows the pointer until the release, even
  // off the button.
  EXPECT_NE(dynamic_cast<SButtonTracker*>(GetCurrentTracker()), nullptr);
  EXPECT_EQ(button.GetSpriteId(), kDown);
  MoveTo(300, 300);
  EXPECT_EQ(button.GetSpriteId(), kUp) << "off the button";
  MoveTo(110, 105);
  EXPECT_EQ(button.GetSpriteId(), kDown) << "back on it";
  Release(110, 105);
  EXPECT_EQ(button.GetSpriteId(), kUp);
  EXPECT_TRUE(target.got.empty()) << "posted: it arrives after the release";
  DrainPostedCallbacks();
  EXPECT_EQ(target.got, (Log{"77"}));
}

TEST_F(SButtonTest, AReleaseOffTheButtonPostsNothing) {
  SButton& button = Push();
  Press(105, 105);
  MoveTo(5, 5);
  // Where the pointer is at the release decides; having been pressed on the button is not enough.
  Release(5, 5);
  DrainPostedCallbacks();
  EXPECT_TRUE(target.got.empty());
  EXPECT_EQ(button.GetSpriteId(), kUp);
}

TEST_F(SButtonTest, ADisabledButtonTakesThePressAndDoesNothingElse) {
  SButton& button = Push();
  button.SetClickSound(12);
  button.SetEnabled(0);
  EXPECT_EQ(button.GetSpriteId(), kDisabled);
  // Calls the pane directly to see its answer: 1 means the press was used up, so nothing behind
  // the button gets it.
  EXPECT_EQ(pane->MouseDown(At(105, 105)), 1) << "taken";
  EXPECT_EQ(GetCurrentTracker(), nullptr) << "no tracking";
  Release(105, 105);
  DrainPostedCallbacks();
  EXPECT_TRUE(target.got.empty());
  EXPECT_TRUE(sounds.pooled.empty()) << "no click";
  EXPECT_TRUE(log.empty()) << "the press went no further";
  button.SetEnabled(1);
  EXPECT_EQ(button.GetSpriteId(), kUp);
  // A switch separate from SetEnabled: the button is enabled again here, but the press still
  // starts no tracker.
  button.SetAcceptsClicks(0);
  EXPECT_EQ(pane->MouseDown(At(105, 105)), 1);
  EXPECT_EQ(GetCurrentTracker(), nullptr) << "a button not accepting clicks takes the press too";
}

TEST_F(SButtonTest, AToggleFlipsOnAReleaseOnItAndPostsTheNewStatesCommand) {
  SToggleButton& toggle = Toggle(&target);
  EXPECT_EQ(toggle.GetSpriteId(), kUp) << "off";
  Click(205, 105);
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(toggle.GetSpriteId(), kOnUp);
  EXPECT_EQ(toggle.GetOtherSpriteId(), kOnDown);
  Click(205, 105);
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(target.got, (Log{"11", "22"}));
  // A release off it leaves the state alone.
  Press(205, 105);
  Release(500, 400);
  DrainPostedCallbacks();
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(target.got.size(), 2u);
  // Flips without any mouse gesture and posts as a click would; the toggle was off, so 11 arrives.
  toggle.ToggleAndNotify();
  DrainPostedCallbacks();
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(target.got.back(), "11");
  // Only the state changes here. Picture and state disagree afterwards, so a caller that uses
  // Toggle has to see to the picture and the command itself.
  EXPECT_EQ(toggle.Toggle(), 22) << "Toggle answers the command without posting it";
  DrainPostedCallbacks();
  EXPECT_EQ(target.got.size(), 3u);
  EXPECT_EQ(toggle.GetSpriteId(), kOnUp) << "...and without a new picture";
}

TEST_F(SButtonTest, AToggleWithoutATargetStillFlips) {
  SToggleButton& toggle = Toggle(nullptr);
  Click(205, 105);
  EXPECT_TRUE(toggle.IsOn());
  // The state must not depend on having a target; without one, no callback is even queued.
  EXPECT_EQ(GetPostedCallbackCount(), 0);
}

TEST_F(SButtonTest, AButtonIsHitOnBothOfItsPictures) {
  // The larger down picture reaches (125, 115), which the up picture does not, but stops short of
  // column 135.
  SButton& button = Push(SButtonSpec{77, kUp, kBigDown, 100, 100, kDisabled});
  EXPECT_TRUE(button.HitTest(105, 105));
  EXPECT_TRUE(button.HitTest(125, 115)) << "on the larger down picture only";
  EXPECT_FALSE(button.HitTest(135, 105));
  button.SetEnabled(0);
  EXPECT_FALSE(button.HitTest(125, 115)) << "disabled: only the picture shown";
}

TEST_F(SButtonTest, TakingAButtonOffStageTwiceMovesItOnce) {
  SButton& button = Push();
  button.SetOnStage(0);
  button.SetOnStage(0);
  // Off stage is a shift by -16000 on both axes, here to -15900. If the second call shifted again,
  // one return would not bring the button back to (100, 100).
  EXPECT_EQ(button.GetPosition(), XPoint(100 - 16000, 100 - 16000));
  EXPECT_FALSE(button.IsOnStage());
  button.SetOnStage(1);
  button.SetOnStage(1);
  EXPECT_EQ(button.GetPosition(), XPoint(100, 100));
}

TEST_F(SButtonTest, TheClickSoundsOnThePooledChannelElseAsAOneShot) {
  SButton& button = Push();
  button.SetClickSound(31);
  Click(105, 105);
  EXPECT_EQ(sounds.pooled, (std::vector<LONG>{31}));
  XPooledChannel channel;
  // With a channel set, the next click goes there, and the one-shot list keeps its single 31.
  button.SetPooledChannel(&channel);
  Click(105, 105);
  EXPECT_EQ(sounds.onChannel, (std::vector<LONG>{31}));
  SToggleButton& toggle = Toggle(&target);
  // The toggle starts off, so the first click plays 41 and the second 42: the sound belongs to the
  // state being left.
  toggle.SetStateSounds(41, 42);
  Click(205, 105);
  Click(205, 105);
  EXPECT_EQ(sounds.pooled, (std::vector<LONG>{31, 41, 42})) << "the off sound, then the on sound";
}

TEST_F(SButtonTest, AHeldRepeatButtonPostsAtThePressAfter550msAndThenEvery100ms) {
  auto& button = *new SRepeatButton(kPush, &target, layer);
  (void)button;
  const DWORD start = timeGetTime();
  Press(105, 105);
  DrainPostedCallbacks();
  // The press itself may use up virtual time, so only the rest of the second is run. If it took 66
  // ms, 934 ms remain, and the release still falls at 1000.
  Run(1000 - (timeGetTime() - start));
  Release(105, 105);
  DrainPostedCallbacks();
  // After the 550 ms wait the repeats step by 100 up to 950; the next would come at 1050, after
  // the release.
  const std::vector<DWORD> expected{0, 550, 650, 750, 850, 950};
  ASSERT_EQ(target.times.size(), expected.size()) << "about six in a second";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DWORD at = target.times[i] - start;
    // The first waits for the pressed picture (66 ms); the others come at the tick after.
    EXPECT_GE(at, expected[i]) << i;
    EXPECT_LE(at, expected[i] + (i == 0 ? 66u : 10u)) << i;
  }
  // Long enough for several more repeats, had the release not ended them.
  Run(500);
  EXPECT_EQ(target.times.size(), expected.size()) << "nothing after the release";
}

TEST_F(SButtonTest, ARepeatButtonWaitsWhileThePointerIsOffItAndPostsAtOnceOnReturning) {
  auto& button = *new SRepeatButton(kPush, &target, layer);
  Press(105, 105);
  DrainPostedCallbacks();
  ASSERT_EQ(target.got.size(), 1u);
  MoveTo(400, 400);
  EXPECT_EQ(button.GetSpriteId(), kUp);
  // Ten repeat periods pass, and none may be made up for later: the return below adds exactly one
  // command.
  Run(1000);
  EXPECT_EQ(target.got.size(), 1u) << "nothing while off the button";
  MoveTo(105, 105);
  DrainPostedCallbacks();
  EXPECT_EQ(target.got.size(), 2u) << "at once on returning";
  // Stops 10 ms short of the period, so the next Run shows that the 100 ms count from the return.
  Run(90);
  EXPECT_EQ(target.got.size(), 2u);
  Run(10);
  EXPECT_EQ(target.got.size(), 3u) << "then every 100 ms";
  // Unlike a plain button, which posts on release, this one has already posted while held.
  Release(105, 105);
  DrainPostedCallbacks();
  EXPECT_EQ(target.got.size(), 3u) << "the release posts nothing";
}

TEST_F(SButtonTest, AButtonDeletedDuringItsPressIsLetGo) {
  auto* button = new SButton(kPush, &target, layer);
  Press(105, 105);
  // The tracker began with a button that is now gone. The move and release that follow must not
  // reach it, and no command may be posted for it.
  delete button;  // its owner deletes it in the middle of the gesture
  MoveTo(110, 110);
  Release(110, 110);
  DrainPostedCallbacks();
  EXPECT_TRUE(target.got.empty());
}

}  // namespace
