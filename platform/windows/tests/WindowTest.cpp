/*
 * Checks windows by what they leave on the screen and by the messages they receive. The window
 * classes here fill their client area, background or frame with a palette index of their own, so
 * reading one pixel back tells which window drew there last. A test typically creates windows,
 * lets DispatchReady deliver the first paints, clears the records, makes one change and dispatches
 * again; what is then recorded belongs to that change. Besides painting and z order, the tests
 * cover child coordinates, destruction, focus and activation, mouse capture, walking the window
 * tree and the title of the display.
 */
#include "platform/gdi/Screen.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowDC.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::Input;
using platform::RectList;
using platform::testing::HeadlessTest;
using platform::testing::RecordingWindow;

// A window that paints its whole client area with one palette index whenever asked.
class SolidWindow : public RecordingWindow {
 public:
  // Tests pick an index other than 0, which is what a pixel no window has drawn reads as.
  explicit SolidWindow(BYTE index) : index_(index) {}
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PAINT) {
      // The base class does not get this message, so it is recorded here for Count and `seen` to
      // include it.
      seen.push_back(Seen{msg, wParam, lParam});
      PAINTSTRUCT ps;
      // BeginPaint takes over the update region and validates it. Without it the window would be
      // asked to paint again and again.
      HDC dc = BeginPaint(this, &ps);
      // This is the box around the update region in client coordinates, whereas the clip
      // rectangles below are in screen coordinates and follow the region's exact shape.
      painted.push_back(ps.rcPaint);
      // Fills the whole client area; the context's clip keeps it to what may be drawn.
      for (const RECT& r : dc->ClipRects())
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x) dc->Target()->Set(x, y, index_);
      dc->Touched();
      EndPaint(this, &ps);
      return 0;
    }
    return RecordingWindow::WindowProc(msg, wParam, lParam);
  }
  // One rectangle for each WM_PAINT, in order, so its size also tells how many paints a change
  // caused.
  std::vector<RECT> painted;

 private:
  BYTE index_;
};

class WindowTest : public HeadlessTest {
 protected:
  // Overwrites the screen without invalidating a window, so a pixel that later differs from v must
  // have been drawn since. Present follows because ScreenAt reads from the backend and not from
  // the pixels filled here.
  void TheScreenFill(BYTE v) {
    platform::TheScreen().Pixels().Fill(v);
    platform::TheScreen().Present();
  }
  BYTE ScreenAt(int x, int y) { return backend().PixelIndex(x, y); }
};

TEST_F(WindowTest, APaintAfterInvalidationRedrawsOnlyTheUpdateRegion) {
  SolidWindow w(3);
  ASSERT_TRUE(w.Create(nullptr, RECT{10, 10, 110, 110}, WS_POPUP | WS_VISIBLE));
  DispatchReady();
  ASSERT_EQ(w.painted.size(), 1u) << "a window shown paints once";
  EXPECT_EQ(w.painted[0], (RECT{0, 0, 100, 100}));
  EXPECT_EQ(ScreenAt(10, 10), 3);
  EXPECT_EQ(ScreenAt(109, 109), 3);
  // The right and bottom edges are exclusive: 109 is the last pixel of the window and 110 the
  // first outside it.
  EXPECT_EQ(ScreenAt(110, 110), 0);

  // Paint something else under the window's feet, then invalidate two pieces of it.
  TheScreenFill(7);
  RECT a{5, 5, 20, 20}, b{50, 60, 70, 65};
  InvalidateRect(&w, &a, FALSE);
  InvalidateRect(&w, &b, FALSE);
  MSG m;
  // Only looks, so that the paint is still there for DispatchReady.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(m.hwnd, &w);
  DispatchReady();
  ASSERT_EQ(w.painted.size(), 2u) << "two invalidations make one paint";
  // The box around both pieces: left and top come from a (5, 5), right and bottom from b (70, 65).
  EXPECT_EQ(w.painted[1], (RECT{5, 5, 70, 65}));
  // The fill of the whole client area reached only the update region.
  EXPECT_EQ(ScreenAt(15, 15), 3);
  // The window starts at (10, 10), so this is client point (60, 62), inside b.
  EXPECT_EQ(ScreenAt(10 + 60, 10 + 62), 3);
  // Client point (40, 40) lies inside the box in rcPaint but in neither piece. A fill clipped to
  // the box alone would have turned it to 3.
  EXPECT_EQ(ScreenAt(10 + 40, 10 + 40), 7) << "between the two pieces nothing was drawn";
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "painting validated";
}

