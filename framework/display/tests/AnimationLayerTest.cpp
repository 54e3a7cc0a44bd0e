// The static and animation layers: z order, drawing back to front where damaged, presses
// offered front to back and falling through, and who deletes what when a layer goes.
#include "framework/display/XAnimationLayer.h"

#include "framework/display/XAnimation.h"
#include "framework/display/XBackgroundLayer.h"
#include "framework/display/XLayerPane.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/display/XStaticLayer.h"
#include "framework/display/tests/SpriteFixture.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// An animation with plain bounds that hits inside them and records what the layer does to it.
class Probe : public XAnimation {
 public:
  Probe(XAnimationHost* layer, std::string name, LONG z = 0, XRect bounds = XRect(0, 0, 10, 10))
      : name(std::move(name)), bounds(bounds) {
    SetZ(z);  // before joining the layer, so it is added as the front-most of its z group
    AttachToLayer(layer, 1);
  }
  ~Probe() override {
    Log().push_back("~" + name);
    delete track;  // an owner deleting the animation it does not let its layer own
  }
  XRect GetBounds() override { return bounds; }
  bool HitTest(LONG x, LONG y) override { return bounds.Contains(XPoint(x, y)); }
  int OnMouseDown(const XEvent&) override {
    Log().push_back("press " + name);
    if (onPress) onPress();
    return takes;
  }
  void Draw(XDrawer&, const XRect& clip) override {
    Log().push_back("draw " + name);
    clips.push_back(clip);
  }
  void OnZOrderChanged(XAnimation* inFront) override { notified.push_back(inFront); }
  void Step() override {
    Log().push_back("step " + name);
    if (onStep) onStep();
    if (deleteSelfOnStep) delete this;
  }

  std::string name;
  XRect bounds;
  int takes = 1;
  bool deleteSelfOnStep = false;
  std::function<void()> onStep;   // what else the step does, before a self-deletion
  std::function<void()> onPress;
  XAnimation* track = nullptr;
  std::vector<XRect> clips;
  std::vector<XAnimation*> notified;
};

class Still : public XStaticSprite {
 public:
  Still(XStaticSpriteHost* layer, std::string name) : XStaticSprite(layer), name(std::move(name)) {}
  ~Still() override { Log().push_back("~" + name); }
  bool HitTest(LONG, LONG) override { return true; }
  int OnMouseDown(const XEvent&) override {
    Log().push_back("press " + name);
    return takes;
  }
  void Draw(XPixelMap&, const XRect&) override { Log().push_back("draw " + name); }
  std::string name;
  int takes = 1;
};

class LayersTest : public SpriteFixture {
 protected:
  LayersTest() {
    Log().clear();
    AddSolid(7, 10, 10, 9);
    pane = std::make_unique<XLayerPane>(nullptr, XRect(0, 0, 200, 100));
    background = new XBackgroundLayer(nullptr, nullptr);
    still = new XStaticLayer(*pane, false, background, nullptr);
    anim = new XAnimationLayer(*pane, false, still, nullptr);
  }
  ~LayersTest() override { delete anim; }  // the chain below goes with it

  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    for (LONG i = 0; i < anim->GetAnimationCount(); ++i)
      names.push_back(static_cast<Probe*>(anim->GetAnimationAt(i))->name);
    return names;
  }
  static XEvent Press(LONG x, LONG y) {
    XEvent e;
    e.where = XPoint(x, y);
    return e;
  }

  std::unique_ptr<XLayerPane> pane;
  XBackgroundLayer* background;
  XStaticLayer* still;
  XAnimationLayer* anim;
};

using V = std::vector<std::string>;

