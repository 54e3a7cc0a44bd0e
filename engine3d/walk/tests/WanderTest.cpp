/*
 * Checks the walk controllers against a plain S3DView: key presses or bindings go into a
 * controller, Move and Turn apply them to a view, and the view's position, angles and change flags
 * are compared with worked fixed-point values. Shift comes from platform::Input, whose state
 * outlives a single test, so ShiftHeld and the fixture reset it when they end.
 */
#include "engine3d/walk/S3DView.h"
#include "engine3d/walk/SWanderAxis.h"
#include "engine3d/walk/SWanderKeyboard.h"
#include "framework/display/XEvent.h"
#include "platform/windows/Input.h"

#include <gtest/gtest.h>

namespace {

// Fixed point with 16 fraction bits: F(0.5) is 32768 and F(-8.0) is -524288.
constexpr LONG F(double v) { return LONG(v * 65536.0); }

// Shift held down for the scope (as the asynchronous key state reports it).
class ShiftHeld {
 public:
  ShiftHeld() { Send(platform::BackendEvent::Type::KeyDown); }
  ~ShiftHeld() {
    Send(platform::BackendEvent::Type::KeyUp);
    platform::Input::Reset();
  }

 private:
  static void Send(platform::BackendEvent::Type type) {
    platform::BackendEvent e;
    e.type = type;
    e.vk = VK_SHIFT;
    platform::Input::HandleEvent(e);
  }
};

// With these speeds an arrow key, bound at full amount, moves the view 8 units or turns it 8
// degrees per update.
class WanderTest : public ::testing::Test {
 protected:
  WanderTest() {
    keys.minSpeed = F(2.0);
    keys.maxSpeed = F(8.0);
  }
  ~WanderTest() override { platform::Input::Reset(); }

  // One update: the moves, then the turns.
  void Update(SWander& w) {
    w.Move(view);
    w.Turn(view);
  }

