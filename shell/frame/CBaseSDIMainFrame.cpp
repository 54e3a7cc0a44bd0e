/*
 * Provides a main frame that can cover the whole screen, switch the display mode as the program
 * gains or loses activation, and keep its view centred over a tiled background. Most paths meet in
 * PlaceOverScreen, which takes its size from FullScreenRect and so from the cover flag and the
 * current screen metrics; the flag and the mode must therefore change before it is called. Derived
 * classes supply the display modes.
 */
#include "shell/frame/CBaseSDIMainFrame.h"

#include "framework/graphics/TileBitmap.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/WindowDC.h"
#include "shell/application/CBaseApp.h"
#include "shell/frame/DisplayMode.h"
#include "shell/system/SystemVersion.h"

#include <algorithm>

namespace {

constexpr int kOverscan = 2;
constexpr UINT kViewId = AFX_IDW_PANE_FIRST;

// Rectangles that do not meet give an empty result, not a negative size: with left 200 and right
// 100, right becomes 200.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

}  // namespace

CBaseSDIMainFrame::CBaseSDIMainFrame() = default;
CBaseSDIMainFrame::~CBaseSDIMainFrame() = default;

// Offers no mode for any index, so SetAutoSize switches to none unless a derived class overrides
// this.
int CBaseSDIMainFrame::GetDisplayMode(int, SIZE&, int&) const { return 0; }

// On a 640 by 480 screen, covering the desktop gives -2, -2, 642, 482 on the Windows 95 family;
// otherwise it is exactly the screen.
RECT CBaseSDIMainFrame::FullScreenRect() const {
  const int o = IsWindows95Family() && coverDesktop_ ? kOverscan : 0;
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  return RECT{-o, -o, width + o, height + o};
}

BOOL CBaseSDIMainFrame::PreCreateWindow(platform::CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  if (popupStyle_) {
    cs.style = WS_POPUP | WS_CLIPCHILDREN;
    const RECT r = FullScreenRect();
    cs.x = r.left;
    cs.y = r.top;
    cs.cx = r.right - r.left;
    cs.cy = r.bottom - r.top;
  }
  cs.style &= ~FWS_ADDTOTITLE;
  return TRUE;
}

BOOL CBaseSDIMainFrame::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  // The frames of the class library here have no menu bar: nothing to take off the window.
  return CFrameWnd::LoadFrame(resourceId, style, parent, context);
}

void CBaseSDIMainFrame::ShowControlBars(bool show) {
  if (m_hWnd == nullptr) return;
  for (platform::Window* child : m_hWnd->Children()) {
    // Control bars are recognised by their id range, so the view and other children stay as they
    // are.
    const int id = child->Id();
    if (id >= static_cast<int>(AFX_IDW_CONTROLBAR_FIRST) && id <= static_cast<int>(AFX_IDW_CONTROLBAR_LAST)) {
      child->Show(show ? SW_SHOWNA : SW_HIDE);
    }
  }
}

void CBaseSDIMainFrame::PlaceOverScreen(bool cover) {
  const RECT full = FullScreenRect();
  RECT now{};
  GetWindowRect(&now);
  // When not covering, the window keeps the part of its present rectangle that lies on the screen.
  MoveWindow(cover ? full : Intersect(now, full), TRUE);
}

void CBaseSDIMainFrame::SetCoverDesktop(bool cover, bool forced) {
  // Forcing skips both tests, so the window is placed again even if the flag does not change.
  if (!forced && (!allowResizing_ || cover == coverDesktop_)) return;
  // Set before the window check, so a frame not yet created keeps the choice, and before the
  // placing, which reads it.
  coverDesktop_ = cover;
  if (m_hWnd == nullptr) return;
  ShowControlBars(!cover);
  PlaceOverScreen(cover);
}

int CBaseSDIMainFrame::SetAutoSize(bool on) {
  if (!autoSize_ || !IsWindows95Family()) return 0;
  autoSizeState_ = on;
  if (m_hWnd == nullptr) return 1;
  // Set when a screen saver starts: the next call records its state but leaves the display mode
  // alone, once.
  if (skipNextAutoSize_) {
    skipNextAutoSize_ = false;
    return 1;
  }
  if (on) {
    // Up to three modes are tried in order, and the first successful switch ends the search.
    // SwitchDisplayMode takes the height before the width.
    for (int index = 1; index <= 3; ++index) {
      SIZE size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      int bits = 0;
      if (GetDisplayMode(index, size, bits) &&
          SwitchDisplayMode(static_cast<int>(size.cy), static_cast<int>(size.cx), bits, kFullScreenChange)) {
        break;
      }
    }
  } else {
    SwitchDisplayMode(0, 0, 0, 0);
  }
  // The mode may have changed the screen's size, so the frame is measured and placed anew.
  PlaceOverScreen(coverDesktop_);
  UpdateWindow();
  // Switching modes and updating can bring in messages that call this method again; 0 tells the
  // caller that the state changed meanwhile.
  return autoSizeState_ == on ? 1 : 0;
}

