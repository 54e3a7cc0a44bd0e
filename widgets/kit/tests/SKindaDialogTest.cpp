// Program-drawn dialogs: opening and closing as posted steps whose commands arrive on a later
// pass of the loop, the background and the children on the layer only while open, centring,
// hit tests, the modal dialog's keys, result and shade, closing them all, and the faults of
// deleting a dialog or its pane at the wrong moment (run under the sanitizers).
#include "DialogFixture.h"
#include "widgets/kit/SModalDialog.h"
#include "widgets/kit/SRadioGroup.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

using namespace dialogtest;

// A dialog that logs its own commands before they go on to the pane.
class LogDialog : public SKindaDialog {
 public:
  LogDialog(SKindaPane* pane, XAnimationLayer* layer, LONG background) : SKindaDialog(pane, layer, background) {}
  // The answer decides what follows: 0 lets the command go on to the pane, anything a handler
  // reports as taken ends it here. A test sets the handler to act in the middle of an opening or
  // closing step.
  int OnCommand(LONG id, LPARAM data) override {
    if (onCommand) return onCommand(id, data);
    return 0;
  }
  std::function<int(LONG, LPARAM)> onCommand;
};

class SKindaDialogTest : public DialogTest {
 protected:
  LogDialog& Dialog(LONG background = kBackground) { return Make<LogDialog>(pane, layer, background); }
  SModalDialog& Modal(LONG shade = kShade, LONG background = kBackground) {
    return Make<SModalDialog>(pane, layer, shade, background);
  }
  // A 20 by 10 child of colour 50 at (x, y) in dialog coordinates.
  XSpriteAnimation* Child(SKindaDialog& dialog, LONG x, LONG y) {
    // The dialog takes ownership; the plain pointer returned is for looking only and is good no
    // longer than the dialog.
    auto child = std::make_unique<XSpriteAnimation>();
    child->ChangeSpriteAt(kUp, x, y);
    return dialog.AddChild(std::move(child));
  }
  // Compares addresses, so it tells whether this very animation is on the layer, not merely one
  // with the same picture.
  bool OnLayer(XAnimation* animation) {
    for (LONG i = 0; i < layer->GetAnimationCount(); ++i)
      if (layer->GetAnimationAt(i) == animation) return true;
    return false;
  }
};

// Open only queues a step, so neither the state nor the log changes until the queue is drained. On
// closing, CLSE comes first and the pending command after it, and that command is then cleared so
// the next closing does not repeat it.
TEST_F(SKindaDialogTest, OpenAndCloseArePostedAndTheirCommandsArriveOnALaterPass) {
  LogDialog& dialog = Dialog();
  dialog.SetPosition(100, 100);
  dialog.SetPendingCommand(1234);
  dialog.Open(0);
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_TRUE(log.empty());
  DrainPostedCallbacks();
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_EQ(log, (Log{"OPEN"}));
  // The second argument chooses between a posted closing (1) and one done before the call returns
  // (0). The first, when 1, leaves out the closing animation.
  dialog.Close(0, 1);
  EXPECT_TRUE(dialog.IsOpen()) << "the closing waits for the loop";
  DrainPostedCallbacks();
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(log, (Log{"OPEN", "CLSE", "1234"}));
  EXPECT_EQ(dialog.GetPendingCommand(), 0) << "the pending command goes once";
  dialog.Open(0);
  DrainPostedCallbacks();
  dialog.Close(0, 0);
  EXPECT_FALSE(dialog.IsOpen()) << "closing at once";
  EXPECT_EQ(log, (Log{"OPEN", "CLSE", "1234", "OPEN", "CLSE"}));
}

// Open checks only whether the dialog is open now, not whether an opener is queued. Two early
// calls therefore queue two steps, and the second step must check again, or OPEN would be sent
// twice.
TEST_F(SKindaDialogTest, OpenWhileOpenAndCloseWhileClosedDoNothingButASecondEarlyOpenPostsTwice) {
  LogDialog& dialog = Dialog();
  dialog.Close(0, 1);
  EXPECT_EQ(GetPostedCallbackCount(), 0);
  dialog.Open(0);
  dialog.Open(0);
  EXPECT_EQ(dialog.GetQueuedStepCount(), 2);
  DrainPostedCallbacks();
  EXPECT_EQ(log, (Log{"OPEN"})) << "the second opener finds the dialog open";
  dialog.Open(0);
  EXPECT_EQ(GetPostedCallbackCount(), 0);
}

