/*
 * Turns mouse presses, timer ticks and keys into scroll codes for the parent, and draws the bar.
 * None of that input changes pos_: the parent answers a code by setting the position, which comes
 * back as SBM_SETPOS. During a drag the thumb is drawn from dragPos_ instead, so it follows the
 * mouse whatever the parent does. Painting and hit testing take their geometry from the same Arrow
 * and ThumbRect, so a change there moves both.
 */
#include "platform/dialogs/ScrollBarControl.h"

#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>

namespace platform {
namespace {
// A press held for less than 400 ms gives one step; after that a step follows every 100 ms.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400, kRepeatMs = 100;
constexpr int kMinThumb = 8;
}  // namespace

int ScrollBarControl::Length() const {
  const RECT c = ClientRect();
  return Vertical() ? c.bottom - c.top : c.right - c.left;
}

// An arrow is as long as the bar is thick, but at most half the bar, so the two never overlap: a
// bar 16 thick and 20 long gets arrows of 10 and no track.
int ScrollBarControl::Arrow() const {
  const RECT c = ClientRect();
  const int thick = Vertical() ? c.right - c.left : c.bottom - c.top;
  return std::min(thick, Length() / 2);
}

// Places the thumb in proportion to the position. A vertical bar 16 wide and 100 long has arrows
// of 16, a room of 68 and a thumb of 16; position 50 of 0 to 100 puts it at 16 + 52 * 50 / 100 =
// 42.
RECT ScrollBarControl::ThumbRect() const {
  const RECT c = ClientRect();
  const int a = Arrow();
  const int room = Length() - 2 * a;
  const int thumb = std::min(std::max(kMinThumb, Vertical() ? c.right - c.left : c.bottom - c.top), room);
  // This must come before the division below, since an empty range would divide by zero.
  if (room <= 0 || max_ <= min_) return RECT{};
  const int shown = dragging_ ? dragPos_ : pos_;
  const int at = a + static_cast<int>(static_cast<long long>(room - thumb) * (shown - min_) / (max_ - min_));
  return Vertical() ? RECT{c.left, at, c.right, at + thumb} : RECT{at, c.top, at + thumb, c.bottom};
}

WORD ScrollBarControl::HitCode(POINT p) const {
  const int v = Vertical() ? p.y : p.x;
  if (v < Arrow()) return SB_LINEUP;
  if (v >= Length() - Arrow()) return SB_LINEDOWN;
  const RECT t = ThumbRect();
  if (RectContains(t, p)) return SB_THUMBTRACK;
  const int start = Vertical() ? t.top : t.left;
  return v < start ? SB_PAGEUP : SB_PAGEDOWN;
}

void ScrollBarControl::Scroll(WORD code, int pos) {
  if (Window* p = Parent()) {
    // The position travels in the high word, so the parent gets its low 16 bits. The cast to
    // Window* comes first because the receiver reads lParam as a base-class pointer.
    p->Send(Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, static_cast<WORD>(pos)),
            reinterpret_cast<LPARAM>(static_cast<Window*>(this)));
  }
}