  S3DView view;
  SWanderKeyboard keys;
};

TEST_F(WanderTest, TheUpArrowWalksTheMaximumAlongTheHeadingAndShiftDoublesIt) {
  EXPECT_TRUE(keys.OnKeyDown(VK_UP));
  Update(keys);
  EXPECT_EQ(view.GetPosition(), (RPoint3{0, 0, F(8.0)}));
  EXPECT_EQ(view.positionChanged, 1);
  EXPECT_EQ(view.orientationChanged, 0);
  {
    ShiftHeld shift;
    Update(keys);
  }
  // The first update left z at 8, and the doubled one adds 16.
  EXPECT_EQ(view.z, F(24.0));

  // Only the view is new; the up key is still held from the start of the test.
  view = S3DView{};
  view.heading = F(90.0);
  Update(keys);
  EXPECT_NEAR(view.x, F(8.0), 1) << "forward is +z turned by the heading";
  EXPECT_NEAR(view.z, 0, 1);

  view = S3DView{};
  keys.OnKeyUp(VK_UP);
  keys.OnKeyDown(VK_DOWN);
  Update(keys);
  EXPECT_EQ(view.z, F(-8.0));
}

TEST_F(WanderTest, HeldKeysAddOneBindingAndReleasingRemovesIt) {
  EXPECT_TRUE(keys.OnKeyDown(VK_LEFT));
  EXPECT_FALSE(keys.OnKeyDown(VK_LEFT)) << "the auto-repeat adds nothing";
  EXPECT_EQ(keys.GetBindingCount(), 1);
  Update(keys);
  EXPECT_EQ(view.heading, F(352.0)) << "left turns the heading down by the maximum";
  EXPECT_EQ(view.orientationChanged, 1);

  EXPECT_TRUE(keys.OnKeyDown(VK_UP));
  EXPECT_EQ(keys.GetBindingCount(), 2) << "walking and turning add up";
  EXPECT_TRUE(keys.OnKeyUp(VK_LEFT));
  EXPECT_FALSE(keys.OnKeyUp(VK_LEFT));
  EXPECT_EQ(keys.GetBindingCount(), 1);
  EXPECT_EQ(keys.GetBindings().front().kind, LONG(SWanderKind::kForward));

  EXPECT_TRUE(keys.OnKeyDown('A')) << "other keys are taken and bind nothing";
  EXPECT_EQ(keys.GetBindingCount(), 1);

  keys.ClearBindings();
  EXPECT_FALSE(keys.HasBindings());
  EXPECT_FALSE(keys.IsHeld(VK_UP));
  EXPECT_TRUE(keys.OnKeyDown(VK_UP)) << "a key cleared away can be pressed again";

  // The XEvent overload takes the key code from where.y, so the second coordinate carries
  // VK_RIGHT.
  XEvent press;
  press.where = XPoint(0, VK_RIGHT);
  EXPECT_TRUE(keys.OnKeyDown(press));
  EXPECT_TRUE(keys.IsHeld(VK_RIGHT));
}

TEST_F(WanderTest, AnAmountChoosesTheSpeedBetweenMinimumAndMaximum) {
  struct Case {
    LONG amount, distance;
  };
  // The distance is minimum + amount * (maximum - minimum): 2 + 0.5 * 6 = 5 and 2 + 0.25 * 6 =
  // 3.5, while an amount of 0 still walks at the minimum.
  const Case cases[] = {{F(0.5), F(5.0)}, {0, F(2.0)}, {F(1.0), F(8.0)}, {F(0.25), F(3.5)}};
  for (const Case& c : cases) {
    SWanderMouse mouse;
    mouse.minSpeed = F(2.0);
    mouse.maxSpeed = F(8.0);
    mouse.AddPresetBinding(kPresetWalkForward, c.amount, false);
    S3DView v;
    mouse.Move(v);
    EXPECT_EQ(v.z, c.distance) << c.amount / 65536.0;
  }
}

TEST_F(WanderTest, PresetsAppendCopiesAndIndexFourAddsNothing) {
  SWanderMouse mouse;
  mouse.AddPresetBinding(kPresetTurnRight, F(0.5), false);
  mouse.AddPresetBinding(kPresetWalkBack, F(1.0), false);
  ASSERT_EQ(mouse.GetBindingCount(), 2);
  EXPECT_EQ(mouse.GetBindings().back().kind, LONG(SWanderKind::kBack));
  EXPECT_EQ(mouse.GetBindings().front().amount, F(0.5));
  EXPECT_EQ(GetPresetBinding(kPresetTurnRight).amount, F(1.0)) << "the preset itself is kept";
  mouse.AddPresetBinding(kPresetNone, F(1.0), false);
  EXPECT_EQ(mouse.GetBindingCount(), 2);
  mouse.AddPresetBinding(kPresetNone, F(1.0), true);
  EXPECT_FALSE(mouse.HasBindings()) << "clearing first happens even for no binding";
}

TEST_F(WanderTest, BindingsOnOtherAxesOrKindsDoNothing) {
  SWanderMouse mouse;
  mouse.maxSpeed = F(8.0);
  // Axis 3, axis 7 and kind 4 match nothing that Move or Turn acts on, so not even the change
  // flags may rise.
  mouse.AddBinding({LONG(SWanderKind::kForward), 3, F(1.0), 0});
  mouse.AddBinding({LONG(SWanderKind::kTurnPositive), 7, F(1.0), 0});
  mouse.AddBinding({4, 2, F(1.0), 0});
  Update(mouse);
  EXPECT_EQ(view.GetPosition(), (RPoint3{0, 0, 0}));
  EXPECT_EQ(view.positionChanged, 0);
  EXPECT_EQ(view.orientationChanged, 0);

  // These join the three idle bindings: 0.5 * 8 gives 4 upwards and 0.25 * 8 gives a pitch of 2.
  mouse.AddBinding({LONG(SWanderKind::kForward), 1, F(0.5), 0});
  mouse.AddBinding({LONG(SWanderKind::kTurnPositive), 0, F(0.25), 0});
  Update(mouse);
  EXPECT_EQ(view.y, F(4.0)) << "the y axis moves up, whatever the heading";
  EXPECT_EQ(view.pitch, F(2.0));
}

// A controller whose turns run at half the rate.
class HalfTurns : public SWanderMouse {
 public:
  LONG SpeedScale() const override { return F(0.5); }
};

TEST_F(WanderTest, TurnsAreScaledBySpeedScaleAndDoubledByShift) {
  HalfTurns turns;
  turns.maxSpeed = F(8.0);
  turns.AddPresetBinding(kPresetTurnRight, F(1.0), false);
  turns.Turn(view);
  // 8 * 0.5 is 4; with Shift the next turn adds 8, which makes 12.
  EXPECT_EQ(view.heading, F(4.0));
  ShiftHeld shift;
  turns.Turn(view);
  EXPECT_EQ(view.heading, F(12.0));
}

TEST(View, TurnsWrapIntoOneTurnAndUnchangedPositionsKeepTheFlag) {
  S3DView v;
  v.heading = F(5.0);
  v.Turn(0, F(-10.0), 0);
  EXPECT_EQ(v.heading, F(355.0));
  v.heading = 0;
  // The arguments are pitch, heading and roll. Several whole turns are taken off where needed:
  // -725 + 3 * 360 = 355, 730 - 2 * 360 = 10, and 360 becomes 0.
  v.Turn(F(-725.0), F(730.0), F(360.0));
  EXPECT_EQ(v.heading, F(10.0));
  EXPECT_EQ(v.pitch, F(355.0));
  EXPECT_EQ(v.roll, 0);

  S3DView still;
  still.Turn(0, 0, 0);
  still.MoveRelative(0, 0, 0);
  EXPECT_EQ(still.orientationChanged, 0);
  EXPECT_EQ(still.positionChanged, 0);
  still.SetPosition({0, 0, 0});
  EXPECT_EQ(still.positionChanged, 0);
  // One raw unit, 1/65536, already counts as a change.
  still.SetPosition({1, 0, 0});
  EXPECT_EQ(still.positionChanged, 1);
  // Lowered by hand, so that a second set to the same position would show if it raised the flag.
  still.positionChanged = 0;
  still.SetPosition({1, 0, 0});
  EXPECT_EQ(still.positionChanged, 0);
}

}  // namespace
