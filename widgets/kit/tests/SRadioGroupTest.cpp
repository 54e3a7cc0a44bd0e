// Radio and drag groups through the pane: the order of what a click posts (the old button's
// off command, the group's notice, the new button's on command), a locked selection, stepping
// through the enabled buttons, a drag group's selection following the pointer, and a group
// whose pane goes first.
#include "DialogFixture.h"
#include "widgets/kit/SDragGroup.h"
#include "widgets/kit/SRadioGroup.h"

#include <gtest/gtest.h>

namespace {

using namespace dialogtest;

// Three 20 by 10 buttons at (10, 300), (40, 300), (70, 300) in group coordinates; on commands
// 101-103, off commands 201-203.
constexpr SToggleSpec kItems[3] = {
    {101, 201, kOnUp, kUp, kDown, kOnDown, 10, 300, kDisabled},
    {102, 202, kOnUp, kUp, kDown, kOnDown, 40, 300, kDisabled},
    {103, 203, kOnUp, kUp, kDown, kOnDown, 70, 300, kDisabled},
};

// The fixture's own target member outlives every group, which is a local of its test, and collects
// commands and notices in the order they arrive.
class SRadioGroupTest : public DialogTest {
 protected:
  // The point inside button i, with the group attached at (dx, 0).
  static XPoint On(int i, LONG dx = 0) { return XPoint(kItems[i].x + 5 + dx, kItems[i].y + 5); }
  void ClickOn(int i, LONG dx = 0) { Click(On(i, dx).x, On(i, dx).y); }
  CommandTarget target;
};

TEST_F(SRadioGroupTest, ClicksPostTheOldOffCommandTheNoticeAndTheNewOnCommandInThatOrder) {
  // The last argument decides whether the selection is locked: 0 here lets a click on the selected
  // button clear it, 1 in the next test does not.
  SRadioGroup group(3, kItems, &target, 0);
  group.Attach(100, 0, layer);
  group.Select(-1);
  DrainPostedCallbacks();
  EXPECT_TRUE(target.got.empty()) << "nothing selected, nothing to clear";
  // With the group attached at x 100, button 0 lies at (110, 300), so the click goes to (115,
  // 305).
  ClickOn(0, 100);
  EXPECT_EQ(target.got, (Log{"RADB", "101"}));
  EXPECT_EQ(group.GetSelectedIndex(), 0);
  target.got.clear();
  ClickOn(2, 100);
  EXPECT_EQ(target.got, (Log{"201", "RADC", "103"}));
  EXPECT_FALSE(group.GetButton(0)->IsOn());
  EXPECT_TRUE(group.GetButton(2)->IsOn());
  target.got.clear();
  ClickOn(2, 100);
  // Clearing reverses the order of a change: the notice RADE comes before the off command 203,
  // whereas a change posts 201 before RADC.
  EXPECT_EQ(target.got, (Log{"RADE", "203"})) << "clicking the selected button clears the selection";
  EXPECT_EQ(group.GetSelectedIndex(), -1);
  target.got.clear();
  // Both calls run before the queue is drained, so a second notice or on command would show up in
  // the log.
  group.Select(1);
  group.Select(1);
  DrainPostedCallbacks();
  EXPECT_EQ(target.got, (Log{"RADB", "102"})) << "selecting the selected button again does nothing";
  // Detaching takes the attach offset off again, so button 0 goes from (110, 300) back to (10,
  // 300).
  group.Detach();
  EXPECT_EQ(group.GetButton(0)->GetPosition(), XPoint(10, 300));
  EXPECT_FALSE(group.GetButton(0)->IsOnLayer());
}

TEST_F(SRadioGroupTest, ALockedSelectionTakesNoClicksAndTheFirstSelectionIsNotAnnounced) {
  SRadioGroup group(3, kItems, &target, 1);
  group.Attach(0, 0, layer);
  ClickOn(1);
  // In the unlocked group the first click logged RADB and then 101; here only the on command
  // comes.
  EXPECT_EQ(target.got, (Log{"102"})) << "no RADB";
  EXPECT_FALSE(group.GetButton(1)->AcceptsClicks());
  ClickOn(1);
  EXPECT_EQ(target.got, (Log{"102"})) << "the selected button takes no click";
  ClickOn(0);
  EXPECT_EQ(target.got, (Log{"102", "202", "RADC", "101"}));
  EXPECT_TRUE(group.GetButton(1)->AcceptsClicks());
  EXPECT_FALSE(group.GetButton(0)->AcceptsClicks());
  // The lock stops clicks, not calls: Select(-1) still clears the selection and gives button 0 its
  // clicks back.
  group.Select(-1);
  EXPECT_TRUE(group.GetButton(0)->AcceptsClicks()) << "a cleared selection can be clicked again";
  group.Detach();
}

TEST_F(SRadioGroupTest, SteppingTakesTheNextEnabledButtonRoundTheGroup) {
  // The group is never attached, so stepping has to work on buttons that are on no layer.
  SRadioGroup group(3, kItems, &target, 0);
  group.SelectNext();
  EXPECT_EQ(group.GetSelectedIndex(), 0) << "from the first when none is selected";
  group.GetButton(1)->SetEnabled(0);
  // From 0 the step passes the disabled button 1 and lands on 2; the next one wraps from 2 to 0.
  group.SelectNext();
  EXPECT_EQ(group.GetSelectedIndex(), 2);
  group.SelectNext();
  EXPECT_EQ(group.GetSelectedIndex(), 0) << "round";
  group.SelectPrevious();
  EXPECT_EQ(group.GetSelectedIndex(), 2);
  group.GetButton(0)->SetEnabled(0);
  group.SelectNext();
  EXPECT_EQ(group.GetSelectedIndex(), 2) << "the only enabled one";
  group.GetButton(2)->SetEnabled(0);
  // Cleared first, so that -1 afterwards shows that neither direction picked a button; with none
  // enabled the search must also come to an end.
  group.Select(-1);
  group.SelectNext();
  group.SelectPrevious();
  EXPECT_EQ(group.GetSelectedIndex(), -1) << "all disabled: nothing";
}

TEST_F(SRadioGroupTest, ADragGroupWithoutAMenuSelectsTheItemsThePointerCrosses) {
  SDragGroup group(3, kItems, &target, nullptr);
  group.Attach(0, 0, layer);
  // Pressed without a release, so the tracker that the press started is still current on the next
  // line.
  Press(On(0).x, On(0).y);
  EXPECT_NE(dynamic_cast<SDragTracker*>(GetCurrentTracker()), nullptr);
  EXPECT_EQ(group.GetSelectedIndex(), 0);
  MoveTo(On(1).x, On(1).y);
  EXPECT_EQ(group.GetSelectedIndex(), 1);
  MoveTo(300, 10);
  EXPECT_EQ(group.GetSelectedIndex(), 1) << "off the items the selection stays";
  // The release comes at the point of the last move and selects nothing more: 103 is logged once.
  MoveTo(On(2).x, On(2).y);
  Release(On(2).x, On(2).y);
  DrainPostedCallbacks();
  EXPECT_EQ(group.GetSelectedIndex(), 2);
  // Button 0 is announced with RADB as the first selection; each later crossing gives the old off
  // command, RADC and the new on command.
  EXPECT_EQ(target.got, (Log{"RADB", "101", "201", "RADC", "102", "202", "RADC", "103"}));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  group.Detach();
}

TEST_F(SRadioGroupTest, APressOnADisabledDragButtonIsTakenAndStartsNoDrag) {
  SDragGroup group(3, kItems, &target, nullptr);
  group.Attach(0, 0, layer);
  group.GetButton(0)->SetEnabled(0);
  // Calls the pane directly because the answer matters: 1 means the press was taken, even though
  // it selected nothing.
  EXPECT_EQ(pane->MouseDown(At(On(0).x, On(0).y)), 1);
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(group.GetSelectedIndex(), -1);
  group.Detach();
}

TEST_F(SRadioGroupTest, ADetachedGroupIsNeverHit) {
  SDragGroup group(3, kItems, &target, nullptr);
  // The point (15, 305) lies inside button 0 by its coordinates, yet it is no hit until the group
  // is attached.
  EXPECT_FALSE(group.HitTest(On(0).x, On(0).y)) << "off the layer nothing shows";
  group.Attach(0, 0, layer);
  EXPECT_TRUE(group.HitTest(On(0).x, On(0).y));
  group.Detach();
}

TEST_F(SRadioGroupTest, AGroupWhosePaneWentFirstDoesNotDeleteItsButtonsAgain) {
  // Held by pointer so that the test can destroy the group after the layer.
  auto group = std::make_unique<SDragGroup>(3, kItems, &target, nullptr);
  group->Attach(0, 0, layer);
  group->Select(1);
  Press(On(2).x, On(2).y);  // a drag under way
  top.reset();              // the layer deletes its owned animations, the buttons among them
  EXPECT_EQ(group->GetButtonCount(), 0);
  EXPECT_EQ(group->GetSelectedIndex(), -1);
  // The group has forgotten its buttons by now, so its destructor must find nothing left to
  // delete.
  group.reset();
  // Callbacks still queued run with the pane and the group both gone and must not reach either.
  DrainPostedCallbacks();
}

}  // namespace