// Each half is truncated before the subtraction: 320 - 101 / 2 = 270 and 240 - 51 / 2 = 215.
// Halving the difference instead, (640 - 101) / 2, would give 269, one pixel off for odd sizes.
TEST_F(SKindaDialogTest, CentringInThePaneTruncatesEachHalf) {
  LogDialog& dialog = Dialog();
  EXPECT_EQ(dialog.GetSize(), XSize(101, 51));
  dialog.CenterInPane();
  EXPECT_EQ(dialog.GetPosition(), XPoint(270, 215));
  dialog.SetSize(30, 20);
  // The argument 1 asks for centring as part of opening: 320 - 15 = 305 and 240 - 10 = 230.
  dialog.Open(1);
  EXPECT_EQ(dialog.GetPosition(), XPoint(305, 230)) << "an explicit size counts instead of the picture";
  EXPECT_EQ(dialog.GetBounds(), XRect(305, 230, 335, 250));
}

// A child's position is in dialog coordinates while closed and in pane coordinates while open, so
// opening adds the dialog's position, (200, 100) + (10, 20) = (210, 120), and closing must take
// off the current one. Subtracting the position from before MoveTo would leave the child displaced
// at the next opening.
TEST_F(SKindaDialogTest, WhileOpenTheBackgroundAndChildrenAreOnTheLayerInPaneCoordinates) {
  LogDialog& dialog = Dialog();
  XSpriteAnimation* child = Child(dialog, 10, 20);
  dialog.SetPosition(200, 100);
  EXPECT_FALSE(OnLayer(child));
  dialog.Open(0);
  DrainPostedCallbacks();
  EXPECT_TRUE(OnLayer(child));
  EXPECT_TRUE(OnLayer(&dialog.GetBackground()));
  EXPECT_TRUE(child->IsOwned()) << "owned, so that it is offered presses";
  EXPECT_EQ(child->GetPosition(), XPoint(210, 120));
  EXPECT_EQ(Shown(215, 125), 50) << "the child";
  EXPECT_EQ(Shown(250, 140), 40) << "the background";
  dialog.MoveTo(XPoint(300, 200));
  EXPECT_EQ(child->GetPosition(), XPoint(310, 220));
  EXPECT_EQ(Shown(350, 240), 40);
  EXPECT_NE(Shown(250, 140), 40) << "gone from the old place";
  dialog.Close(0, 1);
  DrainPostedCallbacks();
  EXPECT_FALSE(OnLayer(child));
  EXPECT_FALSE(OnLayer(&dialog.GetBackground()));
  EXPECT_EQ(child->GetPosition(), XPoint(10, 20)) << "back in dialog coordinates";
  EXPECT_NE(Shown(350, 240), 40);
  EXPECT_NE(Shown(315, 225), 50);
}

TEST_F(SKindaDialogTest, AGroupOfTheDialogShowsWithItAndGoesWithItsPane) {
  // Only the two places matter here, (5, 5) and (30, 5) in dialog coordinates; the second button
  // is the one followed below.
  constexpr SToggleSpec specs[2] = {{1, 2, kOnUp, kUp, kDown, kOnDown, 5, 5, kDisabled},
                                    {3, 4, kOnUp, kUp, kDown, kOnDown, 30, 5, kDisabled}};
  auto dialog = std::make_unique<LogDialog>(pane, layer, kBackground);
  SRadioGroup* group = dialog->AddGroup(std::make_unique<SRadioGroup>(2, specs, dialog.get(), 0));
  dialog->SetPosition(100, 100);
  dialog->Open(0);
  DrainPostedCallbacks();
  EXPECT_EQ(group->GetLayer(), layer);
  EXPECT_EQ(group->GetButton(1)->GetPosition(), XPoint(130, 105));
  EXPECT_EQ(Shown(132, 107), 50);
  dialog->MoveTo(XPoint(200, 100));
  EXPECT_EQ(group->GetButton(1)->GetPosition(), XPoint(230, 105));
  {
    std::unique_ptr<XPixelMap> picture = dialog->RenderToPixelMap();
    XPixelMapBits bits(*picture, 1);
    // Column 32, row 7 is two pixels into the second button at (30, 5). The picture uses dialog
    // coordinates although the open dialog stands at (200, 100).
    EXPECT_EQ(bits.Row(7)[32], 50) << "the group's buttons are in the picture";
  }
  dialog->Close(0, 0);
  EXPECT_EQ(group->GetLayer(), nullptr);
  EXPECT_EQ(group->GetButton(1)->GetPosition(), XPoint(30, 5));
  dialog->Open(0);
  DrainPostedCallbacks();
  // The pane goes while the dialog is still open, and the dialog only afterwards, so the group's
  // buttons must have left the layer by then or they would be reached through it after its end.
  top.reset();
  EXPECT_EQ(group->GetButtonCount(), 2) << "taken off the layer before the pane went";
  dialog.reset();
}

