// Sprite trackers: a drag inside bounds that keeps the sprite's z place, and the press
// tracking of sprite check boxes and push buttons, driven through the window.
#include "FrameFixture.h"
#include "framework/display/XAnimationButtonTracker.h"
#include "framework/display/XAnimationCheckboxTracker.h"
#include "framework/display/XAnimationTracker.h"
#include "framework/display/XTrackedSprite.h"
#include "framework/graphics/XCursorSaver.h"
#include "platform/base/Clock.h"
#include "platform/windows/Cursor.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <map>

namespace {

using Log = std::vector<std::string>;

class FakeLayer;

// A sprite with rectangular faces (image id -> size) on a layer kept back to front.
class FakeSprite : public XTrackedSprite {
 public:
  FakeSprite(std::string n, FakeLayer* l, XPoint pos, int32_t zOrder, std::map<LONG, XSize> f, LONG first)
      : name(std::move(n)), layer(l), position(pos), z(zOrder), faces(std::move(f)), face(first) {}

  XPoint GetPosition() const override { return position; }
  XSize GetSize() const override { return faces.at(face); }
  void MoveTo(LONG x, LONG y) override {
    position = XPoint(x, y);
    ++moves;
  }
  XBasicPane* GetLayerPane() const override;
  bool IsOnLayer() const override { return layer != nullptr; }
  XZPlacement GetZPlacement() override;
  void RestoreZPlacement(const XZPlacement& placement) override;
  void SetZ(int32_t value) override { z = value; }
  void BringToFront() override;
  bool IsFrontMostAt(const XPoint& p) override;
  void ChangeSprite(LONG id) override {
    face = id;
    shown.push_back(id);
  }
  void SwapImage(LONG id) override {
    face = id;
    swapped.push_back(id);
  }
  bool Covers(const XPoint& p) const { return XRect(position, GetSize()).Contains(p); }

  std::string name;
  FakeLayer* layer;
  XPoint position;
  int32_t z;
  std::map<LONG, XSize> faces;
  LONG face;
  std::vector<LONG> shown;    // faces changed with damage
  std::vector<LONG> swapped;  // faces put in without damage
  int moves = 0;
  bool throwOnTest = false;
};

// The z-sorted list of an animation layer, back to front, on a pane.
class FakeLayer {
 public:
  explicit FakeLayer(XBasicPane* p) : pane(p) {}
  // In front of every sprite of the same z or below.
  void Insert(FakeSprite* s) {
    auto at = std::find_if(order.begin(), order.end(), [&](FakeSprite* o) { return o->z > s->z; });
    order.insert(at, s);
  }
  void Remove(FakeSprite* s) { order.erase(std::find(order.begin(), order.end(), s)); }
  std::string Order() const {
    std::string text;
    for (FakeSprite* s : order) text += s->name;
    return text;
  }
  FakeSprite* FrontMostAt(const XPoint& p) const {
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      if ((*it)->Covers(p)) return *it;
    }
    return nullptr;
  }

  XBasicPane* pane;
  std::vector<FakeSprite*> order;
};

// The placement names its neighbour as the layer's own animation type; this layer's sprites
// stand in for it, and the pointer only travels back to the layer.
XAnimation* AsAnimation(FakeSprite* s) { return reinterpret_cast<XAnimation*>(s); }
FakeSprite* AsSprite(XAnimation* a) { return reinterpret_cast<FakeSprite*>(a); }

XBasicPane* FakeSprite::GetLayerPane() const { return layer != nullptr ? layer->pane : nullptr; }
XZPlacement FakeSprite::GetZPlacement() {
  XZPlacement placement;
  placement.z = z;
  auto it = std::find(layer->order.begin(), layer->order.end(), this);
  if (it != layer->order.end() && it + 1 != layer->order.end()) placement.inFront = AsAnimation(*(it + 1));
  return placement;
}
void FakeSprite::RestoreZPlacement(const XZPlacement& placement) {
  z = placement.z;
  layer->Remove(this);
  auto at = std::find(layer->order.begin(), layer->order.end(), AsSprite(placement.inFront));
  layer->order.insert(at, this);
}
void FakeSprite::BringToFront() {
  layer->Remove(this);
  layer->Insert(this);
}
bool FakeSprite::IsFrontMostAt(const XPoint& p) {
  if (throwOnTest) throw CException();
  return layer->FrontMostAt(p) == this;
}

enum class Kind { kDrag, kDragHidingCursor, kCheckbox, kButton };

