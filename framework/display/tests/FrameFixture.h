// Shared doubles of the window and pane tests: a window that records what reaches it, panes
// that record their calls, and a fixture with a headless backend and a real view.
#pragma once
#include "framework/display/XPane.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XTracker.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/Input.h"
#include "platform/windows/MessageQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline std::vector<std::string>& FrameLog() {
  static std::vector<std::string> log;
  return log;
}

// The pointer's show count as it stands (0 or more: shown), left as it was.
inline int CursorShowCount() {
  ShowCursor(TRUE);
  return ShowCursor(FALSE);
}

inline std::string RectText(const XRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Records the invalidation that reaches the window, then passes it on.
class RecordingWindow : public XWindow {
 public:
  using XWindow::XWindow;
  using XWindow::Invalidate;
  void Invalidate(const XRect* rect) override {
    invalid.push_back(rect != nullptr ? *rect : XRect(-1, -1, -1, -1));
    XWindow::Invalidate(rect);
  }
  std::vector<XRect> invalid;
};

// A pane that logs what it is asked, by name. handles: what its mouse handlers answer.
class LogPane : public XPane {
 public:
  LogPane(std::string name, XPane* parent, const XRect& frame, int handles = 0)
      : XPane(MakeKind('L', 'o', 'g', 'P'), parent, frame), name_(std::move(name)), handles_(handles) {}
  ~LogPane() override { FrameLog().push_back(name_ + " deleted"); }

  void DrawSelf(XDrawer& drawer, const XRect* rect) override {
    FrameLog().push_back(name_ + " draw " + (rect ? RectText(*rect) : "all") + " @" +
                         std::to_string(drawer.GetOrigin().x) + "," + std::to_string(drawer.GetOrigin().y));
  }
  int OnMouseDown(const XEvent& e) override { return Log("down", e); }
  int OnMouseUp(const XEvent& e) override { return Log("up", e); }
  int OnMouseMove(const XEvent& e) override { return Log("move", e); }
  int OnMouseEnter() override {
    FrameLog().push_back(name_ + " enter");
    return handles_;
  }
  int OnMouseLeave() override {
    FrameLog().push_back(name_ + " leave");
    return handles_;
  }
  int AcceptsMouseMove() override { return acceptsMoves ? 1 : XPane::AcceptsMouseMove(); }
  int AcceptsClicks() override { return acceptsClicks ? 1 : 0; }
  void TrackBegin(XTracker*, const XEvent& e) override { Log("track begin", e); }
  void TrackMove(XTracker*, const XEvent& e) override { Log("track move", e); }
  void TrackEnd(XTracker*, const XEvent& e) override { Log("track end", e); }

  bool acceptsMoves = true;
  bool acceptsClicks = true;
  bool startsTracker = false;

 private:
  int Log(const char* what, const XEvent& e) {
    FrameLog().push_back(name_ + " " + what + " " + std::to_string(e.where.x) + "," + std::to_string(e.where.y));
    if (startsTracker && std::string(what) == "down") new XTracker(this, false);
    return handles_;
  }
  std::string name_;
  int handles_;
};

// A view that passes its messages to the framework window, as the main frame does.
class LinkedView : public platform::Window {
 public:
  XWindow* window = nullptr;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PAINT && window != nullptr && window->HandleViewMessage(msg, wParam, lParam)) return 0;
    const LRESULT r = DefWindowProc(msg, wParam, lParam);
    if (window != nullptr) window->HandleViewMessage(msg, wParam, lParam);
    return r;
  }
};

class FrameTest : public platform::testing::HeadlessTest {
 protected:
  FrameTest() : HeadlessTest({.quitWhenIdle = false}) {}
  void SetUp() override {
    HeadlessTest::SetUp();
    backend = &HeadlessTest::backend();
    FrameLog().clear();
    SetCommandTarget(nullptr);
    ASSERT_TRUE(view.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE));
    window = std::make_unique<RecordingWindow>(&view);
  }
  void TearDown() override {
    DeleteCurrentTracker();
    top.reset();
    window.reset();
    if (view.IsCreated()) view.Destroy();
    SetCommandTarget(nullptr);
    HeadlessTest::TearDown();
  }
  // A top pane over the whole view.
  XTopPane& MakeTop() {
    top = std::make_unique<XTopPane>(XTopPane::kKind, window.get(), XRect(0, 0, 640, 480));
    return *top;
  }
  // A mouse event as the view makes it, at a client point.
  static XEvent Mouse(UINT message, LONG x, LONG y, int clicks = 1) {
    MSG m;
    m.message = message;
    m.lParam = MAKELPARAM(x, y);
    return XEvent(m, clicks);
  }

  platform::HeadlessBackend* backend = nullptr;
  platform::Window view;
  std::unique_ptr<RecordingWindow> window;
  std::unique_ptr<XTopPane> top;
};
