// Program-drawn menus from scripted mouse input, both ways: press the owner, drag onto an item
// and let go; or click the owner and click an item. A click on the owner or elsewhere, and
// Escape, close the menu with nothing chosen; a release on the menu's background keeps it
// open; an owned menu tells its owner button the new choice ('CHNG') only when it changed.
#include "DialogFixture.h"
#include "widgets/kit/SMenu.h"
#include "widgets/kit/SMenuOwnerButton.h"
#include "widgets/kit/SModalDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace dialogtest;

// Three items down the menu's left side, in menu coordinates; on commands 101-103, off 201-203.
constexpr SToggleSpec kItems[3] = {
    {101, 201, kOnUp, kUp, kDown, kOnDown, 10, 10, kDisabled},
    {102, 202, kOnUp, kUp, kDown, kOnDown, 10, 30, kDisabled},
    {103, 203, kOnUp, kUp, kDown, kOnDown, 10, 50, kDisabled},
};
// The menu at (300, 50)-(360, 130), its owner at (300, 20)-(320, 30).
constexpr SMenuSpec kMenu{300, 50, 3, kItems, kMenuBack};
constexpr SToggleSpec kOwner{501, 502, kOnUp, kUp, kDown, kOnDown, 300, 20, kDisabled};
constexpr XPoint kOnOwner{305, 25};
constexpr XPoint kOnBackground{350, 125};

XPoint OnItem(int i) { return XPoint(kMenu.x + kItems[i].x + 5, kMenu.y + kItems[i].y + 5); }

class SMenuTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    owner = new SMenuActivationButton(kOwner, pane, layer);  // the layer's
    menu = std::make_unique<SMenu>(kMenu, pane, layer, owner);
  }
  void TearDown() override {
    menu.reset();
    DialogTest::TearDown();
  }
  void Press(const XPoint& p) { DialogTest::Press(p.x, p.y); }
  void MoveTo(const XPoint& p) { DialogTest::MoveTo(p.x, p.y); }
  void Release(const XPoint& p) { DialogTest::Release(p.x, p.y); }
  void Click(const XPoint& p) {
    Press(p);
    DrainPostedCallbacks();
    Release(p);
    DrainPostedCallbacks();
  }

  SMenuActivationButton* owner = nullptr;
  std::unique_ptr<SMenu> menu;
};

TEST_F(SMenuTest, PressTheOwnerDragOntoAnItemAndLetGo) {
  Press(kOnOwner);
  EXPECT_TRUE(owner->IsOn());
  EXPECT_FALSE(menu->IsOpen()) << "the opening is posted; the drag has begun";
  EXPECT_EQ(menu->GetState(), SMenu::kOpened);
  DrainPostedCallbacks();
  ASSERT_TRUE(menu->IsOpen());
  EXPECT_EQ(menu->GetItems().GetButton(1)->GetPosition(), OnItem(1) - XPoint(5, 5));
  MoveTo(OnItem(0));
  MoveTo(OnItem(1));
  EXPECT_EQ(menu->GetState(), SMenu::kLeft);
  EXPECT_EQ(menu->GetItems().GetSelectedIndex(), 1);
  Release(OnItem(1));
  DrainPostedCallbacks();
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_FALSE(owner->IsOn());
  EXPECT_EQ(menu->GetState(), SMenu::kIdle);
  EXPECT_EQ(menu->GetItems().GetSelectedIndex(), 1) << "the chosen item stays selected";
  EXPECT_EQ(log, (Log{"501", "OPEN", "RADB", "101", "201", "RADC", "102", "CLSE", "502"}));
  EXPECT_FALSE(menu->GetItems().GetButton(1)->IsOnLayer());
}

TEST_F(SMenuTest, ClickTheOwnerThenClickAnItem) {
  Click(kOnOwner);
  ASSERT_TRUE(menu->IsOpen());
  EXPECT_EQ(menu->GetState(), SMenu::kSticky) << "the press ended on the owner";
  Click(OnItem(2));
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(menu->GetItems().GetSelectedIndex(), 2);
  EXPECT_EQ(log, (Log{"501", "OPEN", "RADB", "103", "CLSE", "502"}));
}

TEST_F(SMenuTest, ClickingTheOwnerAgainClosesWithNothingChosen) {
  Click(kOnOwner);
  MoveTo(OnItem(0));  // hovering selects
  EXPECT_EQ(menu->GetItems().GetSelectedIndex(), 0);
  Click(kOnOwner);
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(menu->GetItems().GetSelectedIndex(), -1);
  EXPECT_FALSE(owner->IsOn());
}

TEST_F(SMenuTest, AClickElsewhereClosesTheMenuAndStillReachesWhatIsThere) {
  Click(kOnOwner);
  log.clear();
  Click(XPoint(10, 10));
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(log, (Log{"unhandled press 10,10", "CLSE", "502"}));
}

