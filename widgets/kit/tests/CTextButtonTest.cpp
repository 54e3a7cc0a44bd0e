// Text buttons: the three faces, the press tracker's timing on virtual time (the pressed face
// for at least 133 ms, the hold hook every 30 ms once held for more than 133 ms), the command
// only on a release over the button, 999777 for a press that fails, shortcuts and disabled
// buttons.
#include "WidgetFixture.h"
#include "widgets/kit/CTextButtonBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace widgettest;

constexpr LONG kFace = 740010;  // 20 by 10: normal colour 50, pressed 51, disabled 52
constexpr LONG kWide = 740020;  // 30 by 12, colour 53
constexpr LONG kClick = 4711;
constexpr LONG kCommand = 6001;
// With a 20 by 10 face the button covers x 200 to 219 and y 100 to 109; its right and bottom
// edges, 220 and 110, are already outside.
constexpr XPoint kAt(200, 100);

// A button whose press tracker notes when its hold hook runs.
class HoldButton : public CTextBoxSpriteButton {
 public:
  using CTextBoxSpriteButton::CTextBoxSpriteButton;
  int OnMouseDown(const XEvent& event) override;
  std::vector<DWORD> holds;
};

// Passes the base a repeat period of 30 ms and a hold delay of 133 ms, the two times that the hold
// test measures. Each run of the hook is noted with its virtual time, so the test can compare the
// gaps.
class HoldTracker : public CTextBoxButtonTracker {
 public:
  HoldTracker(const XEvent& press, HoldButton* button) : CTextBoxButtonTracker(press, button, 30, 133), button_(button) {}
  void OnHold(const XEvent&) override { button_->holds.push_back(timeGetTime()); }

 private:
  HoldButton* button_;
};

// Defined after both classes because it creates a HoldTracker, which in turn needs the complete
// HoldButton. It replaces the base's press, so the noting tracker is the one that follows the
// mouse.
int HoldButton::OnMouseDown(const XEvent& event) {
  new HoldTracker(event, this);
  return 1;
}

class TextButtonTest : public WidgetTest {
 protected:
  // The pictures are added before the button is made, because the button shows its normal face at
  // once.
  void SetUp() override {
    WidgetTest::SetUp();
    AddSolid(kFace, 20, 10, 50);
    AddSolid(kFace + 1, 20, 10, 51);
    AddSolid(kFace + 2, 20, 10, 52);
    AddSolid(kWide, 30, 12, 53);
    button.reset(new CTextBoxSpriteButton(kAt, kFace, nullptr, kClick, kCommand, 'G', 'g'));
    pane->TickLayers();
  }
  // Empties both handles, whichever one the test used, while the layers still exist. As members of
  // this class they would otherwise last longer than the layers.
  void BeforeLayersGo() override {
    button.reset();
    hold.reset();
  }
  CTextSpriteHandle<CTextBoxSpriteButton> button;
  CTextSpriteHandle<HoldButton> hold;
};

// The pressed and disabled faces are the normal face's id plus 1 and plus 2, and each has its own
// colour, so one pixel tells which is shown. The wide face lies outside that group: ShowUp after
// it brings back colour 50, so SetFace does not change the id the group starts from.
TEST_F(TextButtonTest, TheNormalFaceShowsAtOnceAndTheFacesFollowTheirIds) {
  EXPECT_EQ(button->GetRect(), XRect(200, 100, 220, 110));
  EXPECT_TRUE(button->IsUp());
  EXPECT_EQ(Shown(205, 105), 50);
  EXPECT_EQ(button->ShowDown(), 1);
  EXPECT_EQ(button->ShowDown(), 0) << "no change, no repaint";
  EXPECT_EQ(Shown(205, 105), 51);
  EXPECT_EQ(button->ShowDisabled(), 1);
  EXPECT_TRUE(button->IsDisabled());
  EXPECT_EQ(button->SetFace(kWide), 1);
  EXPECT_EQ(button->GetRect(), XRect(200, 100, 230, 112)) << "resized to the face";
  EXPECT_EQ(Shown(225, 111), 53);
  EXPECT_EQ(button->SetFace(0), 1);
  EXPECT_FALSE(button->IsVisible());
  EXPECT_EQ(button->ShowUp(), 1);
  EXPECT_TRUE(button->IsVisible());
  EXPECT_EQ(Shown(205, 105), 50);
}

