/*
 * Draws a static control by the type in its style bits and keeps the icon that messages may swap.
 * An icon type can load its picture from its title at creation and resize itself to fit. Painting
 * either hands the whole job to the parent (owner-drawn) or goes through the switch in Paint,
 * where the types that return skip the sunken edge and those that break still get it.
 */
#include "platform/dialogs/StaticControl.h"

#include "platform/windows/WindowDC.h"

#include <cstdlib>

namespace platform {

LRESULT StaticControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      // An icon static names its icon as "#id" (or an id alone) and takes the icon's size.
      const LRESULT r = ControlWindow::WindowProc(msg, wParam, lParam);
      if (Type() == SS_ICON && !Title().empty()) {
        const char* t = Title().c_str();
        if (*t == '#') ++t;
        char* end = nullptr;
        const long id = std::strtol(t, &end, 10);
        // The whole title must be a decimal number: "#12" and "12" both load icon 12, while "12a"
        // loads nothing.
        if (end != t && *end == '\0') icon_ = LoadIcon(nullptr, static_cast<int>(id));
        // With SS_CENTERIMAGE the control keeps its own size and Paint centres the icon in it;
        // otherwise the top left corner stays and the size changes.
        if (icon_ && !(Style() & SS_CENTERIMAGE)) {
          const RECT w = WindowRect();
          Move(RECT{w.left, w.top, w.left + icon_->width, w.top + icon_->height}, false);
        }
      }
      return r;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(this, &ps);
      Paint(dc);
      EndPaint(this, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Answering 1 says that the background is done, so any filling is left to Paint.
      return 1;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Statics let the mouse through to their parent unless they notify.
      return (Style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (Style() & SS_NOTIFY) NotifyParent(STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Style() & SS_NOTIFY) NotifyParent(STN_DBLCLK);
      return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      // The old handle goes back to the caller and is not freed here; the control does not own its
      // icons.
      HICON old = icon_;
      // STM_SETICON carries the icon in wParam, STM_SETIMAGE in lParam.
      icon_ = reinterpret_cast<HICON>(msg == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      Invalidate(nullptr);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(icon_);
    default:
      return ControlWindow::WindowProc(msg, wParam, lParam);
  }
}

void StaticControl::Paint(HDC dc) {
  const RECT c = ClientRect();
  const DWORD t = Type();
  if (t == SS_OWNERDRAW) {
    // The structure lives on the stack, so the parent may use it only while it handles the
    // message.
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(Id());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = IsEnabled() ? 0 : ODS_DISABLED;
    dis.hwndItem = this;
    dis.hDC = dc;
    dis.rcItem = c;
    if (Window* p = Parent()) p->Send(WM_DRAWITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  HBRUSH bg = ControlColor(dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  switch (t) {
    case SS_BLACKRECT: look::Fill(dc, c, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: look::Fill(dc, c, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: look::Fill(dc, c, GetSysColor(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      FillRect(dc, &c, bg);
      const int sys = t == SS_BLACKFRAME ? COLOR_WINDOWFRAME : t == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
      FrameRect(dc, &c, GetSysColorBrush(sys));
      break;
    }
    case SS_ETCHEDHORZ:
      // A dark line with a light one beside it looks like a groove, two pixels thick in all.
      look::Fill(dc, RECT{c.left, c.top, c.right, c.top + 1}, GetSysColor(COLOR_BTNSHADOW));
      look::Fill(dc, RECT{c.left, c.top + 1, c.right, c.top + 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
      return;
    case SS_ETCHEDVERT:
      look::Fill(dc, RECT{c.left, c.top, c.left + 1, c.bottom}, GetSysColor(COLOR_BTNSHADOW));
      look::Fill(dc, RECT{c.left + 1, c.top, c.left + 2, c.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
      return;
    case SS_ETCHEDFRAME:
      FillRect(dc, &c, bg);
      look::Etched(dc, c);
      break;
    case SS_ICON:
    case SS_BITMAP: {
      FillRect(dc, &c, bg);
      if (icon_) {
        int x = 0, y = 0;
        if (Style() & SS_CENTERIMAGE) {
          // The client area starts at 0, so its right edge is its width: an icon of 32 in a width
          // of 50 goes to 9. A larger icon gets a negative place and is cut on both sides.
          x = (c.right - icon_->width) / 2;
          y = (c.bottom - icon_->height) / 2;
        }
        DrawIcon(dc, x, y, icon_);
      }
      break;
    }
    default: {
      FillRect(dc, &c, bg);
      HGDIOBJ old = SelectObject(dc, Font());
      UINT fmt = DT_EXPANDTABS;
      if (t == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
      else if (t == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
      else if (t == SS_LEFT) fmt |= DT_WORDBREAK;
      else fmt |= DT_SINGLELINE;
      if (Style() & SS_NOPREFIX) fmt |= DT_NOPREFIX;
      // DT_VCENTER works only on a single line, so centring turns word wrap off.
      if (Style() & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
      SetBkMode(dc, TRANSPARENT);
      if (IsEnabled()) {
        RECT r = c;
        DrawText(dc, Title().c_str(), -1, &r, fmt);
      } else {
        look::Text(dc, Title(), c, fmt, false);
      }
      SelectObject(dc, old);
      break;
    }
  }
  // Dark above and on the left, light below and on the right. The light edges are drawn last and
  // so take the corners they share with the dark ones.
  if (Style() & SS_SUNKEN) {
    look::Fill(dc, RECT{c.left, c.top, c.right, c.top + 1}, GetSysColor(COLOR_BTNSHADOW));
    look::Fill(dc, RECT{c.left, c.top, c.left + 1, c.bottom}, GetSysColor(COLOR_BTNSHADOW));
    look::Fill(dc, RECT{c.left, c.bottom - 1, c.right, c.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
    look::Fill(dc, RECT{c.right - 1, c.top, c.right, c.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
}

}  // namespace platform
