// The pane tree: ownership and damage, drawing order, hit tests and mouse bubbling.
#include "FrameFixture.h"

namespace {

using Log = std::vector<std::string>;

// Records every invalidation that reaches it with its below flag.
class DamageTop : public XTopPane {
 public:
  using XTopPane::XTopPane;
  void OnInvalidate(const XRect& r, int below) override {
    damage.push_back(RectText(r) + (below ? " below" : " own"));
  }
  std::vector<std::string> damage;
};

class PaneTest : public FrameTest {};

TEST_F(PaneTest, PanesAreDamagedWhenMadeAndWhatLayUnderThemWhenDeleted) {
  DamageTop root(XTopPane::kKind, window.get(), XRect(0, 0, 640, 480));
  auto* outer = new LogPane("outer", &root, XRect(100, 50, 300, 250));
  auto* inner = new LogPane("inner", outer, XRect(10, 20, 60, 80));
  EXPECT_EQ(root.damage, (Log{"100,50,300,250 own", "110,70,160,130 own"}));
  ASSERT_EQ(window->invalid.size(), 2u);
  EXPECT_EQ(window->invalid[1], XRect(110, 70, 160, 130));
  EXPECT_EQ(window->GetRootPane(), &root);
  EXPECT_EQ(outer->GetChildCount(), 1);
  EXPECT_EQ(inner->GetWindowOrigin(), XPoint(110, 70));

  root.damage.clear();
  delete outer;  // the subtree goes from the front child back, each damaging its area
  EXPECT_EQ(FrameLog(), (Log{"outer deleted", "inner deleted"}));
  EXPECT_EQ(root.damage, (Log{"110,70,160,130 below", "100,50,300,250 below"}));
  EXPECT_EQ(root.GetChildCount(), 0);
}

TEST_F(PaneTest, DamageIsCutToEachPaneAndDroppedUnderAHiddenAncestor) {
  DamageTop root(XTopPane::kKind, window.get(), XRect(0, 0, 640, 480));
  auto* outer = new LogPane("outer", &root, XRect(100, 50, 300, 250));
  auto* inner = new LogPane("inner", outer, XRect(10, 20, 60, 80));
  root.damage.clear();
  inner->Invalidate(XRect(-5, -5, 20, 20), 1);
  EXPECT_EQ(root.damage, (Log{"110,70,130,90 below"}));

  root.damage.clear();
  outer->SetVisible(false);  // hiding damages what lay under the pane
  EXPECT_EQ(root.damage, (Log{"100,50,300,250 below"}));
  root.damage.clear();
  inner->Invalidate(XRect(0, 0, 10, 10), 0);
  EXPECT_TRUE(root.damage.empty());
  EXPECT_TRUE(inner->IsVisible());
  EXPECT_FALSE(inner->IsShown());
  EXPECT_EQ(root.FindPane(XPoint(120, 80), nullptr), &root);

  outer->SetVisible(true);
  EXPECT_EQ(root.damage, (Log{"100,50,300,250 own"}));
}

TEST_F(PaneTest, ChildrenDrawBackToFrontAndTheFrontOneIsHitFirst) {
  XTopPane& root = MakeTop();
  new LogPane("back", &root, XRect(0, 0, 100, 100));
  auto* front = new LogPane("front", &root, XRect(50, 50, 150, 150));
  auto* child = new LogPane("child", front, XRect(10, 10, 20, 20));
  FrameLog().clear();

  XPixelMap map(XSize(640, 480));
  XPixelMapDrawer drawer(map);
  root.Draw(drawer, nullptr);
  EXPECT_EQ(FrameLog(), (Log{"back draw all @0,0", "front draw all @50,50", "child draw all @60,60"}));
  EXPECT_EQ(drawer.GetOrigin(), XPoint(0, 0));

  // A rectangle that only touches the front pane's left edge still makes it draw, moved
  // into each pane's coordinates.
  FrameLog().clear();
  const XRect r(40, 0, 50, 60);
  root.Draw(drawer, &r);
  EXPECT_EQ(FrameLog(), (Log{"back draw 40,0,50,60 @0,0", "front draw -10,-50,0,10 @50,50"}));

  // Hit tests: left and top inclusive, right and bottom exclusive; front first.
  EXPECT_EQ(root.FindPane(XPoint(55, 55), nullptr), front);
  EXPECT_EQ(root.FindPane(XPoint(49, 49), nullptr), root.GetChild(0));
  EXPECT_EQ(root.FindPane(XPoint(65, 65), nullptr), child);
  EXPECT_EQ(root.FindPane(XPoint(70, 70), nullptr), front);  // the child's right edge is outside
  EXPECT_EQ(root.FindPane(XPoint(150, 150), nullptr), &root);
  EXPECT_EQ(root.FindPane(XPoint(640, 10), nullptr), nullptr);
  EXPECT_EQ(root.FindByKind(XTopPane::kKind), &root);
  EXPECT_EQ(root.FindByKind(MakeKind('L', 'o', 'g', 'P')), front);  // the last child first
  EXPECT_EQ(root.FindByKind(MakeKind('n', 'o', 'n', 'e')), nullptr);
}

TEST_F(PaneTest, PanesThatRefuseClicksAreTransparentToTheClickSearch) {
  XTopPane& root = MakeTop();
  auto* back = new LogPane("back", &root, XRect(0, 0, 100, 100));
  auto* glass = new LogPane("glass", &root, XRect(0, 0, 100, 100));
  glass->acceptsClicks = false;
  XEvent e = Mouse(WM_LBUTTONDOWN, 10, 10);
  e.CompleteMouse();
  EXPECT_EQ(root.FindClickTarget(e), back);
  EXPECT_EQ(root.FindPane(e.where, nullptr), glass);
}

TEST_F(PaneTest, AnUnhandledPressRisesToTheParentInItsCoordinates) {
  XTopPane& root = MakeTop();
  auto* parent = new LogPane("parent", &root, XRect(100, 100, 300, 300), 1);
  new LogPane("child", parent, XRect(20, 30, 80, 90), 0);
  FrameLog().clear();
  XEvent press = Mouse(WM_LBUTTONDOWN, 125, 140);
  EXPECT_EQ(window->DispatchMouseDown(press), 1);
  EXPECT_EQ(FrameLog(), (Log{"child down 5,10", "parent down 25,40"}));
  EXPECT_EQ(press.flag, 1);

  // A double-click press carries clickCount 2 and flag 0.
  XEvent twice = Mouse(WM_LBUTTONDBLCLK, 125, 140, 2);
  window->DispatchMouseDown(twice);
  EXPECT_EQ(twice.flag, 0);
  EXPECT_EQ(twice.clickCount, 2);

  // A press outside every pane that takes clicks is dropped.
  FrameLog().clear();
  XEvent outside = Mouse(WM_LBUTTONDOWN, 700, 10);
  EXPECT_EQ(window->DispatchMouseDown(outside), 0);
  EXPECT_TRUE(FrameLog().empty());
}

TEST_F(PaneTest, ATrackerGetsThePressEveryMoveAndTheReleaseWhereverThePointerGoes) {
  XTopPane& root = MakeTop();
  auto* parent = new LogPane("parent", &root, XRect(100, 100, 300, 300), 1);
  auto* dragged = new LogPane("dragged", parent, XRect(20, 30, 80, 90), 0);
  new LogPane("other", &root, XRect(400, 0, 500, 100), 1);
  dragged->startsTracker = true;
  FrameLog().clear();

  XEvent press = Mouse(WM_LBUTTONDOWN, 125, 140);
  window->DispatchMouseDown(press);
  // The handler answered 0: Begin came once with the same event, and the press still rose.
  EXPECT_EQ(FrameLog(), (Log{"dragged down 5,10", "dragged track begin 5,10", "parent down 25,40"}));
  ASSERT_NE(GetCurrentTracker(), nullptr);
  EXPECT_TRUE(dragged->HasTracker());

  FrameLog().clear();
  XEvent over = Mouse(WM_MOUSEMOVE, 450, 50);  // over another pane
  window->DispatchMouseMove(over);
  XEvent same = Mouse(WM_MOUSEMOVE, 450, 50);  // not reported again
  window->DispatchMouseMove(same);
  XEvent outside = Mouse(WM_MOUSEMOVE, -40, 900);  // outside the window
  window->DispatchMouseMove(outside);
  XEvent release = Mouse(WM_LBUTTONUP, -40, 900);
  EXPECT_EQ(window->DispatchMouseUp(release), 1);
  EXPECT_EQ(FrameLog(), (Log{"dragged track move 330,-80", "dragged track move -160,770",
                             "dragged track end -160,770"}));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(XWindow::GetHoverPane(), nullptr);  // the hover pane stood still during the drag
}

TEST_F(PaneTest, DeletingThePaneOfARunningTrackerEndsTheGesture) {
  XTopPane& root = MakeTop();
  auto* dragged = new LogPane("dragged", &root, XRect(0, 0, 100, 100), 1);
  new LogPane("other", &root, XRect(200, 0, 300, 100), 1);
  dragged->startsTracker = true;
  XEvent press = Mouse(WM_LBUTTONDOWN, 10, 10);
  window->DispatchMouseDown(press);
  ASSERT_NE(GetCurrentTracker(), nullptr);
  delete dragged;
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  FrameLog().clear();
  XEvent release = Mouse(WM_LBUTTONUP, 250, 50);
  window->DispatchMouseUp(release);
  EXPECT_EQ(FrameLog(), (Log{"other up 50,50"}));
}

TEST_F(PaneTest, MovingIntoASiblingLeavesTheFirstThenEntersTheSecond) {
  XTopPane& root = MakeTop();
  auto* a = new LogPane("a", &root, XRect(0, 0, 100, 100), 1);
  auto* b = new LogPane("b", &root, XRect(100, 0, 200, 100), 1);
  FrameLog().clear();
  XEvent m1 = Mouse(WM_MOUSEMOVE, 50, 50);
  window->DispatchMouseMove(m1);
  XEvent m2 = Mouse(WM_MOUSEMOVE, 150, 50);
  window->DispatchMouseMove(m2);
  EXPECT_EQ(FrameLog(), (Log{"a move 50,50", "a enter", "b move 50,50", "a leave", "b enter"}));
  EXPECT_EQ(XWindow::GetHoverPane(), b);

  // Deleting the hover pane clears it: no MouseLeave reaches a deleted pane.
  delete b;
  EXPECT_EQ(XWindow::GetHoverPane(), nullptr);
  FrameLog().clear();
  XEvent m3 = Mouse(WM_MOUSEMOVE, 50, 50);
  window->DispatchMouseMove(m3);
  EXPECT_EQ(FrameLog(), (Log{"a move 50,50", "a enter"}));
  (void)a;
}

TEST_F(PaneTest, AHoverPaneThatIgnoresEntryLetsItRiseToTheTopPane) {
  XTopPane& root = MakeTop();
  auto* a = new LogPane("a", &root, XRect(0, 0, 100, 100), 0);
  XWindow::SetHoverPane(a);
  EXPECT_EQ(FrameLog(), (Log{"a enter"}));
  XWindow::SetHoverPane(nullptr);
}

// The child array gives back its room as children go: after many are deleted it holds little
// more than the ones left, and those keep their order.
TEST_F(PaneTest, TheChildArrayShrinksAfterManyChildrenAreDeleted) {
  XTopPane root(XTopPane::kKind, window.get(), XRect(0, 0, 640, 480));
  std::vector<LogPane*> children;
  for (int i = 0; i < 400; ++i) children.push_back(new LogPane("c" + std::to_string(i), &root, XRect(0, 0, 1, 1)));
  const LONG full = root.Children().GetCapacity();
  ASSERT_GE(full, 400);
  for (int i = 399; i >= 10; --i) delete children[std::size_t(i)];
  EXPECT_EQ(root.GetChildCount(), 10);
  EXPECT_LE(root.Children().GetCapacity(), 10 + 3 * root.Children().GetGrowthStep());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(root.Children().GetAt(i), children[std::size_t(i)]) << i;
  FrameLog().clear();
}

}  // namespace