// The hit test depends on what shows: a closed dialog is never hit, and a transparent pixel of the
// background does not count even inside the bounds.
TEST_F(SKindaDialogTest, ABackgroundIsHitOnlyOnItsOpaquePixelsAndNoneOnlyThroughAttachedAnimations) {
  LogDialog& pictured = Dialog();
  pictured.SetPosition(100, 100);
  EXPECT_FALSE(pictured.HitTest(150, 120)) << "closed: nothing shows";
  pictured.Open(0);
  DrainPostedCallbacks();
  EXPECT_TRUE(pictured.HitTest(150, 120));
  EXPECT_FALSE(pictured.HitTest(105, 105)) << "the transparent corner";
  EXPECT_FALSE(pictured.HitTest(99, 120));

  LogDialog& bare = Dialog(0);
  // A size alone makes nothing to hit: (10, 10) lies within 200 by 200 but the dialog has no
  // background there. Only the attached animation, well outside that area, can be hit.
  bare.SetSize(200, 200);
  XSpriteAnimation attached(layer);
  attached.ChangeSpriteAt(kUp, 400, 400);
  bare.Open(0);
  DrainPostedCallbacks();
  EXPECT_FALSE(bare.HitTest(10, 10));
  bare.AttachAnimation(&attached);
  EXPECT_TRUE(bare.HitTest(405, 405));
  bare.DetachAnimation(&attached);
  EXPECT_FALSE(bare.HitTest(405, 405));
}

TEST_F(SKindaDialogTest, APressOnTheBackgroundIsTakenAndOneOutsideGoesOn) {
  LogDialog& dialog = Dialog();
  dialog.SetPosition(100, 100);
  dialog.Open(0);
  DrainPostedCallbacks();
  Press(150, 130);
  // An unchanged log is the proof here, because a press that nobody takes is logged by the pane,
  // as the second press shows.
  EXPECT_TRUE(log == (Log{"OPEN"})) << "the background took the press";
  Press(10, 10);
  EXPECT_EQ(log.back(), "unhandled press 10,10");
}

// Children hold different coordinates when closed and when open, yet the picture must come out the
// same. The child covers (30, 20)-(50, 30), so column 35, row 25 lies inside it in both rounds.
TEST_F(SKindaDialogTest, TheRenderedPictureHoldsTheChildrenOpenOrClosed) {
  LogDialog& dialog = Dialog();
  Child(dialog, 30, 20);
  dialog.SetPosition(200, 100);
  for (bool open : {false, true}) {
    if (open) {
      dialog.Open(0);
      DrainPostedCallbacks();
    }
    std::unique_ptr<XPixelMap> picture = dialog.RenderToPixelMap();
    ASSERT_EQ(picture->GetSize(), XSize(101, 51));
    XPixelMapBits bits(*picture, 1);
    EXPECT_EQ(bits.Row(25)[35], 50) << "the child, open " << open;
    EXPECT_EQ(bits.Row(40)[80], 40) << "the background";
    EXPECT_EQ(bits.Row(2)[2], 0) << "the background's transparent corner";
  }
}

// One key pressed in an open modal dialog. The expected answer also says whether the dialog
// closes, since a taken key is one that ends it.
struct KeyCase {
  const char* name;
  int key;
  LONG cancelCommand;
  int taken;
  LONG result;
};

