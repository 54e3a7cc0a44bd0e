/*
 * Pins down the scheduling, layer membership and damage rules of animations and still sprites.
 * RecordingHost takes the layer's place and logs damage in order, so a test clears that log before
 * the step it examines. Probe exposes the base class with bounds the test sets, while the sprite
 * tests show solid pictures registered by id through AddSolid. In a plain move the old place is
 * damaged from below, and the new place counts as the sprite's own damage.
 */
#include "framework/display/XAnimation.h"

#include "framework/display/XSpriteAnimation.h"
#include "framework/display/tests/SpriteFixture.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const XFixed kOne = XFixed::FromInt(1);
const XFixed kTwo = XFixed::FromInt(2);

// A host that records its list and every damage in order; below = true for AddDamage.
struct Damage {
  XRect rect;
  bool below;
  friend bool operator==(const Damage&, const Damage&) = default;
};

// Plays both host roles at once and holds plain pointers without owning them, so the tests delete
// what they create.
class RecordingHost : public XAnimationHost, public XStaticSpriteHost {
 public:
  void Add(XAnimation* a) override { animations.push_back(a); }
  void Remove(XAnimation* a) override { std::erase(animations, a); }
  // Only notes the request; the list keeps its order.
  void Resort(XAnimation* a) override { resorted.push_back(a); }
  // New items go to the front, so the list reads newest first.
  void AddItem(XStaticSprite* s) override { items.insert(items.begin(), s); }
  void RemoveItem(XStaticSprite* s) override { std::erase(items, s); }
  void AddDamage(const XRect& r) override { damage.push_back({r, true}); }
  void AddOwnDamage(const XRect& r) override { damage.push_back({r, false}); }

  std::vector<XAnimation*> animations;
  std::vector<XAnimation*> resorted;
  std::vector<XStaticSprite*> items;
  std::vector<Damage> damage;
};

// Its bounds are a plain field that ignores scale, which lets a test empty them at will.
class Probe : public XAnimation {
 public:
  using XAnimation::XAnimation;
  void OnStateChange(int code) override { codes.push_back(code); }
  XRect GetBounds() override { return bounds; }
  XRect bounds{10, 10, 20, 20};
  std::vector<int> codes;
};

using AnimationTest = SpriteFixture;

TEST_F(AnimationTest, StartStopAndDueTimes) {
  Probe a;
  EXPECT_EQ(a.GetDueTime(), XAnimation::kStopped);
  EXPECT_FALSE(a.IsDue());
  a.Start();
  const LONG due = a.GetDueTime();
  EXPECT_NE(due, XAnimation::kStopped);
  EXPECT_EQ(a.codes, (std::vector<int>{-2}));
  // Lets the clock move on, so that a wrongly restarted animation would show a later due time.
  Sleep(2);
  a.Start();  // running: left alone
  EXPECT_EQ(a.GetDueTime(), due);
  EXPECT_EQ(a.codes.size(), 1u);
  a.Stop();
  // Stop reports -3 even when already stopped, whereas a repeated Start reports nothing.
  a.Stop();
  EXPECT_EQ(a.codes, (std::vector<int>{-2, -3, -3}));
  // Due only once the time has passed the due time.
  const LONG now = static_cast<LONG>(timeGetTime());
  a.SetDueTime(now + 1000);
  EXPECT_FALSE(a.IsDue());
  a.SetDueTime(now - 1);
  EXPECT_TRUE(a.IsDue());
  const LONG scheduled = a.ScheduleIn(50);
  EXPECT_EQ(a.GetDueTime(), scheduled);
  // Not an exact match, because the clock may have moved since now was read.
  EXPECT_GE(scheduled, now + 50);
  EXPECT_FALSE(a.IsDue());
}