TEST_F(SMenuTest, EscapeDeselectsClosesAndTurnsTheOwnerOff) {
  Click(kOnOwner);
  MoveTo(OnItem(1));
  PressKey(VK_ESCAPE);
  DrainPostedCallbacks();
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(menu->GetItems().GetSelectedIndex(), -1);
  EXPECT_FALSE(owner->IsOn());
  PressKey('A');
  EXPECT_EQ(log.back(), "unhandled key") << "closed, the menu takes no key";
}

TEST_F(SMenuTest, AReleaseOnTheMenusBackgroundKeepsItOpen) {
  Press(kOnOwner);
  DrainPostedCallbacks();
  MoveTo(OnItem(0));
  MoveTo(kOnBackground);
  EXPECT_EQ(menu->GetItems().GetSelectedIndex(), -1) << "off the items in state left: deselected";
  Release(kOnBackground);
  DrainPostedCallbacks();
  EXPECT_TRUE(menu->IsOpen());
  EXPECT_EQ(menu->GetState(), SMenu::kLeft);
  Click(OnItem(0));
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(menu->GetItems().GetSelectedIndex(), 0);
}

TEST_F(SMenuTest, DraggingBackOntoTheOwnerAndLettingGoThereLeavesTheMenuOpen) {
  Press(kOnOwner);
  DrainPostedCallbacks();
  MoveTo(OnItem(2));
  MoveTo(kOnOwner);
  EXPECT_EQ(menu->GetState(), SMenu::kOpened);
  EXPECT_EQ(menu->GetItems().GetSelectedIndex(), -1);
  Release(kOnOwner);
  DrainPostedCallbacks();
  EXPECT_TRUE(menu->IsOpen());
  EXPECT_EQ(menu->GetState(), SMenu::kSticky);
}

TEST_F(SMenuTest, ADisabledOwnerTakesThePressAndOpensNothing) {
  owner->SetEnabled(0);
  EXPECT_EQ(pane->MouseDown(At(kOnOwner.x, kOnOwner.y)), 1);
  DrainPostedCallbacks();
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  owner->SetEnabled(1);
  menu.reset();
  EXPECT_EQ(owner->GetMenu(), nullptr) << "the owner forgets a deleted menu";
  EXPECT_EQ(pane->MouseDown(At(kOnOwner.x, kOnOwner.y)), 0) << "without a menu the press is not taken";
}

// The state button: its picture is the current item's; the owned menu reports a new choice.
constexpr LONG kNormal[3] = {kUp, kOnUp, kDisabled};
constexpr LONG kPressed[3] = {kDown, kOnDown, kBigDown};
constexpr SMenuStateSpec kState{601, 602, 400, 20, kPressed, kNormal, 0, kDisabled};
constexpr SMenuSpec kStateMenu{400, 50, 3, kItems, kMenuBack};

TEST_F(SMenuTest, AnOwnedMenuChangesItsOwnersPictureAndSaysSoOnlyWhenTheChoiceChanged) {
  auto& button = *new SMenuStateButton(kState, kStateMenu, pane, layer);
  EXPECT_EQ(button.GetSpriteId(), kUp) << "item 0's normal picture";
  SOwnedMenu& owned = button.GetOwnedMenu();
  const XPoint onButton(405, 25);
  const XPoint item1(400 + 15, 50 + 35);
  Press(onButton);
  DrainPostedCallbacks();
  EXPECT_EQ(button.GetSpriteId(), kDown) << "open: the pressed picture";
  MoveTo(item1);
  Release(item1);
  log.clear();
  DrainPostedCallbacks();
  EXPECT_FALSE(owned.IsOpen());
  EXPECT_EQ(button.GetIndex(), 1);
  EXPECT_EQ(button.GetSpriteId(), kOnUp) << "item 1's normal picture";
  EXPECT_EQ(log, (Log{"RADB", "102", "CHNG", "CLSE", "602"}));

  // The same item again: no change.
  log.clear();
  Press(onButton);
  DrainPostedCallbacks();
  EXPECT_EQ(button.GetSpriteId(), kOnDown);
  MoveTo(item1);
  Release(item1);
  DrainPostedCallbacks();
  EXPECT_EQ(std::count(log.begin(), log.end(), "CHNG"), 0);

  // Closed with nothing chosen: the picture stays.
  Click(onButton);
  ASSERT_TRUE(owned.IsOpen());
  PressKey(VK_ESCAPE);
  DrainPostedCallbacks();
  EXPECT_FALSE(owned.IsOpen());
  EXPECT_EQ(button.GetIndex(), 1);
  EXPECT_EQ(button.GetSpriteId(), kOnUp);
}

TEST_F(SMenuTest, APaneDeletedWithTheMenuOpenFreesTheItemsOnce) {
  Click(kOnOwner);
  ASSERT_TRUE(menu->IsOpen());
  top.reset();
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(menu->GetItems().GetButtonCount(), 3) << "taken off the layer before it went";
  menu.reset();
}