// Enter answers OK with or without a cancel command, but Escape needs one. The result is read
// before the queue is drained, so it must be set by the key press itself, while the closing is
// still to come.
TEST_F(SKindaDialogTest, AModalDialogAnswersEnterWithOkAndEscapeWithCancelOnlyWhenItHasOne) {
  const KeyCase cases[] = {
      {"Enter", VK_RETURN, SModalDialog::kCancelCommand, 1, SModalDialog::kOkCommand},
      {"Escape", VK_ESCAPE, SModalDialog::kCancelCommand, 1, SModalDialog::kCancelCommand},
      // Not taken: the last command the dialog saw is its own opening.
      {"Escape without a cancel command", VK_ESCAPE, 0, 0, SKindaDialog::kOpenCommand},
      {"Enter without a cancel command", VK_RETURN, 0, 1, SModalDialog::kOkCommand},
      {"another key", 'A', SModalDialog::kCancelCommand, 0, SKindaDialog::kOpenCommand},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    SModalDialog& modal = Modal();
    modal.SetCancelCommand(c.cancelCommand);
    // Sent straight to the dialog first, because a closed dialog must leave every key alone.
    XEvent key = Key(c.key);
    EXPECT_EQ(modal.OnKeyDown(key), 0) << "closed";
    modal.Open(1);
    DrainPostedCallbacks();
    ASSERT_EQ(pane->GetModalDialog(), &modal);
    EXPECT_EQ(PressKey(c.key), c.taken) << "the pane answers with the modal dialog's answer";
    EXPECT_EQ(modal.GetResult(), c.result);
    DrainPostedCallbacks();
    EXPECT_EQ(modal.IsOpen(), c.taken == 0);
    if (c.taken != 0) {
      EXPECT_EQ(log, (Log{"OPEN", "CLSE"}));
      EXPECT_EQ(pane->GetModalDialog(), nullptr);
    } else {
      EXPECT_EQ(log, (Log{"OPEN"}));
      // The key did not end this dialog, so it is closed at once to keep it from being the pane's
      // modal dialog in the next round.
      modal.Close(1, 0);
    }
  }
}

// The result is simply the last command the dialog saw, which includes its own OPEN. An unknown
// command is recorded and passed on, whereas OK is recorded, starts the closing and stops there.
// CLSE must not overwrite the result, or the caller could not learn how the dialog ended.
TEST_F(SKindaDialogTest, ACommandTheModalDialogDoesNotKnowIsItsResultAndStillReachesThePane) {
  pane->SetOwnCommandRange(4700, 4799);
  SModalDialog& modal = Modal();
  modal.Open(1);
  DrainPostedCallbacks();
  EXPECT_EQ(modal.GetResult(), SKindaDialog::kOpenCommand) << "the last command it saw";
  modal.SendCommand(4711);
  EXPECT_EQ(modal.GetResult(), 4711);
  EXPECT_EQ(log, (Log{"OPEN", "4711"}));
  modal.SendCommand(SModalDialog::kOkCommand);
  EXPECT_EQ(log, (Log{"OPEN", "4711"})) << "OK ends the dialog and goes no further";
  DrainPostedCallbacks();
  EXPECT_FALSE(modal.IsOpen());
  EXPECT_EQ(modal.GetResult(), SModalDialog::kOkCommand) << "the command that ended it";
  // Read before the queue is drained: the clearing happens in Open itself, and the OPEN command of
  // the later step would fill the result again.
  modal.Open(0);
  EXPECT_EQ(modal.GetResult(), 0) << "every Open clears the result";
}

// A machine and whether the shade appears on it. Speed 1 is still enough for the shade, although
// the opening warp is already left out at that speed.
struct ShadeCase {
  const char* name;
  int speed;
  bool lowMemory;
  bool shaded;
};

// Attached animations are raised by one while the dialog is open, shade or no shade, and lowered
// again on closing.
TEST_F(SKindaDialogTest, TheShadeNeedsSpeedAndMemoryWhileTheAttachedAnimationsAlwaysRiseAboveIt) {
  const ShadeCase cases[] = {
      {"fast", 4, false, true},
      {"speed 1", 1, false, true},
      {"speed 0", 0, false, false},
      {"low memory", 4, true, false},
  };
  for (const ShadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    machine.speed = c.speed;
    machine.lowMemory = c.lowMemory;
    SModalDialog& modal = Modal();
    XSpriteAnimation attached(layer);
    attached.ChangeSpriteAt(kUp, 10, 10);
    XSpriteAnimation front(layer);
    // The largest int cannot be raised by one without overflow, so this one must keep its value
    // both on opening and on closing.
    front.SetZ(INT_MAX);
    modal.AttachAnimation(&attached);
    modal.AttachAnimation(&front);
    modal.Open(1);
    DrainPostedCallbacks();
    EXPECT_EQ(modal.GetShade().IsShown(), c.shaded);
    EXPECT_EQ(modal.GetShade().GetLayer() != nullptr, c.shaded);
    EXPECT_EQ(attached.GetZ(), 1);
    EXPECT_EQ(front.GetZ(), INT_MAX) << "the largest z stays";
    if (c.shaded) {
      EXPECT_EQ(modal.GetShade().GetColumns(), 80);
      EXPECT_EQ(modal.GetShade().GetRows(), 60);
      EXPECT_EQ(Shown(600, 20), 2) << "a shade pixel";
      EXPECT_EQ(Shown(12, 12), 50) << "the attached animation above the shade";
      EXPECT_EQ(Shown(320, 240), 40) << "the dialog above the shade";
    }
    modal.Close(0, 1);
    DrainPostedCallbacks();
    EXPECT_FALSE(modal.GetShade().IsShown());
    EXPECT_EQ(modal.GetShade().GetLayer(), nullptr);
    EXPECT_EQ(attached.GetZ(), 0);
    EXPECT_NE(Shown(600, 20), 2);
    // Both animations are locals of this round and the dialog holds only their addresses, so they
    // must be detached before they go out of scope.
    modal.DetachAnimation(&attached);
    modal.DetachAnimation(&front);
  }
}

// A warped opening normally asks for a warped closing too. Closing with the first argument 1 must
// clear that request and the flic's values at once, before the posted closer runs, and an
// unchanged number of fills shows that no warp step was drawn.
TEST_F(SKindaDialogTest, ClosingWithoutAnimationForgetsTheAnimationsAskedFor) {
  SModalDialog& modal = Modal();
  modal.OpenWithWarp(XPoint(100, 100), XPoint(0, 0), 3, 1, 1, 1, nullptr, 0, 0);
  Run(500);
  ASSERT_TRUE(modal.IsOpen());
  ASSERT_EQ(modal.GetWarpOnClose(), 1);
  modal.Close(1, 1);
  EXPECT_EQ(modal.GetWarpOnClose(), 0);
  EXPECT_EQ(modal.GetFlicId(), 0);
  EXPECT_EQ(modal.GetFlicSplitFrame(), -1);
  const std::size_t fills = engine.fills.size();
  Run(500);
  EXPECT_FALSE(modal.IsOpen());
  EXPECT_EQ(engine.fills.size(), fills) << "no closing warp";
}

// Deletion is not a closing: it undoes what the dialog put on the layer, the pane and the queue,
// but sends neither CLSE nor the pending command. The queued closer has to be withdrawn, as it
// would otherwise run on a deleted dialog.
TEST_F(SKindaDialogTest, DeletingAnOpenDialogLeavesNoTraceAndSendsNothing) {
  auto dialog = std::make_unique<SModalDialog>(pane, layer, kShade, kBackground);
  XSpriteAnimation* child = Child(*dialog, 5, 5);
  (void)child;
  dialog->Open(1);
  DrainPostedCallbacks();
  ASSERT_EQ(pane->GetModalDialog(), dialog.get());
  const LONG before = layer->GetAnimationCount();
  dialog->Close(0, 1);  // a queued closer
  dialog->SetPendingCommand(99);
  log.clear();
  dialog.reset();
  EXPECT_EQ(pane->GetModalDialog(), nullptr);
  EXPECT_EQ(layer->GetAnimationCount(), before - 3) << "background, child and shade are off the layer";
  EXPECT_EQ(GetPostedCallbackCount(), 0) << "the queued closer left the queue";
  DrainPostedCallbacks();
  EXPECT_TRUE(log.empty()) << "no CLSE, no pending command";
  EXPECT_NE(Shown(320, 240), 40);
  EXPECT_TRUE(GetAllDialogs().empty());

  auto registered = std::make_unique<LogDialog>(pane, layer, kBackground);
  // Registering by hand and then opening puts the same dialog in the pane's list twice. The
  // destructor must remove both entries, because a single removal would leave a pointer to a
  // deleted dialog.
  registered->Register();
  registered->Open(0);
  DrainPostedCallbacks();
  ASSERT_EQ(pane->GetDialogs().size(), 2u) << "registered by hand and by the opening";
  registered.reset();
  EXPECT_TRUE(pane->GetDialogs().empty());
}