// On a clock started near 2^31 and near its wrap at 2^32: an animation scheduled across
// either is due once that time has passed, not never (nor at once); stopped is never due, and
// no time an animation is given reads as stopped.
TEST_F(AnimationTest, DueTimesHoldAcrossTheClocksPassingTwoToThe31AndItsWrap) {
  for (const std::uint64_t wrap : {std::uint64_t(1) << 31, std::uint64_t(1) << 32}) {
    SCOPED_TRACE(wrap);
    platform::ScopedVirtualClock clock(wrap - 50);
    Probe a;
    // Set at wrap - 50, this falls due at wrap + 50. Being due means strictly past that time, so
    // the answer turns true only at wrap + 51.
    a.ScheduleIn(100);
    EXPECT_FALSE(a.IsDue());
    clock.clock().AdvanceTo(wrap + 50);
    EXPECT_FALSE(a.IsDue());
    clock.clock().AdvanceTo(wrap + 51);
    EXPECT_TRUE(a.IsDue());
    a.Stop();
    EXPECT_FALSE(a.IsDue());
  }
  platform::ScopedVirtualClock clock(0x7FFFFFFFu);  // the clock reads INT_MAX, the stopped time
  Probe a;
  a.Start();
  EXPECT_NE(a.GetDueTime(), XAnimation::kStopped);
  a.Stop();
  EXPECT_NE(a.ScheduleIn(0), XAnimation::kStopped);
  // Two milliseconds, not one, leave room for a due time placed one past the clock to avoid the
  // stopped value.
  clock.clock().Advance(2);
  EXPECT_TRUE(a.IsDue());
}

TEST_F(AnimationTest, LayerMembershipZAndDamage) {
  RecordingHost host, other;
  {
    Probe a(&host);
    EXPECT_EQ(host.animations, (std::vector<XAnimation*>{&a}));
    EXPECT_TRUE(a.IsOwned());
    a.SetZ(0);
    EXPECT_TRUE(host.damage.empty() && host.resorted.empty()) << "the same z changes nothing";
    a.SetZ(7);
    EXPECT_EQ(host.resorted, (std::vector<XAnimation*>{&a}));
    // The bounds stay put when z changes, so one rectangle of own damage is enough.
    EXPECT_EQ(host.damage, (std::vector<Damage>{{XRect(10, 10, 20, 20), false}}));
    host.damage.clear();
    a.SetScale(kOne, kOne);
    EXPECT_TRUE(host.damage.empty());
    a.SetScale(kTwo, kOne);
    // Probe's bounds ignore the scale, so just the number and kind of the damages are checked.
    EXPECT_EQ(host.damage.size(), 2u);
    EXPECT_TRUE(host.damage[0].below && host.damage[1].below);
    EXPECT_EQ(a.GetScaleX(), kTwo);
    host.damage.clear();
    a.bounds = kEmptyRect;
    a.Invalidate(0);
    EXPECT_TRUE(host.damage.empty());
    // Moving to another layer: no damage, ownership as asked; none leaves it unowned.
    a.AttachToLayer(&other, 0);
    EXPECT_TRUE(host.animations.empty());
    EXPECT_EQ(other.animations, (std::vector<XAnimation*>{&a}));
    EXPECT_FALSE(a.IsOwned());
    a.AttachToLayer(nullptr, 1);
    EXPECT_TRUE(other.animations.empty());
    EXPECT_EQ(a.GetLayer(), nullptr);
    EXPECT_FALSE(a.IsOwned());
    // Attached again so that the destructor has a list to leave. The bounds are still empty, which
    // fits the absence of damage afterwards.
    a.AttachToLayer(&host, 1);
  }
  EXPECT_TRUE(host.animations.empty()) << "the destructor leaves the list";
  EXPECT_TRUE(host.damage.empty());
  Probe loose;
  // The right and bottom edges lie outside: y 19 is the last row in, and x 20 is already out.
  EXPECT_TRUE(loose.HitTest(10, 19));
  EXPECT_FALSE(loose.HitTest(20, 10));
}