// The release comes about 20 ms after the press, so the button holds it back for roughly another
// 113 ms. That wait passes inside Release, on virtual time, which is why the clock can be read
// right after it. The limit of 150 leaves room for the step of the clock.
TEST_F(TextButtonTest, AQuickClickKeepsThePressedFaceFor133MsThenPostsTheCommand) {
  const DWORD pressed = Now();
  Press(205, 105);
  EXPECT_EQ(sounds.pooled, (std::vector<LONG>{kClick}));
  EXPECT_TRUE(button->IsDown());
  EXPECT_EQ(Shown(205, 105), 51);
  Run(20);
  // The press alone posts nothing; the command has to wait for the release.
  EXPECT_TRUE(log.empty());
  Release(206, 106);
  EXPECT_GE(Now() - pressed, 133u) << "the release waited for the shortest press";
  EXPECT_LT(Now() - pressed, 150u);
  EXPECT_TRUE(button->IsUp());
  EXPECT_EQ(log, (std::vector<std::string>{std::to_string(kCommand)}));
  EXPECT_EQ(button->GetPressedBy(), CTextButtonBase::kByMouse);
  EXPECT_EQ(button->GetLastMouseEvent().where, XPoint(206, 106));
}

TEST_F(TextButtonTest, APressThatFailsPosts999777AndNoCommand) {
  struct Case {
    const char* what;
    LONG command;
    XPoint release;
  };
  for (const Case& c : {Case{"released off the button", kCommand, XPoint(300, 300)},
                        Case{"released on a button without a command", 0, XPoint(205, 105)},
                        Case{"released on the right edge, which is outside", kCommand, XPoint(220, 105)}}) {
    // Each round compares the whole log with a single entry, so the entries of the round before
    // must go first.
    log.clear();
    button->SetCommand(c.command);
    Press(205, 105);
    MoveTo(c.release.x, c.release.y);
    // 200 ms is longer than the shortest press of 133 ms, so the releases here are not delayed and
    // only their place or the missing command decides.
    Run(200);
    Release(c.release.x, c.release.y);
    EXPECT_EQ(log, (std::vector<std::string>{"999777"})) << c.what;
    EXPECT_TRUE(button->IsUp()) << c.what;
  }
  // A failed press takes back the mark, where a good click leaves kByMouse standing.
  EXPECT_EQ(button->GetPressedBy(), CTextButtonBase::kNotPressed);
}

TEST_F(TextButtonTest, DraggingOffShowsTheNormalFaceAndBackOnThePressedOne) {
  Press(205, 105);
  MoveTo(400, 400);
  EXPECT_TRUE(button->IsUp());
  // (219, 109) is the last pixel inside the button, one short of the edges at 220 and 110.
  MoveTo(219, 109);
  EXPECT_TRUE(button->IsDown());
  Release(219, 109);
  EXPECT_EQ(log, (std::vector<std::string>{std::to_string(kCommand)}));
}