// A menu inside a modal dialog: the dialog holds the pane's input and passes it to the menu
// first while the menu is open.
TEST_F(SMenuTest, AMenuInsideAModalDialogGetsTheInputFirstAndClosesWithTheDialog) {
  menu.reset();
  SModalDialog& modal = Make<SModalDialog>(pane, layer, kShade, kPanel);  // at (170, 140)-(470, 340)
  auto* inner = modal.AddChild(std::make_unique<SMenuActivationButton>(
      SToggleSpec{501, 502, kOnUp, kUp, kDown, kOnDown, 20, 20, kDisabled}, pane, nullptr));
  SMenu& dropDown = Make<SMenu>(SMenuSpec{200, 190, 3, kItems, kMenuBack}, pane, nullptr, inner);
  modal.AddInnerDialog(&dropDown);
  modal.Open(1);
  DrainPostedCallbacks();
  const XPoint onOwner(195, 165);
  const XPoint item(215, 225);  // item 1
  Click(onOwner);
  ASSERT_TRUE(dropDown.IsOpen()) << "on the owner's layer";
  EXPECT_EQ(dropDown.GetState(), SMenu::kSticky);
  MoveTo(item);
  EXPECT_EQ(dropDown.GetItems().GetSelectedIndex(), 1) << "hovering reaches the menu";
  PressKey(VK_ESCAPE);
  DrainPostedCallbacks();
  EXPECT_FALSE(dropDown.IsOpen()) << "Escape closes the menu first";
  EXPECT_TRUE(modal.IsOpen());

  Click(onOwner);
  Click(XPoint(450, 320));
  EXPECT_FALSE(dropDown.IsOpen()) << "a click elsewhere in the dialog";
  EXPECT_TRUE(modal.IsOpen());

  Click(onOwner);
  Click(item);
  EXPECT_FALSE(dropDown.IsOpen());
  EXPECT_EQ(dropDown.GetItems().GetSelectedIndex(), 1) << "chosen";

  Click(onOwner);
  ASSERT_TRUE(dropDown.IsOpen());
  PressKey(VK_RETURN);
  DrainPostedCallbacks();
  EXPECT_FALSE(modal.IsOpen());
  EXPECT_FALSE(dropDown.IsOpen()) << "the menu closes with the dialog";
  EXPECT_EQ(modal.GetResult(), SModalDialog::kOkCommand);
  modal.RemoveInnerDialog(&dropDown);
}

// A menu that hangs over its modal dialog's edge: what lies outside the dialog's picture is
// the menu's all the same, both ways; outside both, a press closes the menu and nothing else.
TEST_F(SMenuTest, AMenuHangingOverItsModalDialogsEdgeTakesThePressesOnIt) {
  menu.reset();
  SModalDialog& modal = Make<SModalDialog>(pane, layer, kShade, kPanel);  // at (170, 140)-(470, 340)
  auto* inner = modal.AddChild(std::make_unique<SMenuActivationButton>(
      SToggleSpec{501, 502, kOnUp, kUp, kDown, kOnDown, 20, 20, kDisabled}, pane, nullptr));
  SMenu& dropDown = Make<SMenu>(SMenuSpec{440, 290, 3, kItems, kMenuBack}, pane, nullptr, inner);  // to (500, 370)
  modal.AddInnerDialog(&dropDown);
  modal.Open(1);
  DrainPostedCallbacks();
  const XPoint onOwner(195, 165);
  const XPoint outsideItem(460, 345);  // item 2, below the dialog
  EXPECT_FALSE(modal.HitTest(outsideItem.x, outsideItem.y)) << "the menu is closed";

  Click(onOwner);
  ASSERT_TRUE(dropDown.IsOpen());
  EXPECT_TRUE(modal.HitTest(outsideItem.x, outsideItem.y));
  MoveTo(outsideItem);
  EXPECT_EQ(dropDown.GetItems().GetSelectedIndex(), 2) << "hovering off the dialog";
  Click(outsideItem);
  EXPECT_FALSE(dropDown.IsOpen());
  EXPECT_EQ(dropDown.GetItems().GetSelectedIndex(), 2) << "chosen off the dialog";
  EXPECT_TRUE(modal.IsOpen());

  // Press the owner and drag out of the dialog onto the item.
  Press(onOwner);
  DrainPostedCallbacks();
  ASSERT_TRUE(dropDown.IsOpen());
  MoveTo(XPoint(455, 305));  // item 0, inside the dialog
  MoveTo(outsideItem);
  Release(outsideItem);
  DrainPostedCallbacks();
  EXPECT_FALSE(dropDown.IsOpen());
  EXPECT_EQ(dropDown.GetItems().GetSelectedIndex(), 2);

  Click(onOwner);
  ASSERT_TRUE(dropDown.IsOpen());
  Click(XPoint(600, 450));
  EXPECT_FALSE(dropDown.IsOpen()) << "a press outside both closes the menu";
  EXPECT_TRUE(modal.IsOpen()) << "and reaches nothing else";
  modal.Close(1, 0);
  modal.RemoveInnerDialog(&dropDown);
}

}  // namespace
