/*
 * Runs a drop-down combo box whose items and selection live in a separate list box, so the closed
 * field, the CB_ messages and the keyboard code all read or change that list. Messages enter
 * through WindowProc, which hands item messages to the list under their LB_ equivalents and sends
 * selection changes through Choose and opening or closing through Drop. WM_CREATE must run before
 * the list can be shown, since it measures the drop height and makes the list a window. Moves
 * inside an open list stay provisional until a WM_COMMAND accepts them or puts back the selection
 * saved at opening.
 */
#include "platform/dialogs/ComboBoxControl.h"

#include "platform/windows/Input.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>

namespace platform {
namespace {
constexpr int kButton = 16;
}

// The list is given the address of list_ as well as its owner, so the pointer can be cleared when
// the list's window ends; code that may run after that has to test list_ for null.
ComboBoxControl::ComboBoxControl() : list_(new ListBoxControl) { list_->SetOwnerCombo(this, &list_); }

ComboBoxControl::~ComboBoxControl() {
  // A list that became a window ends with it (and clears list_); one that never did is ours.
  if (list_ && list_->IsCreated()) list_->Destroy();
  delete list_;
}

// Item height plus 6 pixels for edges and padding: items of 14 give a field of 20. The 14 stands
// in when the list is gone.
int ComboBoxControl::FieldHeight() { return (list_ ? list_->ItemHeight() : 14) + 6; }

int ComboBoxControl::Current() const { return list_ ? list_->Current() : -1; }

// Any negative index clears the selection. The parent hears CBN_SELCHANGE only if the list's
// selection really differs afterwards, so pressing Up on the first item stays silent. Needs a live
// list_.
void ComboBoxControl::Choose(int index, bool notify) {
  const int before = list_->Current();
  if (index < 0) {
    list_->Send(LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  } else {
    list_->Send(LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  Invalidate(nullptr);
  if (notify && before != list_->Current()) NotifyParent(CBN_SELCHANGE);
}

void ComboBoxControl::Drop(bool show) {
  if (show == dropped_) return;
  if (show) {
    // Sent before the items are counted and the selection is saved, so a parent that fills the
    // list in its handler gets a popup sized for the new items.
    NotifyParent(CBN_DROPDOWN);
    beforeDrop_ = list_->Current();
    const RECT s = ScreenRect();
    const int items = std::max<int>(static_cast<int>(list_->Items().size()), 1);
    // An empty list still counts as one row. With 3 items of 14 and a dropHeight_ of 100, the
    // height is 3 * 14 + 2 = 44; with 20 items it stays at 100.
    const int h = std::min(dropHeight_, items * list_->ItemHeight() + 2);
    int top = s.bottom;
    // No room below the field: the list opens upwards, its bottom edge on the field's top.
    if (top + h > GetSystemMetrics(SM_CYSCREEN)) top = s.top - h;
    list_->Move(RECT{s.left, top, s.right, top + std::max(h, list_->ItemHeight() + 2)});
    dropped_ = true;
    list_->Show(SW_SHOWNA);
    list_->BringToTop();
    SetCapture(list_);
  } else {
    // Cleared before the capture and the list are let go, so a nested Drop(false) set off by those
    // steps returns at once and CBN_CLOSEUP is not sent twice.
    dropped_ = false;
    if (GetCapture() == list_) ReleaseCapture();
    list_->Show(SW_HIDE);
    Invalidate(nullptr);
    NotifyParent(CBN_CLOSEUP);
  }
}

LRESULT ComboBoxControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Once its list is gone (the window tree ending around it) the combo box only winds down.
  if (!list_ && msg != WM_DESTROY && msg != WM_NCDESTROY) return ControlWindow::WindowProc(msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: {
      const LRESULT r = ControlWindow::WindowProc(msg, wParam, lParam);
      const RECT w = WindowRect();
      // The height asked for at creation covers field and open list together. Created 120 high
      // with items of 14, the window shrinks to 20 and dropHeight_ becomes 100; at least one row
      // is always kept.
      dropHeight_ = std::max<int>((w.bottom - w.top) - FieldHeight(), list_->ItemHeight() + 2);
      Move(RECT{w.left, w.top, w.right, w.top + FieldHeight()}, false);
      // The list is a hidden popup of its own from the start, so that it takes its messages.
      list_->Create(nullptr, RECT{0, 0, w.right - w.left, dropHeight_},
                    WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | ((Style() & CBS_SORT) ? LBS_SORT : 0), "", 0);
      return r;
    }
    case WM_DESTROY:
      if (dropped_) Drop(false);
      if (list_ && list_->IsCreated()) list_->Destroy();
      return ControlWindow::WindowProc(msg, wParam, lParam);
    case WM_GETTEXTLENGTH: {
      const int i = Current();
      return list_ && i >= 0 && i < static_cast<int>(list_->Items().size())
                 ? static_cast<LRESULT>(list_->Items()[static_cast<std::size_t>(i)].text.size())
                 : 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(this, &ps);
      Paint(dc);
      EndPaint(this, &ps);
      return 0;
    }
    case WM_SETFONT:
      list_->Send(WM_SETFONT, wParam, 0);
      return ControlWindow::WindowProc(msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_COMMAND:
      // From the dropped list.
      if (HIWORD(static_cast<DWORD>(wParam)) == CBN_SELENDOK && dropped_) {
        // Closing comes first, so the parent receives CBN_CLOSEUP, then CBN_SELCHANGE if the
        // selection differs from the one at opening, then CBN_SELENDOK.
        Drop(false);
        if (list_->Current() != beforeDrop_) NotifyParent(CBN_SELCHANGE);
        NotifyParent(CBN_SELENDOK);
      } else if (HIWORD(static_cast<DWORD>(wParam)) == CBN_SELENDCANCEL && dropped_) {
        // Puts the old selection back without a CBN_SELCHANGE.
        Choose(beforeDrop_, false);
        Drop(false);
        NotifyParent(CBN_SELENDCANCEL);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      WindowSystem::SetFocus(this);
      Drop(!dropped_);
      return 0;
    case WM_KEYDOWN: {
      const int n = static_cast<int>(list_->Items().size());
      const bool alt = Input::KeyState(VK_MENU) & 0x8000;
      if (wParam == VK_F4 || ((wParam == VK_DOWN || wParam == VK_UP) && alt)) {
        Drop(!dropped_);
        return 0;
      }
      if (dropped_ && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        // Takes the same path as a choice made in the list; MAKELONG puts the code in the high
        // word, where WM_COMMAND looks for it.
        Send(WM_COMMAND, MAKELONG(0, wParam == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL), 0);
        return 0;
      }
      // Also protects the clamps below, whose upper bound n - 1 would fall under the lower bound
      // 0.
      if (n == 0) return 0;
      int to = list_->Current();
      switch (wParam) {
        case VK_UP:
        // With nothing selected (-1), Up picks the first item, as Down does through -1 + 1.
        case VK_LEFT: to = to < 0 ? 0 : to - 1; break;
        case VK_DOWN:
        case VK_RIGHT: to = to + 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_PRIOR: to -= 8; break;
        case VK_NEXT: to += 8; break;
        default: return 0;
      }
      // While open, only the list's selection moves, with no notice to the parent. The target is
      // clamped: from item 5 of 10, Page Down gives 13 and lands on 9.
      if (dropped_) {
        list_->Send(LB_SETCURSEL, static_cast<WPARAM>(std::clamp(to, 0, n - 1)), 0);
        Invalidate(nullptr);
        return 0;
      }
      Choose(std::clamp(to, 0, n - 1), true);
      return 0;
    }
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        Drop(!dropped_);
        return 0;
      }
      return ControlWindow::WindowProc(msg, wParam, lParam);
    case WM_CHAR: {
      const char c = static_cast<char>(wParam);
      // Compared as unsigned because plain char may be signed, which would make characters above
      // 127 negative and drop them with the control codes.
      if (static_cast<unsigned char>(c) < 32) return 0;
      const char s[2] = {c, 0};
      const int i = static_cast<int>(list_->Send(LB_FINDSTRING, static_cast<WPARAM>(list_->Current()), reinterpret_cast<LPARAM>(s)));
      if (i >= 0) Choose(i, true);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (msg == WM_KILLFOCUS && dropped_) Drop(false);
      Invalidate(nullptr);
      NotifyParent(msg == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
      return 0;
    case CB_ADDSTRING: return list_->Send(LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return list_->Send(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      const LRESULT r = list_->Send(LB_DELETESTRING, wParam, lParam);
      Invalidate(nullptr);
      return r;
    }
    case CB_RESETCONTENT:
      list_->Send(LB_RESETCONTENT, 0, 0);
      Invalidate(nullptr);
      return 0;
    case CB_GETCOUNT: return list_->Send(LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return list_->Send(LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
      const int n = static_cast<int>(list_->Items().size());
      // Narrowed to a signed 32-bit value so that -1 stays negative however wide WPARAM is. Any
      // index out of range, -1 included, clears the selection and answers CB_ERR.
      const int i = static_cast<int>(static_cast<LONG>(wParam));
      Choose(i >= 0 && i < n ? i : -1, false);
      return i >= 0 && i < n ? i : CB_ERR;
    }
    case CB_GETLBTEXT: return list_->Send(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return list_->Send(LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA: return list_->Send(LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return list_->Send(LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return list_->Send(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return list_->Send(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      const LRESULT r = list_->Send(LB_SELECTSTRING, wParam, lParam);
      Invalidate(nullptr);
      return r;
    }
    case CB_SHOWDROPDOWN:
      Drop(wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return dropped_ ? TRUE : FALSE;
    case CB_LIMITTEXT:
      return TRUE;
    case WM_GETTEXT: {
      const int i = list_->Current();
      const std::string t = i >= 0 && i < static_cast<int>(list_->Items().size()) ? list_->Items()[static_cast<std::size_t>(i)].text : "";
      // A zero size must leave here, since wParam - 1 would wrap round to a huge count.
      if (wParam == 0 || lParam == 0) return 0;
      // The size includes the terminator: "Hello" into 4 bytes copies "Hel" and answers 3.
      const std::size_t n = std::min<std::size_t>(t.size(), wParam - 1);
      t.copy(reinterpret_cast<char*>(lParam), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    default:
      return ControlWindow::WindowProc(msg, wParam, lParam);
  }
}

void ComboBoxControl::Paint(HDC dc) {
  const RECT c = ClientRect();
  HBRUSH bg = ControlColor(dc, WM_CTLCOLOREDIT, IsEnabled() ? COLOR_WINDOW : COLOR_BTNFACE);
  FillRect(dc, &c, bg);
  look::SunkenEdge(dc, c);
  // For a client area of 100 by 20 the button spans x 82 to 98 and y 2 to 18, inside the sunken
  // edge, and the field spans x 3 to 81.
  const RECT button{c.right - 2 - kButton, c.top + 2, c.right - 2, c.bottom - 2};
  look::ButtonFace(dc, button, dropped_, false);
  look::Arrow(dc, dropped_ ? OffsetRectBy(button, 1, 1) : button, 1, IsEnabled());
  const RECT field{c.left + 3, c.top + 3, button.left - 1, c.bottom - 3};
  const int i = list_->Current();
  HGDIOBJ old = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  // The highlight and focus rectangle show only while closed.
  if (Focused() && !dropped_) {
    look::Fill(dc, field, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, GetSysColor(IsEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  }
  if (i >= 0 && i < static_cast<int>(list_->Items().size())) {
    RECT r{field.left + 1, field.top, field.right, field.bottom};
    // DT_NOPREFIX keeps an ampersand in an item as plain text.
    DrawText(dc, list_->Items()[static_cast<std::size_t>(i)].text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (Focused() && !dropped_) DrawFocusRect(dc, &field);
  // Takes the control's font out of the DC before the caller ends painting.
  SelectObject(dc, old);
}

}  // namespace platform