TEST_F(TextButtonTest, HoldingCallsTheHoldHookEvery30MsAfter133MsOverTheButton) {
  // Both buttons would lie at the same place, so the fixture's own is removed first and the press
  // can only reach the new one.
  button.reset();
  hold.reset(new HoldButton(kAt, kFace, nullptr, 0, kCommand, 0, 0));
  const DWORD pressed = Now();
  Press(205, 105);
  Run(130, 1);
  EXPECT_TRUE(hold->holds.empty()) << "not within the hold delay";
  Run(100, 1);
  // By now 230 ms have passed. The first hook runs at 163 ms at the latest, the next two at 193
  // and 223, so three are certain.
  ASSERT_GE(hold->holds.size(), 3u);
  EXPECT_GT(hold->holds[0] - pressed, 133u);
  // The hook waits for a firing of the 30 ms timer, so the first one may come up to a full period
  // after the delay is over.
  EXPECT_LE(hold->holds[0] - pressed, 133u + 30u);
  for (std::size_t i = 1; i < hold->holds.size(); ++i) EXPECT_EQ(hold->holds[i] - hold->holds[i - 1], 30u);
  hold->holds.clear();
  MoveTo(400, 400);
  Run(300, 1);
  EXPECT_TRUE(hold->holds.empty()) << "off the button nothing repeats";
  // The time is taken before the pointer returns, since the delay counts from the return and not
  // from the press.
  const DWORD back = Now();
  MoveTo(205, 105);
  Run(200, 1);
  ASSERT_FALSE(hold->holds.empty());
  EXPECT_GT(hold->holds[0] - back, 133u) << "leaving and coming back restarts the delay";
  Release(205, 105);
  const std::size_t after = hold->holds.size();
  Run(100, 1);
  EXPECT_EQ(hold->holds.size(), after) << "the timer goes with the tracker";
}

TEST_F(TextButtonTest, ShortcutsMatchTheirCharacterOrVirtualKeyAndZeroNeverMatches) {
  struct Case {
    int virtualKey, character, answer;
  };
  for (const Case& c : {Case{'G', 0, 1}, Case{0, 'g', 1}, Case{'H', 'h', 0}, Case{0, 0, 0}}) {
    EXPECT_EQ(button->OnKey(Key(c.virtualKey, c.character)), c.answer) << c.virtualKey << " " << c.character;
  }
  // The last two keys did not match, and the mark of the earlier match is still there: a key that
  // fails changes nothing.
  EXPECT_EQ(button->GetPressedBy(), CTextButtonBase::kByShortcut);
  // The last match was the second case. A key event carries the character in x and the virtual key
  // in y, hence ('g', 0).
  EXPECT_EQ(button->GetLastKeyEvent().where, XPoint('g', 0));
  EXPECT_TRUE(log.empty()) << "the caller posts the command of a shortcut";
  CTextSpriteHandle<CTextBoxSpriteButton> plain(new CTextBoxSpriteButton(XPoint(0, 0), kFace, nullptr, 0, 1, 0, 0));
  EXPECT_EQ(plain->OnKey(Key(0, 0)), 0) << "a key of character 0 against a shortcut of 0";
  const DWORD before = Now();
  EXPECT_EQ(plain->OnKey(Key(0, 0)), 0);
  EXPECT_EQ(button->Click(), 1) << "the face came back up: the caller repaints";
  // The clock was read before the unmatched key, so the 133 ms belong to Click alone, which lets
  // the time pass before it returns.
  EXPECT_EQ(Now() - before, 133u) << "a click shows the pressed face for 133 ms";
}

// The press is answered with 1, so it counts as handled, yet no tracker starts. Without a tracker
// there is no click sound, no change of face and no command on the release.
TEST_F(TextButtonTest, ADisabledButtonTakesThePressAndDoesNothing) {
  button->ShowDisabled();
  EXPECT_EQ(button->OnMouseDown(At(205, 105)), 1);
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  Press(205, 105);
  Release(205, 105);
  EXPECT_TRUE(sounds.pooled.empty());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(button->IsDisabled());
}

// The move and the release arrive while the press is still being tracked but its button is gone,
// so the tracking must notice this and neither touch the button nor post its command.
TEST_F(TextButtonTest, AButtonDeletedDuringItsPressEndsItQuietly) {
  Press(205, 105);
  button.reset();
  MoveTo(206, 106);
  Release(206, 106);
  EXPECT_TRUE(log.empty());
}

}  // namespace
