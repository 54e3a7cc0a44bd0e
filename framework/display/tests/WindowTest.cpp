// The framework window: key translation and dispatch, capture, and the end of a drag whose
// release never comes.
#include "FrameFixture.h"

namespace {

using Log = std::vector<std::string>;

// One row of the table: a key and its modifier states, with the expected character, where 0 means
// the key makes none.
struct KeyCase {
  int vk;
  bool shift;
  bool caps;
  int character;
};

TEST(KeyToCharacterTest, LettersFollowShiftAndCapsLockAndOtherKeysTheUsLayout) {
  // Caps Lock inverts Shift for letters only: with both on, 'A' gives 'a', while '1' under Caps
  // Lock stays '1'.
  const KeyCase cases[] = {
      {'A', false, false, 'a'}, {'A', true, false, 'A'}, {'A', false, true, 'A'},
      {'A', true, true, 'a'},   {'1', false, false, '1'}, {'1', true, false, '!'},
      {'1', false, true, '1'},  {VK_SPACE, true, false, ' '}, {VK_RETURN, false, false, 0},
      {VK_ESCAPE, false, false, 0}, {VK_LEFT, false, false, 0}, {VK_BACK, false, false, 0},
      {VK_NUMPAD7, false, false, '7'}, {VK_ADD, false, false, '+'}, {VK_OEM_2, true, false, '?'},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeyToCharacter(c.vk, c.shift, c.caps), c.character)
        << "vk " << c.vk << " shift " << c.shift << " caps " << c.caps;
  }
}

// Accepts being the current target and logs key presses. Its return value of 1 is what
// HandleKeyDown hands back to the caller.
class KeyTarget : public XCmdTarget {
 public:
  int CanBecomeTarget() override { return 1; }
  int OnKeyDown(XEvent& e) override {
    // A key event carries the character in where.x and the virtual key in where.y.
    keys.push_back(std::to_string(e.where.x) + "/" + std::to_string(e.where.y) + " repeat " +
                   std::to_string(e.flag));
    return 1;
  }
  std::vector<std::string> keys;
};

class WindowTest : public FrameTest {};

TEST_F(WindowTest, KeysGoToTheCurrentTargetWithCharacterAndVirtualKey) {
  MSG m;
  m.message = WM_KEYDOWN;
  m.wParam = VK_RETURN;
  m.lParam = 1;
  XEvent enter(m, 1);
  EXPECT_EQ(window->HandleKeyDown(enter), 0);  // no current target: nothing happens

  KeyTarget target;
  ASSERT_EQ(SetCommandTarget(&target), 1);
  EXPECT_EQ(window->HandleKeyDown(enter), 1);
  // A key made by the view: the character derived from the key.
  EXPECT_TRUE(window->HandleViewMessage(WM_KEYDOWN, 'Q', 0));
  // Return makes no character, hence 0 beside key 13. 'Q' is key 81 and, without Shift or Caps
  // Lock, becomes 'q', 113.
  EXPECT_EQ(target.keys, (Log{"0/13 repeat 1", "113/81 repeat 0"}));
  // The target is a local, so it is deregistered before it goes out of scope.
  SetCommandTarget(nullptr);
}

TEST_F(WindowTest, PaintDrawsThePanesForTheUpdateRectangle) {
  XTopPane& root = MakeTop();
  new LogPane("pane", &root, XRect(100, 100, 200, 200));
  FrameLog().clear();
  XRect all(0, 0, 640, 480);
  view.Invalidate(nullptr);
  view.Update();  // the plain view validates; the window draws only when asked
  HDC dc = window->GetDC();
  ASSERT_NE(dc, nullptr);
  const XRect r(150, 150, 160, 160);
  window->Paint(dc, &r);
  window->ReleaseDC(dc);
  // The pane gets the update rectangle in its own coordinates: 150 - 100 = 50 and 160 - 100 = 60.
  EXPECT_EQ(FrameLog(), (Log{"pane draw 50,50,60,60 @100,100"}));
  (void)all;
}