// The closings happen during the walk, so a handler can delete a dialog that is still to be
// visited. The walk needs a copy of the list and a check that each entry still exists; two CLSE,
// from the first and the third, show that the deleted one was skipped.
TEST_F(SKindaDialogTest, CloseAllDialogsWalksASnapshotAndSkipsTheOnesAHandlerDeleted) {
  // Held by the test itself, so that the handler can delete one dialog in the middle of the walk.
  std::vector<std::unique_ptr<LogDialog>> own;
  for (int i = 0; i < 3; ++i) {
    own.push_back(std::make_unique<LogDialog>(pane, layer, kBackground));
    own.back()->Open(0);
  }
  DrainPostedCallbacks();
  // The first one's CLSE deletes the second.
  own[0]->onCommand = [&](LONG id, LPARAM) {
    if (id == SKindaDialog::kCloseCommand) own[1].reset();
    return 0;
  };
  log.clear();
  CloseAllDialogs(1, 0);
  EXPECT_FALSE(own[0]->IsOpen());
  EXPECT_EQ(own[1], nullptr);
  EXPECT_FALSE(own[2]->IsOpen());
  EXPECT_EQ(log, (Log{"CLSE", "CLSE"}));
}

// After sending CLSE the closing step would go on to the pending command, 77. It must first find
// out whether the dialog survived its handler and touch no member if it did not. The handler takes
// OPEN as well, so the log stays empty throughout.
TEST_F(SKindaDialogTest, AHandlerThatDeletesItsDialogOnCloseStopsTheRestOfTheStep) {
  auto dialog = std::make_unique<LogDialog>(pane, layer, kBackground);
  dialog->SetPendingCommand(77);
  dialog->onCommand = [&](LONG id, LPARAM) {
    if (id == SKindaDialog::kCloseCommand) dialog.reset();
    return 1;
  };
  dialog->Open(0);
  DrainPostedCallbacks();
  dialog->Close(1, 1);
  DrainPostedCallbacks();
  EXPECT_EQ(dialog, nullptr);
  EXPECT_TRUE(log.empty()) << "nothing after the handler";
}

// Both dialogs are still open when the call returns, since their closers are only posted; coming
// before the switch in the queue, they finish while the pane still exists. The answer is 0 without
// an application, yet the dialogs close all the same.
TEST_F(SKindaDialogTest, CloseAllDialogsAndSwitchPostsTheClosersBeforeTheSwitch) {
  LogDialog& a = Dialog();
  LogDialog& b = Dialog();
  a.Open(0);
  b.Open(0);
  DrainPostedCallbacks();
  log.clear();
  EXPECT_EQ(CloseAllDialogsAndSwitch(500000), 0) << "no application";
  EXPECT_TRUE(a.IsOpen());
  DrainPostedCallbacks();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_FALSE(b.IsOpen());
  EXPECT_EQ(log, (Log{"CLSE", "CLSE"}));
  EXPECT_EQ(CloseAllDialogsAndQuit(), 0);
}

// Covers an open modal dialog and one whose opener is still queued. The pane's end must close the
// first silently, withdraw the opener of the second and clear the pane and layer pointers in the
// dialog, which outlives them.
TEST_F(SKindaDialogTest, APaneDeletedWithADialogOpenFreesNothingTwiceAndTheDialogCannotOpenAgain) {
  auto dialog = std::make_unique<SModalDialog>(pane, layer, kShade, kBackground);
  Child(*dialog, 5, 5);
  auto other = std::make_unique<LogDialog>(pane, layer, kBackground);
  dialog->Open(1);
  DrainPostedCallbacks();
  other->Open(0);  // still queued when the pane goes
  log.clear();
  top.reset();
  EXPECT_EQ(GetPostedCallbackCount(), 0);
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetPane(), nullptr);
  EXPECT_EQ(dialog->GetLayer(), nullptr);
  // With no pane left, Open must do nothing rather than post a step that would need one.
  dialog->Open(1);
  other->Open(0);
  DrainPostedCallbacks();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_FALSE(other->IsOpen());
  // The dialog still handles the command itself, then finds no pane to pass it to; the log stays
  // empty.
  dialog->SendCommand(5);  // no pane to pass it on to
  dialog.reset();
  other.reset();
  EXPECT_TRUE(log.empty());
}

}  // namespace
