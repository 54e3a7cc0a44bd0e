// The sprite trackers on real sprite animations of an animation layer in a layer pane on the
// headless screen: a drag inside bounds that gives the z place back, a push button whose down
// face is on the screen for 66 ms, a check box the pane toggles on the release.
#include "FrameFixture.h"

#include "framework/display/XAnimationButtonTracker.h"
#include "framework/display/XAnimationCheckboxTracker.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XAnimationTracker.h"
#include "framework/display/XBackgroundLayer.h"
#include "framework/display/XLayerPane.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/display/tests/SpriteFixture.h"
#include "framework/graphics/XCursorSaver.h"
#include "platform/base/Clock.h"
#include "platform/windows/Cursor.h"

#include <string>

namespace {

enum class Kind { kDrag, kCheckbox, kButton };

constexpr LONG kUp = 100;    // 20 x 20 of index 50
constexpr LONG kDown = 101;  // 24 x 24 of index 60, larger than the up face
constexpr LONG kPlain = 102; // 20 x 20 of index 70
constexpr BYTE kUpIndex = 50;
constexpr BYTE kDownIndex = 60;
constexpr BYTE kPlainIndex = 70;
// Their colours on the screen: display colours, so the screen shows them exactly.
constexpr platform::Rgb kRed{255, 0, 0};
constexpr platform::Rgb kGreen{0, 255, 0};
constexpr platform::Rgb kBlue{0, 0, 255};
constexpr platform::Rgb kBlack{0, 0, 0};

// A sprite that starts its tracker from its own press, as widgets do.
class TrackedSprite : public XSpriteAnimation {
 public:
  TrackedSprite(XAnimationLayer* layer, std::string n, LONG id, XPoint at, LONG z, Kind k)
      : name(std::move(n)), kind(k) {
    SetZ(z);  // before joining, so it is the front-most of its z group
    AttachToLayer(layer, 1);
    ChangeSpriteAt(id, at.x, at.y);
  }
  int OnMouseDown(const XEvent& e) override {
    switch (kind) {
      case Kind::kDrag: {
        auto* t = new XAnimationTracker(this, e, hidesCursor);
        if (!bounds.IsEmpty()) t->SetBounds(bounds);
        break;
      }
      case Kind::kCheckbox:
        new XAnimationCheckboxTracker(this, kUp, kDown);
        break;
      case Kind::kButton:
        new XAnimationButtonTracker(this, kUp, kDown);
        break;
    }
    return 1;
  }
  std::string name;
  Kind kind;
  XRect bounds;
  bool hidesCursor = false;
};

// The layer pane: a release over the check box toggles it; any release shows its state's face.
class TogglePane : public XLayerPane {
 public:
  using XLayerPane::XLayerPane;
  void TrackEnd(XTracker*, const XEvent& e) override {
    ++ends;
    if (checkbox == nullptr) return;
    if (checkbox->IsFrontMostAt(e.where)) checked = !checked;
    checkbox->ChangeSprite(checked ? kDown : kUp);
  }
  TrackedSprite* checkbox = nullptr;
  bool checked = false;
  int ends = 0;
};

// The pane lies at (10, 20) of the screen; points are given in the pane's coordinates.
class SpriteTrackerTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    pictures.SetColour(kUpIndex, 255, 0, 0);
    pictures.SetColour(kDownIndex, 0, 255, 0);
    pictures.SetColour(kPlainIndex, 0, 0, 255);
    pictures.AddSolid(kUp, 20, 20, kUpIndex);
    pictures.AddSolid(kDown, 24, 24, kDownIndex);
    pictures.AddSolid(kPlain, 20, 20, kPlainIndex);
    ASSERT_TRUE(linked.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE));
    screen = std::make_unique<XWindow>(&linked);
    linked.window = screen.get();
    root = std::make_unique<XTopPane>(XTopPane::kKind, screen.get(), XRect(0, 0, 640, 480));
    pane = new TogglePane(root.get(), XRect(10, 20, 410, 320));
    layer = new XAnimationLayer(*pane, false, new XBackgroundLayer(nullptr, nullptr), nullptr);
    pane->SetLayers(layer);
  }
  void TearDown() override {
    DeleteCurrentTracker();
    root.reset();
    linked.window = nullptr;
    screen.reset();
    if (linked.IsCreated()) linked.Destroy();
    FrameTest::TearDown();
  }
  TrackedSprite* Add(const char* name, LONG id, XPoint at, LONG z, Kind kind = Kind::kDrag) {
    return new TrackedSprite(layer, name, id, at, z, kind);
  }
  std::string Order() const {
    std::string names;
    for (LONG i = 0; i < layer->GetAnimationCount(); ++i)
      names += static_cast<TrackedSprite*>(layer->GetAnimationAt(i))->name;
    return names;
  }
  void Press(LONG x, LONG y) {
    XEvent e = Mouse(WM_LBUTTONDOWN, x + 10, y + 20);
    screen->DispatchMouseDown(e);
  }
  void MoveTo(LONG x, LONG y) {
    XEvent e = Mouse(WM_MOUSEMOVE, x + 10, y + 20);
    screen->DispatchMouseMove(e);
  }
  void Release(LONG x, LONG y) {
    XEvent e = Mouse(WM_LBUTTONUP, x + 10, y + 20);
    screen->DispatchMouseUp(e);
  }
  // The screen's colour at a point of the pane.
  platform::Rgb Screen(LONG x, LONG y) const { return backend->PixelRgb(x + 10, y + 20); }
  void Show() {
    pane->TickLayers();
    linked.Update();
  }

  SpritePictures pictures;
  LinkedView linked;
  std::unique_ptr<XWindow> screen;
  std::unique_ptr<XTopPane> root;
  TogglePane* pane = nullptr;
  XAnimationLayer* layer = nullptr;
};