TEST_F(AnimationTest, SpriteAnimationsMoveWithTheDamageConvention) {
  // The arguments are id, width, height, colour and hot spot, so this picture is 10 by 4 and
  // offset by (1, 2).
  AddSolid(5, 10, 4, 9, 1, 2);
  RecordingHost host;
  XSpriteAnimation a(&host);
  EXPECT_EQ(a.GetSpriteId(), 0);
  a.MoveTo(30, 40);
  // The empty sprite has bounds of no size, lying at the position itself.
  EXPECT_EQ(a.GetBounds(), XRect(30, 40, 30, 40));
  EXPECT_FALSE(a.HitTest(30, 40));
  EXPECT_TRUE(host.damage.empty()) << "nothing shown, nothing damaged";

  a.ChangeSprite(5);
  EXPECT_EQ(a.GetSpriteId(), 5);
  // Position plus hot spot gives the corner, 30 + 1 and 40 + 2; the 10 by 4 size gives the far
  // edges, 41 and 46.
  EXPECT_EQ(a.GetBounds(), XRect(31, 42, 41, 46));
  EXPECT_EQ(host.damage, (std::vector<Damage>{{XRect(31, 42, 41, 46), false}}));
  host.damage.clear();
  a.MoveBy(0, 0);
  EXPECT_TRUE(host.damage.empty());
  a.MoveBy(5, 0);
  EXPECT_EQ(host.damage, (std::vector<Damage>{{XRect(31, 42, 41, 46), true},
                                              {XRect(36, 42, 46, 46), false}}));
  host.damage.clear();
  a.ChangeSpriteAt(5, 0, 0);  // the same picture: only a move
  EXPECT_EQ(host.damage.size(), 2u);
  EXPECT_EQ(a.GetPosition(), XPoint(0, 0));
  host.damage.clear();
  // Hit tests are pixel tests relative to the position, at the scales.
  EXPECT_TRUE(a.HitTest(1, 2));
  EXPECT_FALSE(a.HitTest(0, 2));
  a.SetScale(kTwo, kTwo);
  // The hot spot doubles along with the picture, to (2, 4), so the columns run from 2 to 21: x 21
  // hits and x 22 misses.
  EXPECT_EQ(a.GetSize(), XSize(20, 8));
  EXPECT_TRUE(a.HitTest(21, 4));
  EXPECT_FALSE(a.HitTest(22, 4));
  host.damage.clear();
  // A null handle shows the empty sprite at the new position.
  a.SetSprite(nullptr, 7, 8);
  EXPECT_EQ(a.GetSpriteId(), 0);
  EXPECT_EQ(a.GetPosition(), XPoint(7, 8));
  // Just the old place, in doubled size: from (2, 4) to (2 + 20, 4 + 8). The empty sprite covers
  // nothing at its new position.
  EXPECT_EQ(host.damage, (std::vector<Damage>{{XRect(2, 4, 22, 12), true}}));
  // An id without a picture falls back to the empty sprite.
  a.ChangeSprite(404);
  EXPECT_EQ(a.GetSpriteId(), 0);
  EXPECT_EQ(a.GetSize(), XSize(0, 0));
  // SwapImage changes the picture without damage.
  host.damage.clear();
  a.SwapImage(5);
  EXPECT_EQ(a.GetSpriteId(), 5);
  EXPECT_TRUE(host.damage.empty());
}

TEST_F(AnimationTest, SpriteAnimationsDamageTheirBoundsWhenDeleted) {
  AddSolid(5, 10, 4, 9);
  RecordingHost host;
  auto* a = new XSpriteAnimation(&host);
  a->ChangeSpriteAt(5, 3, 3);
  a->SetCopyMode(1);
  host.damage.clear();
  // Changing the copy mode alters how the same place is drawn, so the bounds are damaged from
  // below.
  a->SetCopyMode(0);
  EXPECT_EQ(host.damage, (std::vector<Damage>{{XRect(3, 3, 13, 7), true}}));
  host.damage.clear();
  // Deletion damages the last bounds as well as leaving the list; otherwise the picture would stay
  // on screen.
  delete a;
  EXPECT_EQ(host.damage, (std::vector<Damage>{{XRect(3, 3, 13, 7), true}}));
  EXPECT_TRUE(host.animations.empty());
}