TEST_F(LayersTest, AddAndSetZKeepTheListSortedWithTheRightOrderInsideAGroup) {
  EXPECT_EQ(anim->GetTag(), XAnimationLayer::kTag);
  EXPECT_EQ(still->GetTag(), XStaticLayer::kTag);
  new Probe(anim, "a", 5);
  new Probe(anim, "b", 5);  // same z: in front of the first
  new Probe(anim, "low", 1);
  new Probe(anim, "high", 9);
  EXPECT_EQ(Order(), (V{"high", "b", "a", "low"}));

  auto* low = static_cast<Probe*>(anim->GetAnimationAt(3));
  low->SetZ(5);  // raised into a shared z: behind the others
  EXPECT_EQ(Order(), (V{"high", "b", "a", "low"}));
  auto* high = static_cast<Probe*>(anim->GetAnimationAt(0));
  high->SetZ(5);  // lowered into a shared z: in front of the others
  EXPECT_EQ(Order(), (V{"high", "b", "a", "low"}));
  high->SetZ(0);
  EXPECT_EQ(Order(), (V{"b", "a", "low", "high"}));
  high->SetZ(7);
  EXPECT_EQ(Order(), (V{"high", "b", "a", "low"}));
  low->SetZ(6);  // from the back of a group past it
  EXPECT_EQ(Order(), (V{"high", "low", "b", "a"}));
  EXPECT_TRUE(low->notified.empty());
}

// Moved past another group into a group that is not empty: raised, it goes behind that
// group's animations; lowered, in front of them (a plain re-sort would put it anywhere in it).
TEST_F(LayersTest, AnAnimationMovedPastAGroupJoinsItsNewGroupAtTheNearEnd) {
  new Probe(anim, "x", 9);
  new Probe(anim, "y", 9);
  new Probe(anim, "a", 5);
  auto* mover = new Probe(anim, "mover", 1);
  new Probe(anim, "p", 1);
  new Probe(anim, "q", 0);
  ASSERT_EQ(Order(), (V{"y", "x", "a", "p", "mover", "q"}));
  mover->SetZ(9);  // raised past z 5 into z 9: the back of the nine
  EXPECT_EQ(Order(), (V{"y", "x", "mover", "a", "p", "q"}));
  mover->SetZ(1);  // lowered past z 5 into z 1: the front of the ones
  EXPECT_EQ(Order(), (V{"y", "x", "a", "mover", "p", "q"}));
  mover->SetZ(0);  // lowered into the last group: its front
  EXPECT_EQ(Order(), (V{"y", "x", "a", "p", "mover", "q"}));
}

TEST_F(LayersTest, BringToFrontMoveBehindAndPlacements) {
  auto* a = new Probe(anim, "a", 5);
  auto* b = new Probe(anim, "b", 5);
  auto* c = new Probe(anim, "c", 5);
  auto* top = new Probe(anim, "top", 8);
  auto* under = new Probe(anim, "under", 2);
  ASSERT_EQ(Order(), (V{"top", "c", "b", "a", "under"}));

  anim->BringToFront(c);  // already front-most of its group
  anim->BringToFront(top);
  anim->BringToFront(under);  // alone in its group
  EXPECT_TRUE(c->notified.empty() && top->notified.empty() && under->notified.empty());
  anim->BringToFront(a);
  EXPECT_EQ(Order(), (V{"top", "a", "c", "b", "under"}));
  EXPECT_EQ(a->notified, (std::vector<XAnimation*>{nullptr}));

  anim->MoveBehind(a, b);  // same z: directly behind it
  EXPECT_EQ(Order(), (V{"top", "c", "b", "a", "under"}));
  EXPECT_EQ(a->notified.back(), b);
  anim->MoveBehind(c, top);  // greater z: back-most of its own group
  EXPECT_EQ(Order(), (V{"top", "b", "a", "c", "under"}));
  EXPECT_EQ(c->notified.back(), top);
  anim->MoveBehind(b, nullptr);
  EXPECT_EQ(Order(), (V{"top", "a", "c", "b", "under"}));
  anim->MoveBehind(b, b);
  anim->MoveBehind(nullptr, a);
  EXPECT_EQ(b->notified.size(), 1u);

  // A drag: the placement saved, the animation raised, the placement restored.
  XZPlacement saved = anim->GetZPlacement(c);
  EXPECT_EQ(saved.z, 5);
  EXPECT_EQ(saved.inFront, a);
  c->SetZ(100);
  EXPECT_EQ(Order(), (V{"c", "top", "a", "b", "under"}));
  anim->RestoreZPlacement(c, saved);
  EXPECT_EQ(Order(), (V{"top", "a", "c", "b", "under"}));
  // The front-most of its group comes back to the front of it.
  saved = anim->GetZPlacement(top);
  EXPECT_EQ(saved.inFront, nullptr);
  top->SetZ(5);
  anim->MoveBehind(top, nullptr);
  anim->RestoreZPlacement(top, XZPlacement{});  // never taken: nothing
  EXPECT_EQ(Order(), (V{"a", "c", "b", "top", "under"}));
  anim->RestoreZPlacement(top, saved);
  EXPECT_EQ(Order(), (V{"top", "a", "c", "b", "under"}));
}

// A drag as the sprite trackers make it: the placement saved, the animation raised above
// everything, the placement restored on the release.
TEST_F(LayersTest, ADraggedFrontMostOfItsGroupComesBackInFrontOfItsGroup) {
  new Probe(anim, "a", 5);
  auto* b = new Probe(anim, "b", 5);
  new Probe(anim, "top", 8);
  new Probe(anim, "under", 2);
  ASSERT_EQ(Order(), (V{"top", "b", "a", "under"}));

  const XZPlacement saved = anim->GetZPlacement(b);
  ASSERT_EQ(saved.inFront, anim->GetAnimationAt(0)) << "in front of it: top, of a greater z";
  b->SetZ(2147483547);
  anim->BringToFront(b);
  ASSERT_EQ(Order(), (V{"b", "top", "a", "under"}));
  anim->RestoreZPlacement(b, saved);
  EXPECT_EQ(b->GetZ(), 5);
  EXPECT_EQ(Order(), (V{"top", "b", "a", "under"})) << "still in front of a, behind top";
}

TEST_F(LayersTest, PressesGoFrontToBackAndFallThroughToTheLayersBelow) {
  auto* back = new Probe(anim, "back", 1, XRect(0, 0, 50, 50));
  auto* front = new Probe(anim, "front", 2, XRect(0, 0, 50, 50));
  auto* foreign = new Probe(anim, "foreign", 3, XRect(0, 0, 50, 50));
  foreign->SetOwned(0);
  auto* item = new Still(still, "item");
  item->SetSpriteId(7);
  item->MoveTo(0, 0);

  EXPECT_EQ(anim->FindAnimationAt(XPoint(5, 5)), front);  // the foreign one is never found
  EXPECT_EQ(anim->FindAnimationAt(XPoint(60, 5)), nullptr);

  front->takes = 0;
  EXPECT_EQ(anim->MouseDown(Press(5, 5)), 1);
  EXPECT_EQ(Log(), (V{"press front", "press back"}));

  Log().clear();
  back->takes = 0;
  EXPECT_EQ(anim->MouseDown(Press(5, 5)), 1);
  EXPECT_EQ(Log(), (V{"press front", "press back", "press item"}));

  Log().clear();
  item->takes = 0;
  EXPECT_EQ(anim->MouseDown(Press(5, 5)), 0);  // the background takes nothing
  EXPECT_EQ(Log(), (V{"press front", "press back", "press item"}));

  Log().clear();
  EXPECT_EQ(anim->MouseDown(Press(12, 5)), 0);  // outside the item's picture: not offered
  EXPECT_EQ(Log(), (V{"press front", "press back"}));
  delete foreign;
}

TEST_F(LayersTest, ItemsAreDrawnBackToFrontOnlyWhereTheDamageMeetsThem) {
  auto* left = new Probe(anim, "left", 1, XRect(0, 0, 10, 10));
  auto* right = new Probe(anim, "right", 2, XRect(100, 0, 110, 10));
  auto* foreign = new Probe(anim, "foreign", 0, XRect(5, 0, 15, 10));
  foreign->SetOwned(0);
  new Probe(anim, "empty", 3, XRect(0, 0, 0, 10));
  XRectListDamage damage;
  damage.Add(XRect(10, 0, 20, 5));  // shares left's right edge
  anim->Render(damage);
  EXPECT_EQ(Log(), (V{"draw foreign", "draw left"}));
  EXPECT_EQ(left->clips, (std::vector<XRect>{XRect(10, 0, 20, 5)}));
  EXPECT_TRUE(right->clips.empty());

  Log().clear();
  auto* shown = new Still(still, "shown");
  shown->SetSpriteId(7);
  shown->MoveTo(5, 0);
  new Still(still, "blank");  // no picture: empty bounds
  auto* front = new Still(still, "front");
  front->SetSpriteId(7);
  still->Render(damage);
  EXPECT_EQ(Log(), (V{"draw shown", "draw front"}));
  EXPECT_EQ(still->GetItemCount(), 3);
  EXPECT_EQ(still->GetItemAt(0), front);
  delete foreign;
}

TEST_F(LayersTest, StepsReachDueAnimationsAndSurviveOneDeletingItself) {
  auto* first = new Probe(anim, "first", 3);
  auto* doomed = new Probe(anim, "doomed", 2);
  auto* idle = new Probe(anim, "idle", 1);
  // Due: a moment ago (due times are compared by their difference to the clock).
  const LONG due = static_cast<LONG>(timeGetTime()) - 1;
  first->SetDueTime(due);
  doomed->SetDueTime(due);
  doomed->deleteSelfOnStep = true;
  (void)idle;
  anim->Step();
  EXPECT_EQ(Log(), (V{"step first", "step doomed", "~doomed"}));
  EXPECT_EQ(Order(), (V{"first", "idle"}));
}

TEST_F(LayersTest, AStepOrAPressMayDeleteOrMoveTheAnimationsBehindIt) {
  const LONG kDue = static_cast<LONG>(timeGetTime()) - 1;  // a moment ago
  auto* a = new Probe(anim, "a", 4);
  auto* b = new Probe(anim, "b", 3);
  auto* c = new Probe(anim, "c", 2);
  auto* d = new Probe(anim, "d", 1);
  for (Probe* p : {a, b, c, d}) p->SetDueTime(kDue);

  // a deletes b, the next one of the walk: the walk goes on with c.
  a->onStep = [&] {
    delete b;
    b = nullptr;
  };
  anim->Step();
  EXPECT_EQ(Log(), (V{"step a", "~b", "step c", "step d"}));

  // c moves d in front of everything: d is not stepped again in this walk, and nothing breaks.
  Log().clear();
  a->onStep = nullptr;
  c->onStep = [&] { d->SetZ(9); };
  anim->Step();
  EXPECT_EQ(Log(), (V{"step a", "step c"}));
  EXPECT_EQ(Order(), (V{"d", "a", "c"}));

  // A press that is not taken may delete the animation the walk goes to next.
  Log().clear();
  c->onStep = nullptr;
  d->takes = 0;
  d->onPress = [&] {
    delete a;
    a = nullptr;
  };
  EXPECT_EQ(anim->MouseDown(Press(5, 5)), 1);
  EXPECT_EQ(Log(), (V{"press d", "~a", "press c"}));
  EXPECT_EQ(Order(), (V{"d", "c"}));
}

TEST_F(LayersTest, DeletingTheLayersDeletesOwnedItemsAndLeavesOthersToTheirOwners) {
  auto* owner = new Probe(anim, "owner", 1);
  owner->track = new Probe(anim, "track");  // behind its owner: still listed when the owner goes
  owner->track->SetOwned(0);
  auto* sprite = new XSpriteAnimation(anim);  // damages its bounds while the layer goes
  sprite->ChangeSpriteAt(7, 3, 3);
  new Probe(anim, "other", 2);
  new Still(still, "s1");
  new Still(still, "s2");
  delete anim;
  anim = nullptr;
  EXPECT_EQ(Log(), (V{"~other", "~owner", "~track", "~s2", "~s1"}));
}

}  // namespace
