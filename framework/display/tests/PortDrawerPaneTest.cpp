// Port drawers made for panes: the pane's window's context, with the origin at the pane.
#include "FrameFixture.h"
#include "framework/services/tests/ShellDouble.h"
#include "framework/graphics/XPortDrawer.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/WindowDC.h"

namespace {

// Hangs two nested panes in the window and clears the screen, so a test can read screen bytes to
// see where a drawer painted. The inner pane's origin adds up through its parent: 100+20 across
// and 100+10 down give 120,110.
class PortDrawerPaneTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SetShellServices(&shell);
    XTopPane& root = MakeTop();
    outer = new LogPane("outer", &root, XRect(100, 100, 300, 300));
    inner = new LogPane("inner", outer, XRect(20, 10, 80, 60));
    platform::TheScreen().Pixels().Fill(0);
  }
  // The base teardown runs while the shell is still installed. The shell is a member of the
  // fixture, so its pointer has to be withdrawn before the fixture goes.
  void TearDown() override {
    FrameTest::TearDown();
    SetShellServices(nullptr);
  }
  static BYTE ScreenAt(int x, int y) { return platform::TheScreen().Pixels().Row(y)[x]; }

  ShellDouble shell;
  LogPane* outer = nullptr;
  LogPane* inner = nullptr;
};

constexpr XRGB kWhite{255, 255, 255};

}  // namespace

TEST_F(PortDrawerPaneTest, APanesDrawerDrawsInItsWindowAtThePane) {
  {
    XPortDrawer drawer(inner);
    ASSERT_NE(drawer.GetDC(), nullptr);
    EXPECT_EQ(shell.selectPaletteCalls, 1) << "the window's context, with the application palette";
    EXPECT_EQ(drawer.GetOrigin(), XPoint(120, 110));
    EXPECT_EQ(drawer.GetSize(), XSize(640, 480));
    // The 2 by 2 fill at the pane's origin covers columns 120 and 121 and rows 110 and 111, so 119
    // and 122 keep the 0 from SetUp.
    drawer.FillRect(XRect(0, 0, 2, 2), kWhite, kDrawCopy);
    drawer.SetOriginToPane(*outer);
    EXPECT_EQ(drawer.GetOrigin(), XPoint(100, 100));
  }  // the context goes back to the window (a context kept would leak)
  EXPECT_EQ(ScreenAt(120, 110), 255);
  EXPECT_EQ(ScreenAt(121, 111), 255);
  EXPECT_EQ(ScreenAt(122, 110), 0);
  EXPECT_EQ(ScreenAt(119, 110), 0);
}

TEST_F(PortDrawerPaneTest, AGivenContextTakesThePanesOriginAndAWindowsKeepsItsOwn) {
  HDC dc = window->GetDC();
  ASSERT_NE(dc, nullptr);
  {
    // The origin is set on the context itself and outlasts this drawer, which is why the next one,
    // given no pane, still finds 120,110.
    XPortDrawer drawer(dc, inner);
    EXPECT_EQ(drawer.GetOrigin(), XPoint(120, 110));
  }
  {
    XPortDrawer drawer(dc, static_cast<XBasicPane*>(nullptr));
    EXPECT_EQ(drawer.GetOrigin(), XPoint(120, 110)) << "no pane: the origin stays";
  }
  window->ReleaseDC(dc);
  XPortDrawer onWindow(window.get());
  ASSERT_NE(onWindow.GetDC(), nullptr);
  EXPECT_EQ(onWindow.GetOrigin(), XPoint(0, 0));
  EXPECT_EQ(onWindow.GetSize(), XSize(640, 480));
}

TEST_F(PortDrawerPaneTest, APaneOutsideAnyWindowGetsADrawerThatDrawsNothing) {
  LogPane orphan("orphan", nullptr, XRect(0, 0, 50, 50));
  XPortDrawer drawer(&orphan);
  EXPECT_EQ(drawer.GetDC(), nullptr);
  drawer.FillRect(XRect(0, 0, 10, 10), kWhite, kDrawCopy);
  drawer.DrawLine(XPoint(0, 0), XPoint(9, 9), kWhite, kDrawCopy);
  EXPECT_EQ(ScreenAt(0, 0), 0);
}

TEST_F(PortDrawerPaneTest, AGivenContextMeasuresTheWindowItDrawsOn) {
  platform::Window small;
  // Right and bottom are exclusive: 210-10 by 110-10 gives a window of 200 by 100, smaller than
  // the screen, so the two sizes can't be confused.
  ASSERT_TRUE(small.Create(nullptr, RECT{10, 10, 210, 110}, WS_VISIBLE));
  HDC dc = GetDC(&small);
  EXPECT_EQ(WindowFromDC(dc), &small);
  EXPECT_EQ(XPortDrawer(dc).GetSize(), XSize(200, 100));
  ReleaseDC(&small, dc);
  HDC screen = CreateScreenDC();
  EXPECT_EQ(WindowFromDC(screen), nullptr);
  EXPECT_EQ(XPortDrawer(screen).GetSize(), XSize(640, 480)) << "no window: the device's size";
  DeleteDC(screen);
  small.Destroy();
}