TEST_F(AnimationTest, SpriteAnimationsDrawThroughTheDrawerAtTheirScale) {
  AddSolid(5, 3, 2, 9);
  XSpriteAnimation a;
  a.ChangeSpriteAt(5, 2, 1);
  a.SetScale(kTwo, kTwo);
  XPixelMap target(XSize(12, 8));
  target.GetDib()->Fill(3);
  XPixelMapDrawer drawer(target);
  a.Draw(drawer, XRect(0, 0, 12, 8));
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 12; ++x) {
      // The 3 by 2 picture doubles to 6 by 4 at (2, 1), covering x 2 to 7 and y 1 to 4.
      const bool inside = x >= 2 && x < 8 && y >= 1 && y < 5;
      ASSERT_EQ(target.GetDib()->GetPixelXY(x, y), inside ? 9 : 3) << x << "," << y;
    }
  // Clipped.
  target.GetDib()->Fill(3);
  // The rectangle ends at x 4, so column 3 is drawn and column 4 keeps the fill colour.
  a.Draw(drawer, XRect(0, 0, 4, 8));
  EXPECT_EQ(target.GetDib()->GetPixelXY(3, 1), 9);
  EXPECT_EQ(target.GetDib()->GetPixelXY(4, 1), 3);
}

TEST_F(AnimationTest, StillSpritesOnAndOffALayer) {
  AddSolid(5, 10, 4, 9, 3, 3);
  AddSolid(6, 2, 2, 9);
  RecordingHost host;
  {
    XStaticSprite loose;
    loose.SetSpriteId(5);
    loose.MoveTo(4, 4);
    // Bounds, drawing and damage all place the picture at position + hot spot.
    EXPECT_EQ(loose.GetBounds(), XRect(7, 7, 17, 11));
    EXPECT_EQ(loose.GetSize(), XSize(10, 4));
    // Larger than the bounds, so that pixels drawn outside them would show up in the loop below.
    XPixelMap target(XSize(20, 12));
    target.GetDib()->Fill(1);
    loose.Draw(target, XRect(0, 0, 20, 12));
    for (LONG y = 0; y < 12; ++y)
      for (LONG x = 0; x < 20; ++x)
        ASSERT_EQ(target.GetDib()->GetPixelXY(x, y), loose.GetBounds().Contains(XPoint(x, y)) ? 9 : 1)
            << x << "," << y;
  }
  auto* first = new XStaticSprite(&host);
  auto* second = new XStaticSprite(&host);
  EXPECT_EQ(host.items, (std::vector<XStaticSprite*>{second, first}));
  first->MoveTo(1, 1);
  EXPECT_TRUE(host.damage.empty()) << "nothing shown yet";
  first->SetSpriteId(6);
  // With no hot spot the picture starts at the position, and its size of 2 gives 1 + 2 = 3.
  EXPECT_EQ(host.damage, (std::vector<Damage>{{XRect(1, 1, 3, 3), false}}));
  host.damage.clear();
  first->SetSpriteId(6);
  first->MoveTo(1, 1);
  EXPECT_TRUE(host.damage.empty());
  // The point is relative to the sprite: it stands at (1, 1), yet (0, 0) hits its first pixel. It
  // is 2 wide, so x 2 misses.
  EXPECT_TRUE(first->HitTest(0, 0));
  EXPECT_FALSE(first->HitTest(2, 0));
  XPixelMap target(XSize(4, 4));
  target.GetDib()->Fill(3);
  first->Draw(target, XRect(0, 0, 4, 4));
  EXPECT_EQ(target.GetDib()->GetPixelXY(1, 1), 9);
  EXPECT_EQ(target.GetDib()->GetPixelXY(3, 3), 3);
  // A failing id: the exception reaches the caller and the still sprite has no picture.
  EXPECT_THROW(first->SetSpriteId(404), CResourceException);
  EXPECT_EQ(first->GetSpriteId(), 0);
  EXPECT_EQ(first->GetSize(), XSize(0, 0));
  EXPECT_FALSE(first->HitTest(0, 0));
  // Drawing without a picture must be harmless.
  first->Draw(target, XRect(0, 0, 4, 4));
  host.damage.clear();
  second->SetSpriteId(6);
  host.damage.clear();
  delete second;
  // This sprite was never moved, so its 2 by 2 picture stood at the origin.
  EXPECT_EQ(host.damage, (std::vector<Damage>{{XRect(0, 0, 2, 2), true}}));
  delete first;
  EXPECT_TRUE(host.items.empty());
}

}  // namespace