// A push button that sends its command only when released on the button.
class CommandButtonTracker : public XAnimationButtonTracker {
 public:
  CommandButtonTracker(XTrackedSprite* s, LONG up, LONG down, int* sent)
      : XAnimationButtonTracker(s, up, down), sent_(sent) {}
  int OnEnd(const XEvent& event) override {
    if (IsInside(event.where) != 0) ++*sent_;
    return XAnimationButtonTracker::OnEnd(event);
  }

 private:
  int* sent_;
};

// The pane of the layer: a press on a sprite starts the tracker of the chosen kind.
class SpritePane : public XPane {
 public:
  SpritePane(XPane* parent, const XRect& frame) : XPane(MakeKind('S', 'p', 'r', 'P'), parent, frame) {}
  int OnMouseDown(const XEvent& e) override {
    FakeSprite* s = layer->FrontMostAt(e.where);
    if (s == nullptr) return 0;
    switch (kind) {
      case Kind::kDrag:
      case Kind::kDragHidingCursor: {
        auto* t = new XAnimationTracker(s, e, kind == Kind::kDragHidingCursor);
        if (bounds.Width() > 0) t->SetBounds(bounds);
        break;
      }
      case Kind::kCheckbox:
        new XAnimationCheckboxTracker(s, kUp, kDown);
        break;
      case Kind::kButton:
        new CommandButtonTracker(s, kUp, kDown, &sent);
        break;
    }
    return 1;
  }
  void TrackBegin(XTracker*, const XEvent& e) override { Note("begin", e); }
  void TrackMove(XTracker*, const XEvent& e) override { Note("move", e); }
  void TrackEnd(XTracker*, const XEvent& e) override { Note("end", e); }
  void UpdateNow() override {
    ++updates;
    XPane::UpdateNow();
  }
  void Note(const char* what, const XEvent& e) {
    hooks.push_back(std::string(what) + " " + std::to_string(e.where.x) + "," + std::to_string(e.where.y));
  }

  static constexpr LONG kUp = 100;
  static constexpr LONG kDown = 101;
  FakeLayer* layer = nullptr;
  Kind kind = Kind::kDrag;
  XRect bounds;
  Log hooks;
  int updates = 0;
  int sent = 0;
};

// The layer's pane lies at (10, 20) in the window: events are given in window coordinates.
class AnimationTrackerTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    XTopPane& root = MakeTop();
    pane = new SpritePane(&root, XRect(10, 20, 410, 320));
    layer = std::make_unique<FakeLayer>(pane);
    pane->layer = layer.get();
  }
  FakeSprite& Add(std::string name, XPoint pos, int32_t z, XSize up, XSize down = XSize(0, 0)) {
    if (down == XSize(0, 0)) down = up;
    sprites.push_back(std::make_unique<FakeSprite>(
        std::move(name), layer.get(), pos, z, std::map<LONG, XSize>{{SpritePane::kUp, up}, {SpritePane::kDown, down}},
        SpritePane::kUp));
    layer->Insert(sprites.back().get());
    return *sprites.back();
  }
  // x, y in the layer's coordinates.
  void Press(LONG x, LONG y) {
    XEvent e = Mouse(WM_LBUTTONDOWN, x + 10, y + 20);
    window->DispatchMouseDown(e);
  }
  void MoveTo(LONG x, LONG y) {
    XEvent e = Mouse(WM_MOUSEMOVE, x + 10, y + 20);
    window->DispatchMouseMove(e);
  }
  void Release(LONG x, LONG y) {
    XEvent e = Mouse(WM_LBUTTONUP, x + 10, y + 20);
    window->DispatchMouseUp(e);
  }
  SpritePane* pane = nullptr;
  std::unique_ptr<FakeLayer> layer;
  std::vector<std::unique_ptr<FakeSprite>> sprites;
};

TEST_F(AnimationTrackerTest, ADragFollowsAtTheGrabOffsetAndPinsEachAxisAtItsBound) {
  FakeSprite& s = Add("s", XPoint(50, 40), 1, XSize(20, 10));
  pane->bounds = XRect(0, 0, 200, 100);
  Press(55, 43);
  auto* tracker = dynamic_cast<XAnimationTracker*>(GetCurrentTracker());
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetBounds(), XRect(0, 0, 180, 90));  // the whole picture stays inside
  EXPECT_EQ(tracker->GetGrabOffset(), XPoint(5, 3));
  EXPECT_EQ(s.position, XPoint(50, 40));  // the press itself does not shift the sprite

  struct Step {
    XPoint pointer;
    XPoint position;
  };
  const Step steps[] = {
      {{105, 63}, {100, 60}},  // free
      {{-30, 63}, {0, 60}},    // pinned on x, y follows
      {{-30, 200}, {0, 90}},   // pinned on both
      {{300, -50}, {180, 0}},  // the other corner
      {{120, 95}, {115, 90}},  // x follows while y stays pinned
  };
  for (const Step& step : steps) {
    MoveTo(step.pointer.x, step.pointer.y);
    EXPECT_EQ(s.position, step.position) << "pointer " << step.pointer.x << "," << step.pointer.y;
  }
  const int moves = s.moves;
  MoveTo(120, 95);  // the same point again is not reported
  EXPECT_EQ(s.moves, moves);

  Release(120, 95);
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(s.position, XPoint(115, 90));
  EXPECT_TRUE(pane->hooks.empty());  // the drag tells the pane nothing
}

