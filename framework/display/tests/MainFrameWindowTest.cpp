// The main frame's framework window: made once, and fed the frame's own input messages, with
// key characters derived from the key state of the message being handled.
#include "FrameFixture.h"

#include "framework/display/XMainFrame.h"
#include "platform/windows/Cursor.h"

namespace {

class KeyLog : public XCmdTarget {
 public:
  int CanBecomeTarget() override { return 1; }
  int OnKeyDown(XEvent& e) override {
    characters.push_back(e.where.x);
    return 1;
  }
  std::vector<LONG> characters;
};

class MainFrameWindowTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix"));
    platform::Input::SetMainWindow(&frame);
  }
  void TearDown() override {
    root.reset();
    if (frame.IsCreated()) frame.Destroy();
    FrameTest::TearDown();
  }
  void Key(int vk, bool down) {
    platform::BackendEvent e;
    e.type = down ? platform::BackendEvent::Type::KeyDown : platform::BackendEvent::Type::KeyUp;
    e.vk = vk;
    platform::Input::HandleEvent(e);
  }
  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_LBUTTONDOWN ||
          msg.message == WM_LBUTTONUP || msg.message == WM_MOUSEMOVE || msg.message == WM_PAINT) {
        DispatchMessage(&msg);
      }
    }
  }

  XMainFrame frame;
  std::unique_ptr<XTopPane> root;
};

TEST_F(MainFrameWindowTest, TheFrameHasOneWindowThatTakesItsMouseMessages) {
  XWindow* w = frame.GetFrameworkWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(frame.GetFrameworkWindow(), w);
  EXPECT_EQ(w->GetView(), &frame);
  root = std::make_unique<XTopPane>(XTopPane::kKind, w, XRect(0, 0, 640, 480));
  new LogPane("pane", root.get(), XRect(10, 10, 110, 110), 1);
  FrameLog().clear();
  frame.Send(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 30));
  frame.Send(WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
  EXPECT_EQ(FrameLog(), (std::vector<std::string>{"pane down 10,20", "pane up 10,20"}));
}

TEST_F(MainFrameWindowTest, KeysTranslateWithShiftAndCapsLockAsHeldWhenTheKeyCame) {
  XWindow* w = frame.GetFrameworkWindow();
  root = std::make_unique<XTopPane>(XTopPane::kKind, w, XRect(0, 0, 640, 480));
  KeyLog keys;
  ASSERT_EQ(SetCommandTarget(&keys), 1);
  platform::WindowSystem::SetFocus(&frame);
  Key('A', true);
  Key('A', false);
  Key(VK_SHIFT, true);
  Key('A', true);
  Key('A', false);
  Key('2', true);
  Key('2', false);
  Key(VK_SHIFT, false);
  Key(VK_CAPITAL, true);  // Caps Lock on
  Key(VK_CAPITAL, false);
  Key('B', true);
  Key('B', false);
  Key(VK_SHIFT, true);
  Key('B', true);  // Shift and Caps Lock agree: lower case
  Key('B', false);
  Key(VK_SHIFT, false);
  Key(VK_RETURN, true);
  Pump();
  // Shift, Caps Lock and Enter give no character of their own.
  EXPECT_EQ(keys.characters, (std::vector<LONG>{'a', 0, 'A', '@', 0, 'B', 0, 'b', 0}));
  SetCommandTarget(nullptr);
}

// The modifiers held when an event is made travel with it, in both copies, for keys and for
// the mouse.
class ModifierLog : public XCmdTarget {
 public:
  int CanBecomeTarget() override { return 1; }
  int OnKeyDown(XEvent& e) override {
    if (e.where.y == 'A') seen.push_back({e.shift, e.ctrl, e.alt, e.shift2, e.ctrl2, e.alt2});
    return 1;
  }
  std::vector<std::vector<int>> seen;
};

TEST_F(MainFrameWindowTest, EventsCarryTheShiftCtrlAndAltHeldWhenTheyCame) {
  XWindow* w = frame.GetFrameworkWindow();
  root = std::make_unique<XTopPane>(XTopPane::kKind, w, XRect(0, 0, 640, 480));
  ModifierLog keys;
  ASSERT_EQ(SetCommandTarget(&keys), 1);
  platform::WindowSystem::SetFocus(&frame);
  Key('A', true);
  Pump();
  Key('A', false);
  for (int vk : {VK_SHIFT, VK_CONTROL}) {  // with Alt a key is a system key: the mouse below
    Key(vk, true);
    Key('A', true);
    Pump();  // handled while the modifier is held
    Key('A', false);
    Key(vk, false);
    Pump();
  }
  EXPECT_EQ(keys.seen, (std::vector<std::vector<int>>{
                           {0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 1, 0}}));
  SetCommandTarget(nullptr);

  Key(VK_SHIFT, true);
  Key(VK_MENU, true);
  Pump();
  MSG m{};
  m.message = WM_LBUTTONDOWN;
  m.lParam = MAKELPARAM(3, 4);
  XEvent mouse(m, 1);
  mouse.CompleteMouse();
  EXPECT_EQ((std::vector<int>{mouse.shift, mouse.ctrl, mouse.alt, mouse.shift2, mouse.ctrl2, mouse.alt2}),
            (std::vector<int>{1, 0, 1, 1, 0, 1}));
  Key(VK_SHIFT, false);
  Key(VK_MENU, false);
}

// Entering the top pane sets the arrow, whatever pointer an inner pane had set.
TEST_F(MainFrameWindowTest, TheTopPaneSetsTheArrowWhenThePointerEntersIt) {
  root = std::make_unique<XTopPane>(XTopPane::kKind, frame.GetFrameworkWindow(), XRect(0, 0, 640, 480));
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ASSERT_NE(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(root->OnMouseEnter(), 1);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace
