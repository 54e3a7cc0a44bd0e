/*
 * Translates the view's window messages into framework events and paints through the framework
 * window. WindowProc offers each message to the video clips, then sends mouse and key messages
 * through OnInput and the rest to the base. Input and painting depend on window_, which stays null
 * until SetFrameworkWindow is called; until then messages get only their default handling.
 */
#include "shell/frame/CWXView.h"

#include "framework/display/XEvent.h"
#include "framework/display/XWindow.h"
#include "platform/windows/Input.h"
#include "shell/frame/KeyCharacters.h"
#include "sound/CMciAvi.h"

CWXView::CWXView() = default;
CWXView::~CWXView() = default;

void CWXView::OnDraw(HDC dc) {
  if (window_ == nullptr || drawingDisabled_ || dc == nullptr) return;
  RECT box{};
  // Only the bounding box of the part to repaint is passed on, not the whole client area.
  GetClipBox(dc, &box);
  const XRect rect(box);
  window_->Paint(dc, &rect);
}

MSG CWXView::CurrentMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  MSG m{};
  m.hwnd = m_hWnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetMessageTime();
  // The cursor is read now, in screen coordinates, while lParam keeps what the message brought;
  // for a message that waited in the queue the two can describe different places.
  GetCursorPos(&m.pt);
  return m;
}

LRESULT CWXView::OnInput(UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool key = msg == WM_KEYDOWN || msg == WM_KEYUP;
  LRESULT result = 0;
  // Mouse messages get the default handling before the framework sees them, keys only after it.
  if (!key) result = Default();
  if (window_ != nullptr) {
    switch (msg) {
      case WM_LBUTTONDOWN:
      // Windows sends the double click in place of the second press, so without this case that
      // press would never reach OnMouseDown. It carries 2, a plain press 1.
      case WM_LBUTTONDBLCLK: {
        XEvent event(CurrentMessage(msg, wParam, lParam), msg == WM_LBUTTONDBLCLK ? 2 : 1);
        window_->OnMouseDown(event);
        break;
      }
      case WM_LBUTTONUP: {
        XEvent event(CurrentMessage(msg, wParam, lParam), 1);
        window_->OnMouseUp(event);
        break;
      }
      case WM_MOUSEMOVE: {
        XEvent event(CurrentMessage(msg, wParam, lParam), 1);
        window_->OnMouseMove(event);
        break;
      }
      case WM_KEYDOWN: {
        XEvent event(CurrentMessage(msg, wParam, lParam), 1);
        // The high bit of GetKeyState says that a key is down, the low bit that it is toggled:
        // Shift counts while held, Caps Lock while switched on.
        event.character = ViewKeyCharacter(static_cast<int>(wParam), (GetKeyState(VK_SHIFT) & 0x8000) != 0,
                                           (GetKeyState(VK_CAPITAL) & 1) != 0);
        window_->HandleKeyDown(event);
        break;
      }
      case WM_KEYUP: {
        XEvent event(CurrentMessage(msg, wParam, lParam), 1);
        window_->HandleKeyUp(event);
        break;
      }
      default:
        break;
    }
  }
  if (key) result = Default();
  return result;
}

LRESULT CWXView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The video clips drawn over the view see every message first: their repaints, their end
  // (MM_MCINOTIFY) and the view's going.
  if (sound::RouteWindowMessage(m_hWnd, msg, wParam, lParam) != 0) return 0;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
      return OnInput(msg, wParam, lParam);
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
    case WM_KILLFOCUS: {
      // A drag whose release will not reach the view ends here.
      const LRESULT result = CBaseView::WindowProc(msg, wParam, lParam);
      if (window_ != nullptr) window_->HandleViewMessage(msg, wParam, lParam);
      return result;
    }
    default:
      return CBaseView::WindowProc(msg, wParam, lParam);
  }
}