TEST_F(AnimationTrackerTest, WithTheDefaultBoundsAPositionIsPinnedOnlyAt32000) {
  FakeSprite& s = Add("s", XPoint(0, 0), 1, XSize(8, 8));
  Press(0, 0);
  MoveTo(30990, -31020);
  EXPECT_EQ(s.position, XPoint(30990, -31020));
  MoveTo(32757, -32788);  // the far ends of the window's 16-bit coordinates
  EXPECT_EQ(s.position, XPoint(32000, -32000));
  Release(32757, -32788);
}

TEST_F(AnimationTrackerTest, TheDraggedSpriteIsInFrontWhileDraggedAndReturnsToItsZPlace) {
  struct Case {
    const char* dragged;
    const char* during;
  };
  const Case cases[] = {{"b", "acb"}, {"a", "bca"}, {"c", "abc"}};
  for (const Case& c : cases) {
    sprites.clear();
    layer->order.clear();
    Add("a", XPoint(0, 0), 1, XSize(10, 10));
    Add("b", XPoint(20, 0), 2, XSize(10, 10));
    Add("c", XPoint(40, 0), 2, XSize(10, 10));  // the same z as b, in front of it
    FakeSprite* s = nullptr;
    for (auto& p : sprites) {
      if (p->name == c.dragged) s = p.get();
    }
    const int32_t z = s->z;
    Press(s->position.x + 2, 2);
    EXPECT_EQ(layer->Order(), c.during) << c.dragged;
    EXPECT_EQ(s->z, XAnimationTracker::kDragZ);
    MoveTo(45, 5);  // over c
    EXPECT_EQ(layer->FrontMostAt(XPoint(45, 5)), s) << "on top of everything while dragged";
    Release(45, 5);
    EXPECT_EQ(layer->Order(), "abc") << c.dragged;
    EXPECT_EQ(s->z, z);
  }
}

TEST_F(AnimationTrackerTest, ADragHidesThePointerOnlyWhenAsked) {
  // Shown more than once: a hiding drag must still hide it.
  const int shown = 1;
  while (CursorShowCount() < shown) ShowCursor(TRUE);
  while (CursorShowCount() > shown) ShowCursor(FALSE);
  Add("s", XPoint(0, 0), 1, XSize(10, 10));
  struct Case {
    Kind kind;
    int during;
    int after;
  };
  // A hiding drag hides the pointer however often it was shown, and shows it once at its end.
  for (const Case& c : {Case{Kind::kDrag, shown, shown}, Case{Kind::kDragHidingCursor, -1, 0}}) {
    pane->kind = c.kind;
    Press(5, 5);
    MoveTo(50, 50);
    EXPECT_EQ(CursorShowCount(), c.during);
    Release(50, 50);
    EXPECT_EQ(CursorShowCount(), c.after);
    // Back where it came from for the next round.
    sprites[0]->position = XPoint(0, 0);
  }
}

TEST_F(AnimationTrackerTest, AButtonShowsItsDownFaceWhileThePointerIsOnItAndSendsOnlyOnARelease) {
  struct Case {
    XPoint release;
    int sent;
  };
  const Case cases[] = {{{15, 15}, 1}, {{80, 80}, 0}};
  for (const Case& c : cases) {
    sprites.clear();
    layer->order.clear();
    pane->kind = Kind::kButton;
    pane->sent = 0;
    pane->updates = 0;
    FakeSprite& b = Add("b", XPoint(10, 10), 1, XSize(20, 20));
    const DWORD before = timeGetTime();
    Press(15, 15);
    EXPECT_GE(timeGetTime() - before, 66u) << "the down face stays up at least 66 ms";
    EXPECT_EQ(pane->updates, 1);
    EXPECT_EQ(b.shown, (std::vector<LONG>{SpritePane::kDown}));
    MoveTo(60, 60);  // off
    MoveTo(70, 70);  // still off: no change
    MoveTo(20, 20);  // back on
    EXPECT_EQ(b.shown, (std::vector<LONG>{SpritePane::kDown, SpritePane::kUp, SpritePane::kDown}));
    MoveTo(c.release.x, c.release.y);
    Release(c.release.x, c.release.y);
    EXPECT_EQ(pane->sent, c.sent);
    EXPECT_EQ(b.face, SpritePane::kUp);
    EXPECT_EQ(b.shown.back(), SpritePane::kUp);
    EXPECT_EQ(pane->updates, 2);       // the up face is on screen at once
    EXPECT_TRUE(pane->hooks.empty());  // a push button does not call the pane's hooks
    EXPECT_EQ(GetCurrentTracker(), nullptr);
  }
}

TEST_F(AnimationTrackerTest, ACheckBoxLeavesTheReleaseToThePane) {
  pane->kind = Kind::kCheckbox;
  FakeSprite& b = Add("b", XPoint(10, 10), 1, XSize(20, 20));
  Press(15, 15);
  MoveTo(16, 17);
  Release(16, 17);
  EXPECT_EQ(pane->hooks, (Log{"end 16,17"}));
  EXPECT_EQ(b.face, SpritePane::kDown);  // the pane decides what the face becomes
  EXPECT_EQ(GetCurrentTracker(), nullptr);
}

TEST_F(AnimationTrackerTest, APressedSpriteIsInsideOnlyOnItsUpFacesOutline) {
  struct Case {
    const char* what;
    XSize down;
    XPoint pointer;
    LONG face;
  };
  // Up face 20x20 at (100, 100).
  const Case cases[] = {
      {"larger down face, off the up face", XSize(30, 30), {125, 125}, SpritePane::kUp},
      {"larger down face, on the up face", XSize(30, 30), {115, 115}, SpritePane::kDown},
      {"smaller down face, on the up face", XSize(10, 10), {115, 115}, SpritePane::kDown},
      {"smaller down face, off both", XSize(10, 10), {125, 125}, SpritePane::kUp},
  };
  for (const Case& c : cases) {
    sprites.clear();
    layer->order.clear();
    pane->kind = Kind::kButton;
    FakeSprite& b = Add("b", XPoint(100, 100), 1, XSize(20, 20), c.down);
    Press(105, 105);
    ASSERT_EQ(b.face, SpritePane::kDown) << c.what;
    MoveTo(c.pointer.x, c.pointer.y);
    EXPECT_EQ(b.face, c.face) << c.what;
    // The up face was only put in for the test, without damage, and taken out again.
    ASSERT_EQ(b.swapped.size(), 2u) << c.what;
    EXPECT_EQ(b.swapped[0], SpritePane::kUp);
    EXPECT_EQ(b.swapped[1], SpritePane::kDown);
    Release(c.pointer.x, c.pointer.y);
  }
}

TEST_F(AnimationTrackerTest, AFailedInsideTestPutsTheDownFaceBackAndCountsAsOff) {
  pane->kind = Kind::kCheckbox;
  FakeSprite& b = Add("b", XPoint(10, 10), 1, XSize(20, 20));
  Press(15, 15);
  b.throwOnTest = true;
  MoveTo(16, 16);
  EXPECT_EQ(b.swapped, (std::vector<LONG>{SpritePane::kUp, SpritePane::kDown}));
  EXPECT_EQ(b.shown, (std::vector<LONG>{SpritePane::kDown, SpritePane::kUp}));
  b.throwOnTest = false;
  Release(16, 16);
}

TEST_F(AnimationTrackerTest, ASpriteOnNoLayerIsNeverInside) {
  FakeSprite loose("x", nullptr, XPoint(0, 0), 1, {{SpritePane::kUp, XSize(10, 10)}, {SpritePane::kDown, XSize(10, 10)}},
                   SpritePane::kUp);
  auto* tracker = new XAnimationButtonTracker(&loose, SpritePane::kUp, SpritePane::kDown);
  EXPECT_EQ(tracker->GetPane(), nullptr);
  XEvent press = Mouse(WM_LBUTTONDOWN, 5, 5);
  press.CompleteMouse();
  tracker->Begin(press);
  EXPECT_EQ(tracker->IsPressed(), 0);
  EXPECT_EQ(loose.face, SpritePane::kUp);
  EXPECT_EQ(tracker->End(press), 1);
  delete tracker;
  EXPECT_EQ(GetCurrentTracker(), nullptr);
}

}  // namespace