void CBaseSDIMainFrame::ResizeToView(int width, int height) {
  if (m_hWnd == nullptr || GetDlgItem(static_cast<int>(kViewId)) == nullptr) return;
  wanted_ = SIZE{width, height};
  RecalcLayout();
}

void CBaseSDIMainFrame::RecalcLayout(BOOL notify) {
  if (!centreView_) {
    CFrameWnd::RecalcLayout(notify);
    return;
  }
  // Moving the view can ask for a new layout, and the flag stops that from recursing.
  if (inLayout_ || m_hWnd == nullptr) return;
  CWnd* view = GetDlgItem(static_cast<int>(kViewId));
  if (view == nullptr) return;
  RECT at{};
  view->GetWindowRect(&at);
  ScreenToClient(&at);
  const RECT sized{at.left, at.top, at.left + wanted_.cx, at.top + wanted_.cy};
  if (sized.right <= sized.left || sized.bottom <= sized.top) return;
  inLayout_ = true;
  RECT client{};
  GetClientRect(&client);
  const LONG width = sized.right - sized.left, height = sized.bottom - sized.top;
  // A view of 600 by 400 in a client area of 640 by 480 goes to 20, 40. One wider than the client
  // gets a negative left and is cut off equally on both sides.
  const LONG left = (client.left + client.right - width) / 2;
  const LONG top = (client.top + client.bottom - height) / 2;
  view->SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // What the view no longer covers shows the background.
  Invalidate(TRUE);
  inLayout_ = false;
}

void CBaseSDIMainFrame::OnActivateApp(bool active) {
  Default();
  SetAutoSize(active);
}

bool CBaseSDIMainFrame::OnSysCommand(WPARAM command) {
  // Windows uses the low four bits of the command internally, so they are masked off before
  // comparing.
  const WPARAM which = command & 0xFFF0;
  if (!allowResizing_) {
    switch (which) {
      case SC_SIZE:
      case SC_MOVE:
      case SC_NEXTWINDOW:
      case SC_PREVWINDOW:
      case SC_VSCROLL:
      case SC_HSCROLL:
      case SC_MOUSEMENU:
      case SC_KEYMENU:
      case SC_TASKLIST:
      case SC_HOTKEY:
        // True means handled: WindowProc then keeps the command from the default processing.
        return true;
      default:
        break;
    }
  }
  if (which == SC_SCREENSAVE) {
    SwitchDisplayMode(0, 0, 0, 0);
    // The answer is still false, so the default processing goes on to start the screen saver.
    skipNextAutoSize_ = true;
  }
  return false;
}

LRESULT CBaseSDIMainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATEAPP:
      OnActivateApp(wParam != 0);
      return 0;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wParam)) return 0;
      return Default();
    default:
      return CFrameWnd::WindowProc(msg, wParam, lParam);
  }
}

void CBaseSDIMainFrame::OnPaint() {
  // Painting the frame erases it: the background comes from WM_ERASEBKGND.
  PAINTSTRUCT ps;
  // BeginPaint also validates the window; without it Windows would keep sending WM_PAINT.
  if (BeginPaint(m_hWnd, &ps) != nullptr) EndPaint(m_hWnd, &ps);
}

BOOL CBaseSDIMainFrame::OnEraseBkgnd(HDC dc) {
  const UINT id = GetBackgroundBitmapId();
  if (id == 0) return CFrameWnd::OnEraseBkgnd(dc);
  RECT box{};
  GetClipBox(dc, &box);
  // Passed in screen coordinates, so the tiles can line up whichever part of the frame is being
  // erased.
  POINT origin{box.left, box.top};
  ClientToScreen(&origin);
  if (CWnd* view = GetDlgItem(static_cast<int>(kViewId))) {
    RECT r{};
    view->GetWindowRect(&r);
    ScreenToClient(&r);
    // The view's area is left out, so erasing the frame does not draw over it.
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  TileBitmap(dc, box, id, origin);
  return TRUE;
}

BOOL CBaseSDIMainFrame::OnQueryNewPalette() {
  CBaseApp* app = GetBaseApp();
  if (app == nullptr || app->GetAppPalette() == nullptr) return FALSE;
  return app->RealizePalette(true);
}

void CBaseSDIMainFrame::OnPaletteChanged(CWnd* changer) {
  // The frame's own change is ignored; answering it by realizing the palette again could go on
  // without end.
  if (changer != this) OnQueryNewPalette();
}
