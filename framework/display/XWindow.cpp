/*
 * Turns window messages into calls on a pane tree and paints that tree. A mouse message becomes an
 * XEvent, then goes to the current tracker while a gesture runs, else to the pane under the point;
 * keys go to the command target. A press takes the mouse capture and its release gives it up, and
 * when capture or focus is lost during a gesture, a made-up release ends it. The hovered pane is
 * one pointer shared by all windows, so a pane that goes away must be passed to ForgetHoverPane.
 */
#include "framework/display/XWindow.h"

#include "framework/display/XBasicPane.h"
#include "framework/services/XAppPaletteServices.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XTracker.h"
#include "framework/graphics/XPortDrawer.h"
#include "platform/base/Clock.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowDC.h"

namespace {
XBasicPane* g_hoverPane = nullptr;

XEvent InPane(const XEvent& event, const XPoint& windowPoint, const XBasicPane& pane) {
  XEvent copy = event;
  copy.where = pane.WindowToLocal(windowPoint);
  return copy;
}
}  // namespace

XWindow::XWindow(platform::Window* view, XBasicPane* root) : view_(view), rootPane_(root) {}

XWindow::~XWindow() = default;

// Non-null is not enough: IsWindow also turns down a view whose window is already destroyed.
bool XWindow::ViewAlive() const { return view_ != nullptr && IsWindow(view_); }

bool XWindow::HasCapture() const { return view_ != nullptr && GetCapture() == view_; }

void XWindow::Invalidate(const XRect* rect) {
  if (!ViewAlive()) return;
  if (rect == nullptr) {
    InvalidateRect(view_, nullptr, FALSE);
  } else {
    const RECT r = rect->ToRECT();
    InvalidateRect(view_, &r, FALSE);
  }
}

void XWindow::Validate(const XRect* rect) {
  if (!ViewAlive()) return;
  if (rect == nullptr) {
    ValidateRect(view_, nullptr);
  } else {
    const RECT r = rect->ToRECT();
    ValidateRect(view_, &r);
  }
}

void XWindow::Update() {
  if (ViewAlive()) view_->Update();
}

HDC XWindow::GetDC() {
  if (!ViewAlive()) return nullptr;
  HDC dc = ::GetDC(view_);
  if (dc != nullptr) {
    SelectAppPalette(dc);
  }
  return dc;
}

void XWindow::ReleaseDC(HDC dc) {
  if (dc != nullptr) ::ReleaseDC(view_, dc);
}

void XWindow::Paint(HDC dc, const XRect* rect) {
  if (dc == nullptr) return;
  SelectAppPalette(dc);
  XRect box;
  if (rect == nullptr) {
    RECT clip{};
    GetClipBox(dc, &clip);
    box = XRect(clip);
    rect = &box;
  }
  DrawPanes(dc, rect);
}

void XWindow::DrawPanes(HDC dc, const XRect* rect) {
  if (rootPane_ == nullptr || view_ == nullptr) return;
  XPortDrawer drawer(dc);
  drawer.SetOrigin(rootPane_->GetTopLeft());
  if (rect != nullptr) {
    // From window to root coordinates, then cut to the pane: with a large root at (10, 10), (5,
    // 5)-(30, 30) becomes (-5, -5)-(20, 20) and is cut to (0, 0)-(20, 20).
    const XRect local = rect->OffsetByNegative(rootPane_->GetTopLeft()).Intersect(rootPane_->GetLocalRect());
    rootPane_->Draw(drawer, &local);
  } else {
    rootPane_->Draw(drawer, nullptr);
  }
}

int XWindow::OnMouseDown(XEvent& event) {
  // Taken before the dispatch, so a tracker made by the handler gets moves and the release even
  // outside the window.
  if (view_ != nullptr) SetCapture(view_);
  return DispatchMouseDown(event);
}

int XWindow::OnMouseUp(XEvent& event) {
  if (!HasCapture()) {
    // The capture went away during the gesture (the focus moved, another window took it): the
    // release still ends a drag under way, else it is dropped.
    if (GetCurrentTracker() == nullptr) return 0;
    return DispatchMouseUp(event);
  }
  // The dispatch comes first because ReleaseCapture sends WM_CAPTURECHANGED: a tracker still
  // current at that moment would get a second release through OnCaptureLost.
  const int result = DispatchMouseUp(event);
  ReleaseCapture();
  return result;
}

int XWindow::OnMouseMove(XEvent& event) { return DispatchMouseMove(event); }

int XWindow::HandleKeyDown(XEvent& event) { return KeyDown(event); }
int XWindow::HandleKeyUp(XEvent& event) { return KeyUp(event); }

int XWindow::KeyDown(XEvent& event) {
  XCmdTarget* target = GetCommandTarget();
  if (target == nullptr) return 0;
  event.CompleteKey();
  return target->DispatchKeyDown(event);
}

int XWindow::KeyUp(XEvent& event) {
  XCmdTarget* target = GetCommandTarget();
  if (target == nullptr) return 0;
  event.CompleteKey();
  return target->DispatchKeyUp(event);
}

