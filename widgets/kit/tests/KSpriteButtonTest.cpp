// Sprite buttons: the down image while pressed, the command posted (not sent) on a release
// over the button only, and dimmed buttons that take presses and do nothing.
#include "WidgetFixture.h"
#include "widgets/kit/KSpriteButton.h"

#include <gtest/gtest.h>

namespace {

using namespace widgettest;

constexpr LONG kUp = 750001, kDown = 750002, kDimmed = 750003, kUnder = 750004;
constexpr LONG kCommand = 7002;

class SpriteButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    AddSolid(kUp, 24, 16, 90);
    AddSolid(kDown, 24, 16, 91);
    AddSolid(kDimmed, 24, 16, 92);
    AddSolid(kUnder, 100, 100, 93);
    // Lies behind the buttons and covers the points pressed, so a press there has something below
    // the button to fall through to.
    under = new XSpriteAnimation(layer);
    under->SetZ(-1);
    under->ChangeSpriteAt(kUnder, 0, 0);
  }
  XSpriteAnimation* under = nullptr;
};

TEST_F(SpriteButtonTest, TheCommandIsPostedOnlyForAReleaseOverTheButton) {
  // The button covers x 40 to 63 and y 40 to 55: (45, 45) and (50, 50) are inside, (90, 90) is
  // outside.
  auto* button = new KSpriteButton(kCommand, pane, layer, XPoint(40, 40), kUp, kDown);
  Press(45, 45);
  EXPECT_EQ(button->GetSpriteId(), kDown);
  MoveTo(90, 90);
  // Leaving the button restores the up image while the press is still held.
  EXPECT_EQ(button->GetSpriteId(), kUp);
  pane->MouseUp(At(90, 90));
  DrainPostedCallbacks();
  EXPECT_TRUE(log.empty());
  Press(45, 45);
  // The pane is called directly because the fixture's Release also drains the posted callbacks,
  // which would hide the difference between posted and sent.
  pane->MouseUp(At(50, 50));
  EXPECT_TRUE(log.empty()) << "posted, not sent";
  EXPECT_EQ(button->GetSpriteId(), kUp);
  DrainPostedCallbacks();
  EXPECT_EQ(log, (std::vector<std::string>{std::to_string(kCommand)}));
}

TEST_F(SpriteButtonTest, ADimmedButtonTakesThePressAndChangesNothing) {
  // The last argument starts the button dimmed.
  auto* button = new KDimmableSpriteButton(kCommand, pane, layer, XPoint(40, 40), kUp, kDown, kDimmed, 1);
  EXPECT_EQ(button->GetSpriteId(), kDimmed);
  EXPECT_EQ(layer->MouseDown(At(45, 45)), 1) << "taken: it does not reach what lies below";
  // No tracker starts, so the release that follows cannot reach the button as the end of a press.
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  Release(45, 45);
  EXPECT_EQ(button->GetSpriteId(), kDimmed);
  EXPECT_TRUE(log.empty());
  // Dimming a dimmed button, and undimming a live one below, must change nothing.
  button->Dim();
  EXPECT_EQ(button->GetSpriteId(), kDimmed);
  button->Undim();
  EXPECT_EQ(button->GetSpriteId(), kUp);
  EXPECT_FALSE(button->IsDimmed());
  button->Undim();
  EXPECT_EQ(button->GetSpriteId(), kUp);
  Press(45, 45);
  Release(45, 45);
  // Exactly one command: the earlier press on the dimmed button left none behind.
  EXPECT_EQ(log, (std::vector<std::string>{std::to_string(kCommand)}));
  button->Dim();
  EXPECT_EQ(button->GetSpriteId(), kDimmed);
}

}  // namespace
