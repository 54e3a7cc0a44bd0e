/*
 * Turns mouse, keyboard and BM_ messages into a pushed state and a check state, and draws the
 * button according to the type in its style bits. A mouse release, a released space bar and
 * BM_CLICK all end in Clicked, which updates the automatic types and then tells the parent. The
 * tracking_ and spaceDown_ flags remember which input began a press, so that a release without its
 * press does nothing and a lost capture or focus cancels it.
 */
#include "platform/dialogs/ButtonControl.h"

#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"

namespace platform {

bool ButtonControl::IsCheck() const {
  const DWORD t = Type();
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

void ButtonControl::SetPushed(bool pushed) {
  // Mouse moves during a press arrive here constantly; only a real change costs a repaint.
  if (pushed_ == pushed) return;
  pushed_ = pushed;
  Invalidate(nullptr);
}

// Clears the other automatic radio buttons of the group, without notifying the parent about them.
// Plain BS_RADIOBUTTON siblings keep their check.
void ButtonControl::UncheckGroupSiblings() {
  Window* p = Parent();
  if (!p) return;
  // The group runs from the nearest WS_GROUP control at or before this one to the next.
  const auto& kids = p->Children();
  std::size_t me = 0;
  while (me < kids.size() && kids[me] != this) ++me;
  if (me == kids.size()) return;
  // With WS_GROUP on children 1 and 4 and a click on child 3, this walks back to 1 and the loop
  // below covers 1 to 3. With no WS_GROUP before this control, the group starts at child 0.
  std::size_t first = me;
  while (first > 0 && !(kids[first]->Style() & WS_GROUP)) --first;
  for (std::size_t k = first; k < kids.size(); ++k) {
    // The first control carries WS_GROUP itself, so only a later one ends the group.
    if (k > first && (kids[k]->Style() & WS_GROUP)) break;
    auto* b = dynamic_cast<ButtonControl*>(kids[k]);
    if (b && b != this && b->Type() == BS_AUTORADIOBUTTON && b->check_) {
      b->check_ = 0;
      b->Invalidate(nullptr);
    }
  }
}

// Only the automatic types change their own check here; for the others the parent must answer
// BN_CLICKED with BM_SETCHECK.
void ButtonControl::Clicked() {
  const DWORD t = Type();
  if (t == BS_AUTOCHECKBOX) {
    check_ = check_ ? 0 : 1;
    Invalidate(nullptr);
  } else if (t == BS_AUTO3STATE) {
    // Runs through 0, 1, 2 and back to 0.
    check_ = (check_ + 1) % 3;
    Invalidate(nullptr);
  } else if (t == BS_AUTORADIOBUTTON) {
    if (!check_) {
      check_ = 1;
      Invalidate(nullptr);
    }
    // Done even if this button was already checked, since BM_SETCHECK can leave two buttons of a
    // group checked.
    UncheckGroupSiblings();
  }
  // Sent last, so that a parent asking for the check state gets the new one.
  NotifyParent(BN_CLICKED);
}

LRESULT ButtonControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(this, &ps);
      Paint(dc);
      EndPaint(this, &ps);
      return 0;
    }
    case WM_GETDLGCODE: {
      const DWORD t = Type();
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      if (IsRadio()) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    case BM_GETCHECK:
      return IsCheck() || IsRadio() ? check_ : 0;
    case BM_SETCHECK:
      if (IsCheck() || IsRadio()) {
        // Keeps the low two bits, so 4 counts as 0. Setting a radio button this way leaves its
        // siblings alone; only Clicked clears them.
        const int v = static_cast<int>(wParam) & 3;
        if (v != check_) {
          check_ = v;
          Invalidate(nullptr);
        }
      }
      return 0;
    case BM_GETSTATE:
      // The check sits in the low two bits with the flags above it: checked, pushed and focused
      // gives 1 + 4 + 8 = 13.
      return (IsCheck() || IsRadio() ? check_ : 0) | (pushed_ ? BST_PUSHED : 0) | (Focused() ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      // Only the type bits are replaced; flags such as WS_GROUP and BS_LEFTTEXT survive.
      const DWORD keep = Style() & ~BS_TYPEMASK;
      SetStyleBits(keep | (static_cast<DWORD>(wParam) & BS_TYPEMASK));
      if (LOWORD(static_cast<DWORD>(lParam))) Invalidate(nullptr);
      return 0;
    }
    case BM_CLICK:
      if (!IsEnabled() || Type() == BS_GROUPBOX) return 0;
      Clicked();
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click; treated as a press, it still
    // makes its own click.
    case WM_LBUTTONDBLCLK:
      if (Type() == BS_GROUPBOX) return 0;
      WindowSystem::SetFocus(this);
      // The capture keeps moves and the release coming here when the pointer leaves the button.
      SetCapture(this);
      tracking_ = true;
      SetPushed(true);
      return 0;
    case WM_MOUSEMOVE:
      if (tracking_) {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The button springs up outside and goes down again inside; the release reads this state
        // to decide whether it was a click.
        SetPushed(RectContains(ClientRect(), p));
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        // Cleared before the capture is released, so that WM_CAPTURECHANGED finds no press to
        // cancel.
        tracking_ = false;
        // Must be read before SetPushed(false) wipes it.
        const bool inside = pushed_;
        SetPushed(false);
        if (GetCapture() == this) ReleaseCapture();
        if (inside) Clicked();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window taking the capture cancels the press without a click.
      if (tracking_ && reinterpret_cast<Window*>(lParam) != this) {
        tracking_ = false;
        SetPushed(false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && Type() != BS_GROUPBOX) {
        spaceDown_ = true;
        // Key repeat sends this again and again; SetPushed ignores the repeats.
        SetPushed(true);
        return 0;
      }
      return ControlWindow::WindowProc(msg, wParam, lParam);
    case WM_KEYUP:
      // A space pressed while another control had the focus must not click this one on its
      // release.
      if (wParam == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        SetPushed(false);
        Clicked();
        return 0;
      }
      return ControlWindow::WindowProc(msg, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (msg == WM_KILLFOCUS) {
        // Drops a half-finished space press, so its later release does not click.
        spaceDown_ = false;
        SetPushed(false);
      }
      Invalidate(nullptr);
      if (Style() & BS_NOTIFY) NotifyParent(msg == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    default:
      return ControlWindow::WindowProc(msg, wParam, lParam);
  }
}

void ButtonControl::Paint(HDC dc) {
  const RECT c = ClientRect();
  HGDIOBJ oldFont = SelectObject(dc, Font());
  const bool enabled = IsEnabled();
  const DWORD t = Type();
  if (t == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(Id());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (pushed_ ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (Focused() ? ODS_FOCUS : 0);
    dis.hwndItem = this;
    dis.hDC = dc;
    dis.rcItem = c;
    // The parent draws the whole button; the structure is a local and lives only until this method
    // returns.
    if (Window* p = Parent()) p->Send(WM_DRAWITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&dis));
    SelectObject(dc, oldFont);
    return;
  }
  // The brush is chosen through the parent's colour message: boxes, radio buttons and group boxes
  // ask as static text, push buttons as buttons.
  HBRUSH bg = ControlColor(dc, t == BS_GROUPBOX || IsCheck() || IsRadio() ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN,
                           COLOR_BTNFACE);
  // Comes after ControlColor, so it replaces any text colour set on the DC there.
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  if (IsPush()) {
    // A default button has the heavy frame; so has the focused push button.
    const bool isDefault = t == BS_DEFPUSHBUTTON;
    look::ButtonFace(dc, c, pushed_, isDefault);
    RECT text = c;
    // The label moves one pixel right and down with the pressed face.
    if (pushed_) text = OffsetRectBy(text, 1, 1);
    look::Text(dc, Title(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    if (Focused()) {
      const RECT f{c.left + 4, c.top + 4, c.right - 4, c.bottom - 4};
      DrawFocusRect(dc, &f);
    }
  } else if (t == BS_GROUPBOX) {
    FillRect(dc, &c, bg);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The frame's top edge runs through the middle of the title: at a text height of 16 it lies 8
    // pixels down.
    const int half = tm.tmHeight / 2;
    look::Etched(dc, RECT{c.left, c.top + half, c.right, c.bottom});
    if (!Title().empty()) {
      RECT tr{c.left + 8, c.top, c.right - 8, c.top + tm.tmHeight};
      RECT calc = tr;
      DrawText(dc, Title().c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
      // Wipes the frame line behind the title, with 2 pixels to spare on each side, but stops 6
      // pixels short of the right edge however long the title is.
      const RECT gap{tr.left - 2, c.top, std::min(calc.right + 2, c.right - 6), c.top + tm.tmHeight};
      FillRect(dc, &gap, bg);
      look::Text(dc, Title(), tr, DT_LEFT | DT_SINGLELINE, enabled);
    }
  } else {
    FillRect(dc, &c, bg);
    constexpr int kBox = 13;
    const bool leftText = (Style() & BS_LEFTTEXT) != 0;
    const int boxX = leftText ? c.right - kBox : c.left;
    // In a control 20 pixels high the box runs from 3 to 16.
    const int boxY = (c.bottom - kBox) / 2;
    const RECT box{boxX, boxY, boxX + kBox, boxY + kBox};
    const COLORREF inside = GetSysColor(pushed_ || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    if (IsRadio()) {
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
      HBRUSH fill = CreateSolidBrush(inside);
      HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, fill);
      Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
      // The old pen and brush go back first, because a GDI object must not be deleted while
      // selected.
      SelectObject(dc, op);
      SelectObject(dc, ob);
      DeleteObject(pen);
      DeleteObject(fill);
      if (check_) {
        HBRUSH dot = CreateSolidBrush(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
        HGDIOBJ op2 = SelectObject(dc, none), ob2 = SelectObject(dc, dot);
        // Bounds of 5 pixels, with 4 on either side, centre the dot in the 13 pixel box.
        Ellipse(dc, box.left + 4, box.top + 4, box.left + 9, box.top + 9);
        SelectObject(dc, op2);
        SelectObject(dc, ob2);
        DeleteObject(dot);
      }
    } else {
      look::SunkenEdge(dc, box);
      // State 2, the undetermined one, has a grey mark on the button face colour.
      look::Fill(dc, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2},
                 check_ == 2 ? GetSysColor(COLOR_BTNFACE) : inside);
      if (check_) look::CheckMark(dc, box.left + 3, box.top + 3,
                                  GetSysColor(enabled && check_ == 1 ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    RECT tr = leftText ? RECT{c.left, c.top, c.right - kBox - 4, c.bottom} : RECT{c.left + kBox + 4, c.top, c.right, c.bottom};
    const UINT fmt = (Style() & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    look::Text(dc, Title(), tr, fmt | (leftText ? DT_RIGHT : DT_LEFT), enabled);
    if (Focused() && !Title().empty()) {
      RECT calc = tr;
      DrawText(dc, Title().c_str(), -1, &calc, DT_CALCRECT | fmt);
      const int h = calc.bottom - calc.top;
      // The measured rectangle does not give the centred position, so it is worked out again here:
      // text 14 high in a control of 20 starts at 3.
      const int top = (Style() & BS_MULTILINE) ? tr.top : (c.bottom - h) / 2;
      const RECT f{calc.left - 1, top - 1, std::min<LONG>(calc.right + 1, c.right), std::min<LONG>(top + h + 1, c.bottom)};
      DrawFocusRect(dc, &f);
    }
  }
  SelectObject(dc, oldFont);
}

}  // namespace platform