TEST_F(SpriteTrackerTest, ADragPinsTheSpriteInsideItsBoundsAndGivesItsZPlaceBack) {
  Add("a", kPlain, XPoint(0, 0), 1);
  TrackedSprite* b = Add("b", kUp, XPoint(100, 50), 2);
  Add("c", kPlain, XPoint(150, 50), 2);  // the same z as b, in front of it
  b->bounds = XRect(0, 0, 200, 100);
  ASSERT_EQ(Order(), "cba");
  Show();

  Press(105, 53);
  auto* tracker = dynamic_cast<XAnimationTracker*>(GetCurrentTracker());
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetPane(), pane);
  EXPECT_EQ(tracker->GetBounds(), XRect(0, 0, 180, 80));
  EXPECT_EQ(tracker->GetGrabOffset(), XPoint(5, 3));
  EXPECT_EQ(Order(), "bca");  // raised above everything
  EXPECT_EQ(b->GetZ(), XAnimationTracker::kDragZ);

  struct Step {
    XPoint pointer;
    XPoint position;
  };
  const Step steps[] = {
      {{160, 56}, {155, 53}},  // over c: b is drawn and hit in front of it
      {{-30, 56}, {0, 53}},    // pinned on x, y follows
      {{300, 500}, {180, 80}}, // pinned on both
      {{160, 56}, {155, 53}},
  };
  for (const Step& step : steps) {
    MoveTo(step.pointer.x, step.pointer.y);
    EXPECT_EQ(b->GetPosition(), step.position) << step.pointer.x << "," << step.pointer.y;
  }
  EXPECT_EQ(layer->FindAnimationAt(XPoint(160, 56)), b);
  Show();
  EXPECT_EQ(Screen(160, 56), kRed) << "the dragged sprite is in front on the screen";

  Release(160, 56);
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(b->GetZ(), 2);
  EXPECT_EQ(Order(), "cba") << "behind the same neighbour again";
  Show();
  EXPECT_EQ(Screen(160, 56), kBlue) << "c covers b again";
  EXPECT_EQ(Screen(101, 51), kBlack) << "the old place shows the background";
  EXPECT_EQ(pane->ends, 0) << "a drag tells the pane nothing";
}

TEST_F(SpriteTrackerTest, ANeighbourDeletedDuringTheDragIsNotAskedOnTheRelease) {
  Add("a", kPlain, XPoint(0, 0), 2);
  TrackedSprite* b = Add("b", kUp, XPoint(100, 50), 2);
  TrackedSprite* c = Add("c", kPlain, XPoint(150, 50), 2);
  ASSERT_EQ(Order(), "cba");
  Press(105, 55);
  ASSERT_EQ(Order(), "bca");
  delete c;  // the neighbour b was saved behind
  MoveTo(120, 60);
  Release(120, 60);
  EXPECT_EQ(b->GetZ(), 2);
  EXPECT_EQ(Order(), "ba") << "back at its z, at the front of the group";
}