TEST_F(WindowTest, ValidatedAreaIsNotPaintedAndPaintComesAfterPostsButBeforeTimers) {
  RecordingWindow w;
  ASSERT_TRUE(w.Create(nullptr, RECT{0, 0, 50, 50}, WS_POPUP | WS_VISIBLE));
  DispatchReady();
  // Drops the messages of creation and of the first paint.
  w.seen.clear();
  RECT r{0, 0, 10, 10};
  InvalidateRect(&w, &r, FALSE);
  ValidateRect(&w, &r);
  RECT u;
  // The same rectangle was invalidated and then validated, so no update region is left.
  EXPECT_FALSE(GetUpdateRect(&w, &u, FALSE));
  InvalidateRect(&w, nullptr, FALSE);
  SetTimer(&w, 1, 10, nullptr);
  // Lets the 10 ms timer fall due before anything is fetched, so that paint, timer and post are
  // all ready at once.
  Sleep(20);
  // Posted last yet expected first: the order comes from the kind of message and not from its age.
  PostMessage(&w, WM_USER, 0, 0);
  std::vector<UINT> order;
  MSG m;
  // Each message is dispatched before the next peek, because a paint request goes away only when
  // the window validates; a mere peek would find WM_PAINT again in place of WM_TIMER.
  while (order.size() < 3 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(WindowTest, AWindowInFrontIsNotPaintedOverAndHidingItRepaintsWhatItCovered) {
  SolidWindow back(4), front(5);
  ASSERT_TRUE(back.Create(nullptr, RECT{0, 0, 200, 200}, WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(front.Create(nullptr, RECT{50, 50, 100, 100}, WS_POPUP | WS_VISIBLE));
  DispatchReady();
  EXPECT_EQ(ScreenAt(60, 60), 5);
  // Makes all of the back window due for painting, including the part under the front one, so only
  // the clip can keep index 5 at (60, 60).
  InvalidateRect(&back, nullptr, FALSE);
  DispatchReady();
  EXPECT_EQ(ScreenAt(60, 60), 5) << "the back window's drawing is clipped by the front one";
  EXPECT_EQ(ScreenAt(10, 10), 4);
  back.painted.clear();
  ShowWindow(&front, SW_HIDE);
  DispatchReady();
  ASSERT_EQ(back.painted.size(), 1u);
  // Just the area the front window covered. The back window starts at (0, 0), so its client and
  // screen coordinates are the same.
  EXPECT_EQ(back.painted[0], (RECT{50, 50, 100, 100}));
  EXPECT_EQ(ScreenAt(60, 60), 4);
}

// A change of z order repaints what it uncovers, and only that: the window that comes up
// draws the parts the others covered of it, the windows a window goes down behind draw what it
// covered of them, and the screen then shows the new order.
TEST_F(WindowTest, AChangeOfZOrderRepaintsWhatItUncovers) {
  struct Probe {
    int x, y;
    BYTE index;
  };
  struct Case {
    const char* what;
    // The arguments come back to front, so c is the window on top before the change.
    std::function<void(SolidWindow& a, SolidWindow& b, SolidWindow& c)> change;
    // Raising A gives it one paint of (50, 50)-(200, 200), the part B and C hid. B and C only lose
    // visible area by that, so their lists are empty.
    std::vector<RECT> paintedA, paintedB, paintedC;  // client rectangles repainted
    std::vector<Probe> screen;
  };
  // Back to front A (index 4), B (5), C (6), each 200 by 200, 50 pixels apart.
  const Case cases[] = {
      {"the back window brought to the top",
       [](SolidWindow& a, SolidWindow&, SolidWindow&) { BringWindowToTop(&a); },
       {RECT{50, 50, 200, 200}}, {}, {},
       {{25, 25, 4}, {75, 75, 4}, {125, 125, 4}, {199, 199, 4}, {225, 75, 5}, {225, 225, 6}}},
      {"the front window sent to the bottom",
       [](SolidWindow&, SolidWindow&, SolidWindow& c) {
         // The SWP flags make the zero position and size ignored and leave activation alone. C
         // covered the screen from (100, 100), which is (50, 50) in B's client coordinates. A is
         // asked to paint (100, 100)-(200, 200) as well, although B still covers it there; the
         // clip keeps B's index 5 at (125, 125).
         SetWindowPos(&c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
       },
       {RECT{100, 100, 200, 200}}, {RECT{50, 50, 200, 200}}, {},
       {{25, 25, 4}, {75, 75, 5}, {125, 125, 5}, {225, 225, 5}, {275, 275, 6}, {150, 275, 6}}},
      {"the front window placed behind the middle one",
       [](SolidWindow&, SolidWindow& b, SolidWindow& c) {
         // Naming b as the window to insert after puts C directly behind it, which makes the order
         // A, C, B from back to front.
         SetWindowPos(&c, &b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
       },
       {RECT{100, 100, 200, 200}}, {RECT{50, 50, 200, 200}}, {},
       {{25, 25, 4}, {75, 75, 5}, {125, 125, 5}, {225, 225, 5}, {275, 275, 6}}},
      {"the front window brought to the top, where it is",
       [](SolidWindow&, SolidWindow&, SolidWindow& c) { BringWindowToTop(&c); },
       {}, {}, {},
       {{75, 75, 5}, {125, 125, 6}, {275, 275, 6}}},
  };
  for (const Case& c : cases) {
    // New windows for each case, so every change starts from the same order.
    SolidWindow a(4), b(5), front(6);
    ASSERT_TRUE(a.Create(nullptr, RECT{0, 0, 200, 200}, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(b.Create(nullptr, RECT{50, 50, 250, 250}, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(front.Create(nullptr, RECT{100, 100, 300, 300}, WS_POPUP | WS_VISIBLE));
    DispatchReady();
    // Forgets the paints of creation; the lists compared below hold only what the change caused.
    a.painted.clear();
    b.painted.clear();
    front.painted.clear();
    c.change(a, b, front);
    DispatchReady();
    EXPECT_EQ(a.painted, c.paintedA) << c.what;
    EXPECT_EQ(b.painted, c.paintedB) << c.what;
    EXPECT_EQ(front.painted, c.paintedC) << c.what;
    for (const Probe& p : c.screen) EXPECT_EQ(ScreenAt(p.x, p.y), p.index) << c.what << " at " << p.x << "," << p.y;
    // The windows go and the remaining messages are dispatched before the next case creates its
    // own.
    front.Destroy();
    b.Destroy();
    a.Destroy();
    DispatchReady();
  }
}

// Fills every pixel a context may draw on with one index, less `except` (screen coordinates).
void FillContext(HDC dc, BYTE index, const RECT& except = RECT{}) {
  // The default `except` is an empty rectangle that contains no point, so then nothing is left
  // out.
  for (const RECT& r : dc->ClipRects())
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (!platform::RectContains(except, POINT{x, y})) dc->Target()->Set(x, y, index);
  dc->Touched();
}

// A window whose background is all it has, as a dialog's face: drawn on WM_ERASEBKGND only.
class BackgroundWindow : public RecordingWindow {
 public:
  // The background gets drawn only if the uncovered area was invalidated with erasing. A paint
  // without it leaves the old pixels standing, which is how the test below notices a missing
  // erase.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_ERASEBKGND) {
      seen.push_back(Seen{msg, wParam, lParam});
      FillContext(reinterpret_cast<HDC>(wParam), 4);
      // A non-zero answer says the background is done; after 0 it would still count as not erased.
      return 1;
    }
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      // BeginPaint is what sends WM_ERASEBKGND when the update region is marked for erasing.
      // Nothing else is drawn between it and EndPaint.
      BeginPaint(this, &ps);
      EndPaint(this, &ps);
      return 0;
    }
    return RecordingWindow::WindowProc(msg, wParam, lParam);
  }
};

// A window with a caption and a border (index 6) around its client area (index 5).
class FramedWindow : public SolidWindow {
 public:
  FramedWindow() : SolidWindow(5) {}
  bool Make(const RECT& rect) {
    // Created hidden and shown only once the frame is set, so the first paint already uses the
    // smaller client area.
    if (!Create(nullptr, rect, WS_POPUP)) return false;
    // The widths of the left, top, right and bottom edges. A window at (100, 100)-(200, 200) keeps
    // (103, 120)-(197, 197) as its client area.
    SetFrame(RECT{3, 20, 3, 3});
    ShowWindow(this, SW_SHOW);
    return true;
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_NCPAINT) {
      HDC dc = GetWindowDC(this);
      // The window context covers the client area too, so that area is left out to keep the
      // frame's index off it.
      FillContext(dc, 6, ClientScreenRect());
      ReleaseDC(this, dc);
      return 0;
    }
    return SolidWindow::WindowProc(msg, wParam, lParam);
  }
};

// Whatever a window with a frame leaves (closed, hidden, moved away, put behind) is the
// background of the window under it again: erased, caption and border included.
TEST_F(WindowTest, WhatAFramedWindowUncoversIsErasedAndPaintedAgain) {
  struct Probe {
    int x, y;
    BYTE index;
  };
  struct Case {
    const char* what;
    std::function<void(FramedWindow& front)> change;
    // The points checked after the change. The shared list named uncovered has one each in the old
    // caption, left border, right border, bottom border and client area.
    std::vector<Probe> screen;
  };
  // The back window covers (0, 0)-(400, 400); the front one (100, 100)-(200, 200): caption
  // rows 100-119, border columns 100-102 and 197-199, client (103, 120)-(197, 197).
  const std::vector<Probe> uncovered = {{150, 105, 4}, {101, 150, 4}, {198, 150, 4}, {150, 198, 4}, {150, 150, 4}};
  // Puts the uncovered points in front of a case's own, for changes that leave the old place
  // entirely.
  auto with = [&](std::vector<Probe> more) {
    more.insert(more.begin(), uncovered.begin(), uncovered.end());
    return more;
  };
  // Moving down by 80 leaves rows 100-179 uncovered. The caption is then in rows 180-199, so (150,
  // 185) shows 6, and the client area begins at row 200, so (150, 250) shows 5.
  const Case cases[] = {
      {"hidden", [](FramedWindow& f) { ShowWindow(&f, SW_HIDE); }, uncovered},
      {"closed", [](FramedWindow& f) { DestroyWindow(&f); }, uncovered},
      {"moved away", [](FramedWindow& f) { MoveWindow(&f, 250, 250, 100, 100, TRUE); },
       with({{300, 255, 6}, {300, 300, 5}})},
      {"moved down by less than its height", [](FramedWindow& f) { MoveWindow(&f, 100, 180, 100, 100, TRUE); },
       {{150, 105, 4}, {101, 150, 4}, {150, 150, 4}, {150, 185, 6}, {150, 250, 5}}},
      {"put behind",
       [](FramedWindow& f) { SetWindowPos(&f, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
       uncovered},
  };
  for (const Case& c : cases) {
    BackgroundWindow back;
    FramedWindow front;
    ASSERT_TRUE(back.Create(nullptr, RECT{0, 0, 400, 400}, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(front.Make(RECT{100, 100, 200, 200}));
    DispatchReady();
    // Caption, client area and background are in place before the change, so a 4 found there later
    // is due to it.
    ASSERT_EQ(ScreenAt(150, 105), 6) << c.what;
    ASSERT_EQ(ScreenAt(150, 150), 5) << c.what;
    ASSERT_EQ(ScreenAt(50, 50), 4) << c.what;
    back.seen.clear();
    c.change(front);
    DispatchReady();
    // At least one, since how many erase requests a change is split into is left open.
    EXPECT_GE(back.Count(WM_ERASEBKGND), 1) << c.what << ": the uncovered area asks for its background";
    for (const Probe& p : c.screen) EXPECT_EQ(ScreenAt(p.x, p.y), p.index) << c.what << " at " << p.x << "," << p.y;
    // In the "closed" case the window is already destroyed.
    if (IsWindow(&front)) front.Destroy();
    back.Destroy();
    DispatchReady();
  }
}

TEST_F(WindowTest, ChildrenLiveInTheirParentsCoordinatesAndPaintAfterIt) {
  SolidWindow parent(8), child(9);
  ASSERT_TRUE(parent.Create(nullptr, RECT{100, 100, 300, 300}, WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(child.Create(&parent, RECT{20, 30, 60, 50}, WS_CHILD | WS_VISIBLE));
  DispatchReady();
  // The child's (20, 30) counts from the parent's corner at (100, 100), so it covers (120,
  // 130)-(160, 150) on the screen.
  EXPECT_EQ(ScreenAt(125, 135), 9);
  EXPECT_EQ(ScreenAt(115, 135), 8);
  POINT p{0, 0};
  ClientToScreen(&child, &p);
  EXPECT_EQ(p, (POINT{120, 130}));
  ScreenToClient(&parent, &p);
  EXPECT_EQ(p, (POINT{20, 30}));
  EXPECT_EQ(WindowFromPoint(POINT{125, 135}), &child);
  // One pixel to the left of the child, whose first column is 120.
  EXPECT_EQ(WindowFromPoint(POINT{119, 135}), &parent);
  EXPECT_EQ(WindowFromPoint(POINT{400, 400}), nullptr);
  RECT wr;
  GetWindowRect(&child, &wr);
  EXPECT_EQ(wr, (RECT{120, 130, 160, 150}));

  // Invalidating the parent repaints the child on top of it, parent first.
  parent.painted.clear();
  child.painted.clear();
  parent.seen.clear();
  child.seen.clear();
  InvalidateRect(&parent, nullptr, FALSE);
  MSG m;
  // Fetches one message at a time to see which window's paint comes first. The child has to
  // follow, because the parent's area includes the place where the child sits.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, &parent);
  DispatchMessage(&m);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, &child);
  DispatchMessage(&m);
  EXPECT_EQ(ScreenAt(125, 135), 9);

  // Moving the child repaints where it was and where it is.
  MoveWindow(&child, 100, 100, 40, 20, TRUE);
  DispatchReady();
  EXPECT_EQ(ScreenAt(125, 135), 8);
  EXPECT_EQ(ScreenAt(205, 205), 9);
  // The size stays 40 by 20, so the move is reported without a WM_SIZE.
  EXPECT_EQ(child.Count(WM_MOVE), 1);
  EXPECT_EQ(child.Count(WM_SIZE), 0);
}

TEST_F(WindowTest, DestroyReachesTheParentBeforeItsChildren) {
  std::vector<std::string> log;
  auto* parent = new RecordingWindow;
  auto* child = new RecordingWindow;
  ASSERT_TRUE(parent->Create(nullptr, RECT{0, 0, 10, 10}, WS_POPUP));
  ASSERT_TRUE(child->Create(parent, RECT{0, 0, 5, 5}, WS_CHILD));
  // Returning false lets the normal handling of the message go on after it is logged.
  parent->onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_DESTROY) log.push_back("parent");
    return false;
  };
  child->onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_DESTROY) log.push_back("child");
    return false;
  };
  DestroyWindow(parent);
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
  // The child's window went with its parent, but both C++ objects remain and are deleted by the
  // test.
  EXPECT_FALSE(IsWindow(child));
  delete child;
  delete parent;
}

TEST_F(WindowTest, CreateCanBeRefusedByTheHandler) {
  RecordingWindow w;
  w.onMessage = [](UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_CREATE) return false;
    // Answering WM_CREATE with -1 refuses the window: Create fails and no window is left behind.
    r = -1;
    return true;
  };
  EXPECT_FALSE(w.Create(nullptr, RECT{0, 0, 10, 10}, WS_POPUP | WS_VISIBLE));
  EXPECT_FALSE(IsWindow(&w));
}

TEST_F(WindowTest, FocusActivationAndTheProgramLosingTheUser) {
  RecordingWindow a, b;
  ASSERT_TRUE(a.Create(nullptr, RECT{0, 0, 10, 10}, WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(GetActiveWindow(), &a);
  EXPECT_EQ(GetFocus(), &a) << "an activated window takes the focus";
  // Showing a second top-level window activates it, which moves the focus over from the first.
  ASSERT_TRUE(b.Create(nullptr, RECT{0, 0, 10, 10}, WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(GetActiveWindow(), &b);
  EXPECT_EQ(a.Count(WM_KILLFOCUS), 1);
  EXPECT_EQ(b.Count(WM_SETFOCUS), 1);
  EXPECT_EQ(b.Count(WM_QUERYNEWPALETTE), 1);
  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(SetFocus(&a), &b);
  EXPECT_EQ(GetActiveWindow(), &a) << "focusing a window activates its top-level window";

  a.seen.clear();
  b.seen.clear();
  platform::BackendEvent e;
  // Stands for the user switching to another program on the host.
  e.type = platform::BackendEvent::Type::FocusLost;
  backend().Inject(e);
  DispatchReady();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(a.Count(WM_ACTIVATEAPP), 1);
  // Every top-level window hears that the program lost the user, even b, which was not the active
  // one.
  ASSERT_EQ(b.Count(WM_ACTIVATEAPP), 1);
  EXPECT_EQ(a.seen.front().msg, static_cast<UINT>(WM_ACTIVATE)) << "deactivated before the app message";
  e.type = platform::BackendEvent::Type::FocusGained;
  backend().Inject(e);
  DispatchReady();
  // The window that was active when the focus was lost becomes active again.
  EXPECT_EQ(GetActiveWindow(), &a);
  // One message for the loss and one for the return.
  EXPECT_EQ(a.Count(WM_ACTIVATEAPP), 2);
}

TEST_F(WindowTest, CaptureTakesTheMouseWhereverItGoes) {
  RecordingWindow w, other;
  ASSERT_TRUE(w.Create(nullptr, RECT{100, 100, 200, 200}, WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(other.Create(nullptr, RECT{300, 300, 400, 400}, WS_POPUP | WS_VISIBLE | WS_DISABLED));
  DispatchReady();
  EXPECT_EQ(SetCapture(&w), nullptr);
  EXPECT_EQ(GetCapture(), &w);
  platform::BackendEvent e;
  e.type = platform::BackendEvent::Type::MouseMove;
  e.x = 350;
  e.y = 360;
  backend().Inject(e);
  // The event is injected but not yet dispatched, so seen[0] below is the mouse move itself.
  w.seen.clear();
  DispatchReady();
  ASSERT_EQ(w.Count(WM_MOUSEMOVE), 1);
  // The mouse is at (350, 360) over the other window, yet the coordinates count from the corner of
  // the capturing window at (100, 100), giving (250, 260), outside its own 100 by 100 area.
  EXPECT_EQ(GET_X_LPARAM(w.seen[0].lParam), 250);
  EXPECT_EQ(GET_Y_LPARAM(w.seen[0].lParam), 260);
  EXPECT_EQ(other.Count(WM_MOUSEMOVE), 0);
  ReleaseCapture();
  // The notice is there without any dispatching in between, so it is sent and not posted.
  EXPECT_EQ(w.Count(WM_CAPTURECHANGED), 1);
  EXPECT_EQ(GetCapture(), nullptr);
  // Hiding the window that holds the mouse lets it go.
  SetCapture(&w);
  ShowWindow(&w, SW_HIDE);
  EXPECT_EQ(GetCapture(), nullptr);
  ShowWindow(&w, SW_SHOW);
  DispatchReady();
  // Without the capture the disabled window under the mouse takes nothing.
  e.x = 351;
  backend().Inject(e);
  DispatchReady();
  EXPECT_EQ(other.Count(WM_MOUSEMOVE), 0);
  // Still the one move from the time of the capture.
  EXPECT_EQ(w.Count(WM_MOUSEMOVE), 1);
}

}  // namespace

namespace {

TEST_F(WindowTest, TheTreeIsWalkedFrontToBackAndControlsAreFoundById) {
  RecordingWindow parent, a, b, c;
  ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 300, 300}, WS_POPUP | WS_VISIBLE, "Main"));
  ASSERT_TRUE(a.Create(&parent, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE));
  ASSERT_TRUE(b.Create(&parent, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE));
  ASSERT_TRUE(c.Create(&parent, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE));
  a.SetId(101);
  b.SetId(102);
  // Deliberately the same id as a, to show which of the two GetDlgItem picks.
  c.SetId(101);
  // The child made last is in front.
  EXPECT_EQ(GetWindow(&parent, GW_CHILD), &c);
  EXPECT_EQ(GetWindow(&c, GW_HWNDNEXT), &b);
  EXPECT_EQ(GetWindow(&b, GW_HWNDNEXT), &a);
  EXPECT_EQ(GetWindow(&a, GW_HWNDNEXT), nullptr);
  // GW_HWNDPREV goes towards the front, the opposite way to GW_HWNDNEXT.
  EXPECT_EQ(GetWindow(&a, GW_HWNDPREV), &b);
  // The search goes front to back, so c is found before a.
  EXPECT_EQ(GetDlgItem(&parent, 101), &c);
  EXPECT_EQ(GetDlgCtrlID(&b), 102);
  EXPECT_TRUE(IsChild(&parent, &a));
  EXPECT_FALSE(IsChild(&a, &parent));
  // Sending a child to the bottom and putting another just behind a sibling.
  SetWindowPos(&c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // From front to back the order is now b, a, c.
  EXPECT_EQ(GetWindow(&parent, GW_CHILD), &b);
  EXPECT_EQ(GetWindow(&a, GW_HWNDNEXT), &c);
  // Puts b directly behind a, for the order a, b, c.
  SetWindowPos(&b, &a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(&parent, GW_CHILD), &a);
  // The numbers are x, y, width and height, so the right edge is 20 + 40 and the bottom 30 + 50.
  // SWP_NOZORDER makes the null insert-after window ignored.
  SetWindowPos(&a, nullptr, 20, 30, 40, 50, SWP_NOZORDER);
  EXPECT_EQ(a.WindowRect(), (RECT{20, 30, 60, 80}));
  char text[16];
  EXPECT_EQ(GetWindowText(&parent, text, sizeof text), 4);
  EXPECT_STREQ(text, "Main");
  SetWindowText(&parent, "A longer title");
  EXPECT_EQ(GetWindowTextLength(&parent), 14);
  EXPECT_EQ(parent.Send(WM_GETTEXTLENGTH), 14) << "the message answers as the call does";
  // The size includes the terminating zero, so 5 bytes hold 4 characters.
  EXPECT_EQ(GetWindowText(&parent, text, 5), 4) << "cut to the buffer";
  EXPECT_STREQ(text, "A lo");
}

TEST_F(WindowTest, TheDisplayWindowIsTitledByTheMainWindow) {
  RecordingWindow untitled;
  // Never shown, so it does not open the display although it is created first.
  ASSERT_TRUE(untitled.Create(nullptr, RECT{0, 0, 40, 40}, WS_POPUP, ""));
  RecordingWindow main;
  ASSERT_TRUE(main.Create(nullptr, RECT{0, 0, 640, 480}, WS_OVERLAPPED | WS_VISIBLE, "Geometry"));
  EXPECT_TRUE(backend().DisplayOpen());
  EXPECT_EQ(backend().Title(), "Geometry") << "the first top-level window shown opens the display";

  // Only the main window renames the display; an empty text gives the program's name.
  Input::SetMainWindow(&main);
  SetWindowText(&untitled, "Other");
  EXPECT_EQ(backend().Title(), "Geometry");
  SetWindowText(&main, "Geometry - Plaza");
  EXPECT_EQ(backend().Title(), "Geometry - Plaza");
  SetWindowText(&main, "");
  EXPECT_EQ(backend().Title(), "nebrix");
  // Takes the pointer back before `main` goes out of scope, so that Input does not keep a window
  // that is gone.
  Input::SetMainWindow(nullptr);
}

}  // namespace