LRESULT ScrollBarControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(this, &ps);
      Paint(dc);
      EndPaint(this, &ps);
      return 0;
    }
    case SBM_SETPOS: {
      const int old = pos_;
      // The inner max keeps the upper bound from falling below the lower one, which std::clamp
      // does not allow; a range of 5 to 2 pins the position at 5.
      pos_ = std::clamp(static_cast<int>(wParam), min_, std::max(min_, max_));
      if (lParam && old != pos_) Invalidate(nullptr);
      return old;
    }
    case SBM_GETPOS:
      return pos_;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      min_ = static_cast<int>(wParam);
      max_ = static_cast<int>(lParam);
      const int old = pos_;
      // A narrower range pulls the position inside it, yet the answer is the position from before.
      pos_ = std::clamp(pos_, min_, std::max(min_, max_));
      if (msg == SBM_SETRANGEREDRAW) Invalidate(nullptr);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = min_;
      if (lParam) *reinterpret_cast<int*>(lParam) = max_;
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (Style() & WS_TABSTOP) WindowSystem::SetFocus(this);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const WORD code = HitCode(p);
      // With the capture, the release arrives here even when the mouse has left the bar; otherwise
      // the repeat or drag would not end.
      SetCapture(this);
      if (code == SB_THUMBTRACK) {
        dragging_ = true;
        // ThumbRect reads dragPos_ once dragging_ is set, so this must be set before the call.
        // grab_ then keeps the distance from the thumb's edge to the mouse, so that the thumb does
        // not jump on the first move.
        dragPos_ = pos_;
        const RECT t = ThumbRect();
        grab_ = (Vertical() ? p.y - t.top : p.x - t.left);
        return 0;
      }
      held_ = code;
      Scroll(code);
      SetTimer(this, kRepeatTimer, kFirstRepeatMs, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kRepeatTimer && held_ != SB_ENDSCROLL) {
        Scroll(held_);
        // Setting the same timer id again replaces the long first wait with the short one.
        SetTimer(this, kRepeatTimer, kRepeatMs, nullptr);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        const int a = Arrow();
        const RECT t = ThumbRect();
        const int thumb = Vertical() ? t.bottom - t.top : t.right - t.left;
        const int room = Length() - 2 * a - thumb;
        const int v = (Vertical() ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - grab_ - a;
        if (room > 0) {
          // Adding half the room rounds to the nearest position: with a room of 52 and a range of
          // 0 to 7, an offset of 26 gives (182 + 26) / 52 = 4. The product is formed in 64 bits so
          // that a wide range does not overflow.
          const int np = min_ + static_cast<int>((static_cast<long long>(std::clamp(v, 0, room)) * (max_ - min_) + room / 2) / room);
          if (np != dragPos_) {
            dragPos_ = np;
            Invalidate(nullptr);
            Scroll(SB_THUMBTRACK, np);
          }
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == this) ReleaseCapture();
      if (dragging_) {
        // Cleared before the parent is told, so the repaint shows pos_ again: unless the parent
        // sets the new position, the thumb goes back to the old one.
        dragging_ = false;
        Scroll(SB_THUMBPOSITION, dragPos_);
        Invalidate(nullptr);
      }
      if (held_ != SB_ENDSCROLL) {
        KillTimer(this, kRepeatTimer);
        held_ = SB_ENDSCROLL;
      }
      Scroll(SB_ENDSCROLL);
      return 0;
    case WM_KEYDOWN: {
      WORD code = SB_ENDSCROLL;
      switch (wParam) {
        case VK_LEFT:
        case VK_UP: code = SB_LINEUP; break;
        case VK_RIGHT:
        case VK_DOWN: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return ControlWindow::WindowProc(msg, wParam, lParam);
      }
      // A key sends its code and the end together, without held_ or the timer.
      Scroll(code);
      Scroll(SB_ENDSCROLL);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate(nullptr);
      return 0;
    default:
      return ControlWindow::WindowProc(msg, wParam, lParam);
  }
}

void ScrollBarControl::Paint(HDC dc) {
  const RECT c = ClientRect();
  look::Fill(dc, c, GetSysColor(COLOR_SCROLLBAR));
  const int a = Arrow();
  const RECT first = Vertical() ? RECT{c.left, c.top, c.right, c.top + a} : RECT{c.left, c.top, c.left + a, c.bottom};
  const RECT last = Vertical() ? RECT{c.left, c.bottom - a, c.right, c.bottom} : RECT{c.right - a, c.top, c.right, c.bottom};
  look::ButtonFace(dc, first, held_ == SB_LINEUP, false);
  look::ButtonFace(dc, last, held_ == SB_LINEDOWN, false);
  const bool enabled = IsEnabled() && max_ > min_;
  look::Arrow(dc, first, Vertical() ? 0 : 2, enabled);
  look::Arrow(dc, last, Vertical() ? 1 : 3, enabled);
  if (enabled) look::ButtonFace(dc, ThumbRect(), false, false);
  if (Focused()) {
    const RECT t = ThumbRect();
    const RECT f{t.left + 2, t.top + 2, t.right - 2, t.bottom - 2};
    DrawFocusRect(dc, &f);
  }
}

}  // namespace platform

using platform::ScrollBarControl;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar != SB_CTL || !platform::WindowSystem::IsLive(hwnd)) return 0;
  return static_cast<int>(hwnd->Send(SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar != SB_CTL || !platform::WindowSystem::IsLive(hwnd)) return 0;
  return static_cast<int>(hwnd->Send(SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  if (bar != SB_CTL || !platform::WindowSystem::IsLive(hwnd)) return FALSE;
  hwnd->Send(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min), max);
  return TRUE;
}

// Either pointer may be null; the control then leaves that value out.
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  if (bar != SB_CTL || !platform::WindowSystem::IsLive(hwnd)) return FALSE;
  hwnd->Send(SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
  return TRUE;
}