TEST_F(SpriteTrackerTest, ASpriteDeletedDuringItsGestureIsLetGo) {
  for (Kind kind : {Kind::kDrag, Kind::kButton, Kind::kCheckbox}) {
    TrackedSprite* s = Add("s", kUp, XPoint(40, 40), 1, kind);
    Press(45, 45);
    XTracker* tracker = GetCurrentTracker();
    ASSERT_NE(tracker, nullptr);
    delete s;  // say, its owner went away
    if (auto* drag = dynamic_cast<XAnimationTracker*>(tracker)) {
      EXPECT_EQ(drag->GetSprite(), nullptr);
    }
    if (auto* press = dynamic_cast<XAnimationCheckboxTracker*>(tracker)) {
      EXPECT_EQ(press->GetSprite(), nullptr);
    }
    MoveTo(80, 80);
    MoveTo(45, 45);
    Release(45, 45);
    EXPECT_EQ(GetCurrentTracker(), nullptr);
    EXPECT_EQ(layer->GetAnimationCount(), 0);
  }
  EXPECT_EQ(pane->ends, 1) << "the check box's release still reaches the pane";
}

TEST_F(SpriteTrackerTest, APaneGoingAwayDuringADragGivesThePointerBack) {
  ForceShowCursor();
  TrackedSprite* s = Add("s", kUp, XPoint(40, 40), 1);
  s->hidesCursor = true;
  Press(45, 45);
  MoveTo(60, 60);
  ASSERT_EQ(CursorShowCount(), -1) << "hidden while dragged";
  delete pane;  // its tracker, layers and sprites with it
  pane = nullptr;
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(CursorShowCount(), 0) << "the pointer is back, shown once";
}

TEST_F(SpriteTrackerTest, AButtonShowsItsDownFaceOnTheScreenFor66MsAndTheUpFaceAfterTheRelease) {
  TrackedSprite* button = Add("b", kUp, XPoint(40, 40), 1, Kind::kButton);
  Show();
  ASSERT_EQ(Screen(45, 45), kRed);
  ASSERT_EQ(Screen(62, 62), kBlack);

  const DWORD before = timeGetTime();
  Press(45, 45);
  EXPECT_GE(timeGetTime() - before, DWORD(XAnimationCheckboxTracker::kPressedWaitMs));
  EXPECT_EQ(button->GetSpriteId(), kDown);
  // The pane was repainted before the wait: the larger down face is on the screen already.
  EXPECT_EQ(Screen(45, 45), kGreen);
  EXPECT_EQ(Screen(62, 62), kGreen);

  // (62, 62) lies on the down face but off the up face's outline: it counts as off.
  MoveTo(62, 62);
  EXPECT_EQ(button->GetSpriteId(), kUp);
  MoveTo(50, 50);
  EXPECT_EQ(button->GetSpriteId(), kDown);
  Release(50, 50);
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(button->GetSpriteId(), kUp);
  EXPECT_EQ(Screen(45, 45), kRed) << "the up face is on the screen at once";
  EXPECT_EQ(Screen(62, 62), kBlack);
  EXPECT_EQ(pane->ends, 0);
}

TEST_F(SpriteTrackerTest, ACheckBoxIsToggledByThePaneOnAReleaseOverIt) {
  pane->checkbox = Add("x", kUp, XPoint(40, 40), 1, Kind::kCheckbox);
  struct Case {
    XPoint release;
    bool checked;
  };
  // On it: checked; released off it: unchanged; on it again: unchecked.
  const Case cases[] = {{{45, 45}, true}, {{150, 150}, true}, {{50, 50}, false}};
  int ends = 0;
  for (const Case& c : cases) {
    Press(45, 45);
    EXPECT_EQ(pane->checkbox->GetSpriteId(), kDown);
    MoveTo(c.release.x, c.release.y);
    Release(c.release.x, c.release.y);
    EXPECT_EQ(pane->ends, ++ends) << "the pane hears every release";
    EXPECT_EQ(pane->checked, c.checked);
    EXPECT_EQ(pane->checkbox->GetSpriteId(), c.checked ? kDown : kUp);
    Show();
    EXPECT_EQ(Screen(45, 45), c.checked ? kGreen : kRed);
  }
}

}  // namespace