// Builds a second view and window linked both ways, so that messages sent to the view reach the
// panes. A press on the left pane, x 0 to 100, starts a tracker; one on the right pane, x 200 to
// 300, does not.
class DragTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(linked.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE));
    linkedWindow = std::make_unique<XWindow>(&linked);
    linked.window = linkedWindow.get();
    root = std::make_unique<XTopPane>(XTopPane::kKind, linkedWindow.get(), XRect(0, 0, 640, 480));
    dragged = new LogPane("dragged", root.get(), XRect(0, 0, 100, 100), 1);
    dragged->startsTracker = true;
    other = new LogPane("other", root.get(), XRect(200, 0, 300, 100), 1);
    FrameLog().clear();
  }
  // Takes things down from the inside out: the tracker, the panes, then the window they were built
  // on. The view's pointer is cleared before that window is deleted, so messages sent while the
  // view is destroyed find no stale window.
  void TearDown() override {
    DeleteCurrentTracker();
    root.reset();
    linked.window = nullptr;
    linkedWindow.reset();
    if (linked.IsCreated()) linked.Destroy();
    FrameTest::TearDown();
  }
  void Press(LONG x, LONG y) { linked.Send(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y)); }

  LinkedView linked;
  std::unique_ptr<XWindow> linkedWindow;
  std::unique_ptr<XTopPane> root;
  LogPane* dragged = nullptr;
  LogPane* other = nullptr;
};

TEST_F(DragTest, APressCapturesAndItsReleaseEndsTheDragAndFreesTheMouse) {
  Press(10, 10);
  EXPECT_EQ(GetCapture(), &linked);
  ASSERT_NE(GetCurrentTracker(), nullptr);
  // The release lies over the other pane, yet it goes to the pane that began the drag.
  linked.Send(WM_LBUTTONUP, 0, MAKELPARAM(250, 50));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(FrameLog(), (Log{"dragged down 10,10", "dragged track begin 10,10", "dragged track end 250,50"}));
}

TEST_F(DragTest, LosingTheCaptureMidDragEndsTheDragSoTheNextPressStartsAfresh) {
  Press(10, 10);
  ASSERT_NE(GetCurrentTracker(), nullptr);
  platform::Window thief;
  ASSERT_TRUE(thief.Create(nullptr, RECT{0, 0, 10, 10}, WS_VISIBLE));
  SetCapture(&thief);  // the view is told WM_CAPTURECHANGED
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  ASSERT_EQ(FrameLog().size(), 3u);
  // No release supplied a position, so only the start of the entry is compared.
  EXPECT_EQ(FrameLog()[2].rfind("dragged track end", 0), 0u);
  ReleaseCapture();
  thief.Destroy();

  // The release that comes later without capture is dropped; the next press is a new gesture.
  FrameLog().clear();
  linked.Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_TRUE(FrameLog().empty());
  // The press goes to the pane under it, in that pane's coordinates: 250 - 200 = 50.
  Press(250, 50);
  EXPECT_EQ(FrameLog(), (Log{"other down 50,50"}));
}

TEST_F(DragTest, AReleaseWithoutCaptureStillEndsADragUnderWay) {
  Press(10, 10);
  ASSERT_NE(GetCurrentTracker(), nullptr);
  linked.window = nullptr;  // the view loses the capture without telling the window
  ReleaseCapture();
  linked.window = linkedWindow.get();
  // Unlike a stray release with no drag under way, which is dropped, this one finds a live tracker
  // and must end it.
  linked.Send(WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(FrameLog().back(), "dragged track end 20,30");
}

TEST_F(DragTest, LosingTheFocusMidDragEndsTheDrag) {
  Press(10, 10);
  ASSERT_NE(GetCurrentTracker(), nullptr);
  // Losing the focus must give up the capture as well as the tracker.
  linked.Send(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragTest, ClickPendingSeesAQueuedPressWithoutTakingIt) {
  EXPECT_FALSE(XWindow::IsClickPending());
  // Posting leaves the press in the queue, whereas Send would deliver it at once.
  PostMessage(&linked, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
  EXPECT_TRUE(XWindow::IsClickPending());
  // The second call shows that the first one left the message queued.
  EXPECT_TRUE(XWindow::IsClickPending());
}

}  // namespace