XBasicPane* XWindow::FindMouseTarget(const XEvent& event, bool forMove) const {
  if (rootPane_ == nullptr) return nullptr;
  XEvent inRoot = event;
  inRoot.where = event.where - rootPane_->GetTopLeft();
  if (!rootPane_->HitTest(inRoot.where, nullptr)) return nullptr;
  // The click and move filters belong to a top pane; a root of another type is searched without a
  // filter.
  auto* root = dynamic_cast<XTopPane*>(rootPane_);
  if (root == nullptr) return rootPane_->FindPane(inRoot.where, nullptr);
  return forMove ? root->FindMoveTarget(inRoot) : root->FindClickTarget(inRoot);
}

int XWindow::DispatchMouseDown(XEvent& event) {
  event.CompleteMouse();
  XBasicPane* target = FindMouseTarget(event, false);
  if (target == nullptr) return 0;
  return target->MouseDown(InPane(event, event.where, *target));
}

int XWindow::DispatchMouseUp(XEvent& event) {
  event.CompleteMouse();
  if (XTracker* tracker = GetCurrentTracker()) {
    XBasicPane* pane = tracker->GetPane();
    if (pane != nullptr) return pane->MouseUp(InPane(event, event.where, *pane));
    // A tracker without a pane gets the event in window coordinates and is ended and deleted here.
    tracker->End(event);
    DeleteCurrentTracker();
    return 1;
  }
  XBasicPane* target = FindMouseTarget(event, false);
  if (target == nullptr) return 0;
  return target->MouseUp(InPane(event, event.where, *target));
}

int XWindow::DispatchMouseMove(XEvent& event) {
  event.CompleteMouse();
  // A gesture returns before SetHoverPane, so the hover pane stays as it was until a move without
  // a tracker.
  if (XTracker* tracker = GetCurrentTracker()) {
    if (XBasicPane* pane = tracker->GetPane()) return pane->MouseMove(InPane(event, event.where, *pane));
    tracker->Move(event);
    return 1;
  }
  XBasicPane* target = FindMouseTarget(event, true);
  const int result = target != nullptr ? target->MouseMove(InPane(event, event.where, *target)) : 0;
  SetHoverPane(target);
  return result;
}

MSG XWindow::MakeRelease() const {
  MSG msg;
  msg.hwnd = view_;
  msg.message = WM_LBUTTONUP;
  POINT cursor{};
  GetCursorPos(&cursor);
  msg.pt = cursor;
  // lParam carries client coordinates, as in a real WM_LBUTTONUP; without a live view the point
  // stays in screen coordinates.
  POINT client = cursor;
  if (ViewAlive()) ScreenToClient(view_, &client);
  msg.lParam = MAKELPARAM(client.x, client.y);
  msg.time = timeGetTime();
  return msg;
}

void XWindow::OnCaptureLost() {
  if (GetCurrentTracker() != nullptr) {
    XEvent release(MakeRelease(), 1);
    DispatchMouseUp(release);
  }
  // Releasing sends WM_CAPTURECHANGED, which enters this method again; the gesture is therefore
  // ended first.
  if (HasCapture()) ReleaseCapture();
}

// True means the message was handled here; false leaves it to the caller.
bool XWindow::HandleViewMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = view_;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetMessageTime();
  GetCursorPos(&m.pt);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A double click brings WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN, so both take
      // the press path.
      XEvent event(m, msg == WM_LBUTTONDBLCLK ? 2 : 1);
      OnMouseDown(event);
      return true;
    }
    case WM_LBUTTONUP: {
      XEvent event(m, 1);
      OnMouseUp(event);
      return true;
    }
    case WM_MOUSEMOVE: {
      XEvent event(m, 1);
      OnMouseMove(event);
      return true;
    }
    case WM_KEYDOWN: {
      XEvent event(m, 1);
      // The high bit tells that a key is down, the low bit that it is toggled on: Shift counts
      // while held, Caps Lock while lit.
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
      event.character = KeyToCharacter(static_cast<int>(wParam), shift, caps);
      HandleKeyDown(event);
      return true;
    }
    case WM_KEYUP: {
      XEvent event(m, 1);
      HandleKeyUp(event);
      return true;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(view_, &ps);
      if (dc != nullptr) {
        const XRect box(ps.rcPaint);
        Paint(dc, &box);
        EndPaint(view_, &ps);
      }
      return true;
    }
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture; when that is this view, nothing was lost.
      if (reinterpret_cast<HWND>(lParam) != view_) OnCaptureLost();
      return true;
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
      OnCaptureLost();
      return true;
    case WM_ACTIVATEAPP:
      // wParam is 0 when the application is being deactivated.
      if (wParam == 0) OnCaptureLost();
      return false;
    default:
      return false;
  }
}

void XWindow::SetHoverPane(XBasicPane* pane) {
  if (pane == g_hoverPane) return;
  XBasicPane* old = g_hoverPane;
  // Set before MouseLeave runs, so a handler that changes the hover pane or forgets this one is
  // noticed below, and MouseEnter is then skipped.
  g_hoverPane = pane;
  if (old != nullptr) old->MouseLeave();
  if (pane != nullptr && g_hoverPane == pane) pane->MouseEnter();
}

XBasicPane* XWindow::GetHoverPane() { return g_hoverPane; }

void XWindow::ForgetHoverPane(const XBasicPane* pane) {
  if (g_hoverPane == pane) g_hoverPane = nullptr;
}

bool XWindow::IsClickPending() {
  MSG msg;
  // The two message values are adjacent, so the range matches just a left press or release, for
  // any window of this thread; PM_NOREMOVE leaves it queued.
  return PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_NOREMOVE) != FALSE;
}
