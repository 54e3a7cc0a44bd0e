/*
 * Runs a list box from its messages: WindowProc changes the items, the selection and the scroll
 * position, and Paint draws from that state. current_ is the selected item of a single-selection
 * list but only the caret of a multiple one, whose selection lies in the items' own flags; top_ is
 * the first row shown. Hit testing, scrolling and painting share ItemArea, ItemHeight, Visible and
 * HasBar, so that they agree. With combo_ set this is the dropped list of a combo box, which gets
 * the notifications. LB_ messages change the selection silently, while the user's actions notify.
 */
#include "platform/dialogs/ListBoxControl.h"

#include "platform/dialogs/DialogFont.h"
#include "platform/windows/Input.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {
namespace {

constexpr int kEdge = 2;
constexpr int kBar = 16;

// An empty prefix matches every text. The casts are needed because tolower is undefined for
// negative char values.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  }
  return true;
}

// When one text is the start of the other, the shorter comes first: "Ab" sorts before "abc".
int CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// Measured once and kept; zero means not yet measured. The result is at least 1, as the callers
// divide by it.
int ListBoxControl::ItemHeight() {
  if (itemHeight_ > 0) return itemHeight_;
  HDC dc = CreateScreenDC();
  HGDIOBJ old = SelectObject(dc, Font());
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  int h = std::max<int>(tm.tmHeight, 1);
  if (Style() & LBS_OWNERDRAWFIXED) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(Id());
    // Filled in beforehand, so a parent that leaves the structure alone gets the height of the
    // font.
    mis.itemHeight = static_cast<UINT>(h);
    if (Window* p = Parent()) p->Send(WM_MEASUREITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&mis));
    h = std::max<int>(static_cast<int>(mis.itemHeight), 1);
  }
  itemHeight_ = h;
  return h;
}

// The area inside the border. The strip of the scroll bar is still part of it, and callers take
// kBar off the right side where HasBar says so.
RECT ListBoxControl::ItemArea() const {
  RECT c = ClientRect();
  const int e = (Style() & WS_BORDER) ? kEdge : 0;
  c = RECT{c.left + e, c.top + e, c.right - e, c.bottom - e};
  return c;
}

// Counts whole rows only: 100 pixels at 16 a row give 6, though Paint also draws the cut seventh.
// At least 1, so that paging and scrolling still move in a very low list.
int ListBoxControl::Visible() {
  const RECT a = ItemArea();
  return std::max<int>((a.bottom - a.top) / ItemHeight(), 1);
}

// LBS_DISABLENOSCROLL keeps the bar even when all items fit; Paint then draws it with grey arrows
// and no thumb.
bool ListBoxControl::HasBar() {
  return (Style() & WS_VSCROLL) && (static_cast<int>(items_.size()) > Visible() || (Style() & LBS_DISABLENOSCROLL));
}

// Gives -1 outside the area, on the scroll bar and below the last item. With top_ 5 and rows of
// 16, a point 40 pixels down is item 5 + 2 = 7.
int ListBoxControl::ItemAt(POINT p) {
  const RECT a = ItemArea();
  if (p.x < a.left || p.x >= a.right - (HasBar() ? kBar : 0) || p.y < a.top || p.y >= a.bottom) return -1;
  const int i = top_ + (p.y - a.top) / ItemHeight();
  return i < static_cast<int>(items_.size()) ? i : -1;
}

// A combo box gets every code whatever the style; a list of its own needs LBS_NOTIFY, except for
// LBN_ERRSPACE.
void ListBoxControl::Notify(WORD code) {
  if (combo_) {
    combo_->Send(WM_COMMAND, MAKELONG(static_cast<WORD>(Id()), code), reinterpret_cast<LPARAM>(static_cast<Window*>(this)));
    return;
  }
  if ((Style() & LBS_NOTIFY) || code == LBN_ERRSPACE) NotifyParent(code);
}

// Scrolls no further than needed: with 6 rows shown from item 0, index 8 makes top_ 3, so that 3
// to 8 are seen.
void ListBoxControl::EnsureVisible(int index) {
  if (index < 0) return;
  if (index < top_) top_ = index;
  if (index >= top_ + Visible()) top_ = index - Visible() + 1;
  top_ = std::max(0, top_);
}

// Ignores an index out of range. In a multiple list this moves the caret and leaves the selected
// flags alone; there it notifies even when the index is unchanged, while a single list notifies
// only of a real change.
void ListBoxControl::Select(int index, bool notify) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  const int before = current_;
  if (!Multi()) {
    for (Item& it : items_) it.selected = false;
    items_[static_cast<std::size_t>(index)].selected = true;
  }
  current_ = index;
  EnsureVisible(index);
  Invalidate(nullptr);
  if (notify && (before != index || Multi())) Notify(LBN_SELCHANGE);
}

// Starts behind `after`, wraps round and tries `after` itself last: with 5 items and `after` 3 the
// order is 4, 0, 1, 2, 3. With -1, or the last item, it starts at 0.
int ListBoxControl::FindPrefix(int after, const std::string& prefix, bool exact) const {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return static_cast<int>(LB_ERR);
  const int start = (after < 0 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    const std::string& t = items_[static_cast<std::size_t>(i)].text;
    if (exact ? CompareNoCase(t, prefix) == 0 : StartsWithNoCase(t, prefix)) return i;
  }
  return static_cast<int>(LB_ERR);
}

// An index out of range, such as -1, appends. The current item keeps its identity: inserting at 2
// while 2 is current makes it 3.
int ListBoxControl::Insert(int at, std::string text) {
  const int n = static_cast<int>(items_.size());
  if (at < 0 || at > n) at = n;
  items_.insert(items_.begin() + at, Item{std::move(text), 0, false});
  if (current_ >= at) ++current_;
  Invalidate(nullptr);
  return at;
}

LRESULT ListBoxControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The count before the message takes effect. Cases that add or remove items must ask items_
  // again afterwards, as LB_DELETESTRING does for top_.
  const int n = static_cast<int>(items_.size());
  // The sign is tested first, so an index of -1 passed as an unsigned value is refused.
  auto valid = [n](WPARAM i) { return static_cast<int>(static_cast<LONG>(i)) >= 0 && static_cast<int>(i) < n; };
  switch (msg) {
    case WM_CREATE: {
      const LRESULT r = ControlWindow::WindowProc(msg, wParam, lParam);
      // Without LBS_NOINTEGRALHEIGHT the list shows whole items only.
      if (!(Style() & LBS_NOINTEGRALHEIGHT) && !combo_) {
        const RECT w = WindowRect();
        const int e = (Style() & WS_BORDER) ? 2 * kEdge : 0;
        const int inner = (w.bottom - w.top) - e;
        // Rounds down, but to one row at least: 100 pixels with a border leave 96, which holds 7
        // rows of 13, so the window becomes 91 + 4 = 95 high.
        const int rows = std::max(inner / ItemHeight(), 1);
        Move(RECT{w.left, w.top, w.right, w.top + rows * ItemHeight() + e}, false);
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
    case WM_SETFONT:
      // The next ItemHeight measures with the new font; a height set by LB_SETITEMHEIGHT is
      // dropped as well.
      itemHeight_ = 0;
      return ControlWindow::WindowProc(msg, wParam, lParam);
    case WM_GETDLGCODE:
      // Asks the dialog to leave arrow keys and characters to the list; otherwise it would use
      // them to move between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEACTIVATE:
      // A click in the dropped list must not take activation from the window the combo box is in.
      return combo_ ? MA_NOACTIVATE : MA_ACTIVATE;
    case LB_ADDSTRING: {
      std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      int at = n;
      if (Style() & LBS_SORT) {
        // Passes over equal texts too, so they stay in the order they were added: "b" put into a,
        // B, c lands at 2. This relies on the items being in order already.
        at = 0;
        while (at < n && CompareNoCase(items_[static_cast<std::size_t>(at)].text, text) <= 0) ++at;
      }
      return Insert(at, std::move(text));
    }
    case LB_INSERTSTRING:
      // Takes the place asked for, even with LBS_SORT. The count itself and -1 append; anything
      // greater is refused.
      if (static_cast<int>(static_cast<LONG>(wParam)) > n) return LB_ERR;
      return Insert(static_cast<int>(static_cast<LONG>(wParam)), lParam ? reinterpret_cast<const char*>(lParam) : "");
    case LB_DELETESTRING:
      if (!valid(wParam)) return LB_ERR;
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(wParam));
      // Deleting the current item leaves none current; deleting one before it moves the index down
      // with it.
      if (current_ == static_cast<int>(wParam)) current_ = -1;
      else if (current_ > static_cast<int>(wParam)) --current_;
      // Keeps the rows filled after the list gets shorter: with 6 rows shown, going from 10 items
      // to 9 lowers a top_ of 4 to 3.
      top_ = std::clamp(top_, 0, std::max(0, static_cast<int>(items_.size()) - Visible()));
      Invalidate(nullptr);
      return static_cast<LRESULT>(items_.size());
    case LB_RESETCONTENT:
      items_.clear();
      current_ = -1;
      top_ = 0;
      Invalidate(nullptr);
      return 0;
    case LB_GETCOUNT:
      return n;
    case LB_GETTEXT:
      if (!valid(wParam) || !lParam) return LB_ERR;
      // The buffer must hold the text and its ending zero; LB_GETTEXTLEN gives the length without
      // that zero.
      std::strcpy(reinterpret_cast<char*>(lParam), items_[wParam].text.c_str());
      return static_cast<LRESULT>(items_[wParam].text.size());
    case LB_GETTEXTLEN:
      return valid(wParam) ? static_cast<LRESULT>(items_[wParam].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
      return valid(wParam) ? static_cast<LRESULT>(items_[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid(wParam)) return LB_ERR;
      items_[wParam].data = static_cast<std::uintptr_t>(lParam);
      return 0;
    case LB_SETCURSEL:
      if (Multi()) return LB_ERR;
      // A negative index clears the selection. LB_ERR is then the normal answer and not a sign of
      // failure.
      if (static_cast<LONG>(wParam) < 0) {
        for (Item& it : items_) it.selected = false;
        current_ = -1;
        Invalidate(nullptr);
        return LB_ERR;
      }
      if (!valid(wParam)) return LB_ERR;
      Select(static_cast<int>(wParam), false);
      return static_cast<LRESULT>(wParam);
    case LB_GETCURSEL:
      if (Multi()) return current_;
      // LB_SETCARETINDEX can move current_ to an item that is not selected, so the flag is tested
      // as well.
      return current_ >= 0 && current_ < n && items_[static_cast<std::size_t>(current_)].selected ? current_ : LB_ERR;
    case LB_SETSEL: {
      if (!Multi()) return LB_ERR;
      const int i = static_cast<int>(lParam);
      // -1 sets or clears every item and leaves the caret where it was.
      if (i == -1) {
        for (Item& it : items_) it.selected = wParam != 0;
      } else if (i >= 0 && i < n) {
        items_[static_cast<std::size_t>(i)].selected = wParam != 0;
        current_ = i;
      } else {
        return LB_ERR;
      }
      Invalidate(nullptr);
      return 0;
    }
    case LB_GETSEL:
      return valid(wParam) ? (items_[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
      if (!Multi()) return LB_ERR;
      return std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.selected; });
    }
    // Writes the selected indexes in rising order, at most wParam of them, and returns how many
    // were written.
    case LB_GETSELITEMS: {
      if (!Multi()) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      int k = 0;
      for (int i = 0; i < n && k < static_cast<int>(wParam); ++i) {
        if (items_[static_cast<std::size_t>(i)].selected) out[k++] = i;
      }
      return k;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return FindPrefix(static_cast<int>(static_cast<LONG>(wParam)), lParam ? reinterpret_cast<const char*>(lParam) : "",
                        msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      const int i = FindPrefix(static_cast<int>(static_cast<LONG>(wParam)), lParam ? reinterpret_cast<const char*>(lParam) : "", false);
      if (i < 0) return LB_ERR;
      if (Multi()) return LB_ERR;
      Select(i, false);
      return i;
    }
    case LB_GETTOPINDEX:
      return top_;
    case LB_SETTOPINDEX:
      if (!valid(wParam) && n > 0) return LB_ERR;
      top_ = std::clamp(static_cast<int>(wParam), 0, std::max(0, n - 1));
      Invalidate(nullptr);
      return 0;
    case LB_SETCARETINDEX:
      if (!valid(wParam)) return LB_ERR;
      // Only the caret moves; no selected flag changes and nothing is notified.
      current_ = static_cast<int>(wParam);
      EnsureVisible(current_);
      Invalidate(nullptr);
      return 0;
    case LB_GETCARETINDEX:
      return current_;
    case LB_SETTABSTOPS: {
      tabStops_.clear();
      const int* stops = reinterpret_cast<const int*>(lParam);
      // A single value is the distance between repeated stops, held to at least 1, while several
      // are positions from the left edge. None leaves the list empty, and DrawItemText then uses
      // its default.
      if (wParam == 1 && stops) tabStops_.push_back(std::max(stops[0], 1));
      for (WPARAM k = 0; wParam > 1 && stops && k < wParam; ++k) tabStops_.push_back(stops[k]);
      Invalidate(nullptr);
      return TRUE;
    }
    case LB_GETITEMHEIGHT:
      return ItemHeight();
    case LB_SETITEMHEIGHT:
      itemHeight_ = std::max<int>(static_cast<int>(LOWORD(static_cast<DWORD>(lParam))), 1);
      Invalidate(nullptr);
      return 0;
    case LB_GETITEMRECT: {
      if (!valid(wParam) || !lParam) return LB_ERR;
      const RECT a = ItemArea();
      // An item scrolled out of view still gets a rectangle: item 2 with top_ 5 and rows of 16
      // starts 48 pixels above the area.
      const int y = a.top + (static_cast<int>(wParam) - top_) * ItemHeight();
      *reinterpret_cast<RECT*>(lParam) = RECT{a.left, y, a.right - (HasBar() ? kBar : 0), y + ItemHeight()};
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!combo_) WindowSystem::SetFocus(this);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT a = ItemArea();
      if (HasBar() && p.x >= a.right - kBar) {
        // A page keeps one row of the previous view: with 6 rows shown it moves by 5.
        const int page = std::max(Visible() - 1, 1);
        // The end squares move by one row. Between them the half of the list that was pressed
        // decides the direction, not the place of the thumb.
        int step = p.y < a.top + kBar ? -1 : p.y >= a.bottom - kBar ? 1 : (p.y < (a.top + a.bottom) / 2 ? -page : page);
        top_ = std::clamp(top_ + step, 0, std::max(0, n - Visible()));
        Invalidate(nullptr);
        return 0;
      }
      const int i = ItemAt(p);
      if (combo_) {
        // The dropped list of a combo box: a press outside it closes it unchanged.
        if (!RectContains(ClientRect(), p)) {
          combo_->Send(WM_COMMAND, MAKELONG(static_cast<WORD>(Id()), CBN_SELENDCANCEL), 0);
        } else if (i >= 0) {
          // The press only marks the item; the combo box is told of the choice when the button is
          // released.
          Select(i, false);
        }
        return 0;
      }
      if (i < 0) return 0;
      if (msg == WM_LBUTTONDBLCLK) {
        // The first press of the double click has already dealt with the selection, so only the
        // notification is left.
        Notify(LBN_DBLCLK);
        return 0;
      }
      // Turns over this one item and leaves the others as they are.
      if (Style() & LBS_MULTIPLESEL || ((Style() & LBS_EXTENDEDSEL) && (wParam & MK_CONTROL))) {
        items_[static_cast<std::size_t>(i)].selected = !items_[static_cast<std::size_t>(i)].selected;
        current_ = i;
        Invalidate(nullptr);
        Notify(LBN_SELCHANGE);
      } else if (Style() & LBS_EXTENDEDSEL) {
        // A plain press in an extended list makes this the only selected item, and it notifies
        // even if it was so before.
        for (Item& it : items_) it.selected = false;
        items_[static_cast<std::size_t>(i)].selected = true;
        current_ = i;
        Invalidate(nullptr);
        Notify(LBN_SELCHANGE);
      } else {
        Select(i, true);
      }
      if (!Multi()) {
        tracking_ = true;
        // With the capture, moves outside the window still arrive and the release is not missed.
        // Multiple lists do not select by dragging.
        SetCapture(this);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracking_ || combo_) {
        const int i = ItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // A dropped list follows the mouse with no button held and stays silent; a list of its own
        // follows only during a drag and notifies at each new item.
        if (i >= 0 && i != current_) Select(i, combo_ == nullptr);
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        tracking_ = false;
        // Another window may have taken the capture meanwhile, and it must keep it.
        if (GetCapture() == this) ReleaseCapture();
      }
      // A release outside the client area sends nothing, so the combo box is not told of a choice.
      if (combo_ && RectContains(ClientRect(), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
        combo_->Send(WM_COMMAND, MAKELONG(static_cast<WORD>(Id()), CBN_SELENDOK), 0);
      return 0;
    case WM_KEYDOWN: {
      int to = current_;
      const int page = std::max(Visible() - 1, 1);
      switch (wParam) {
        case VK_UP: to = current_ - 1; break;
        case VK_DOWN: to = current_ + 1; break;
        case VK_PRIOR: to = current_ - page; break;
        case VK_NEXT: to = current_ + page; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_SPACE:
          if (Multi() && current_ >= 0) {
            items_[static_cast<std::size_t>(current_)].selected = !items_[static_cast<std::size_t>(current_)].selected;
            Invalidate(nullptr);
            Notify(LBN_SELCHANGE);
          }
          return 0;
        default: return 0;
      }
      if (n == 0) return 0;
      // With no current item, any of these keys goes to the first one, even End.
      if (current_ < 0) to = 0;
      to = std::clamp(to, 0, n - 1);
      // In a multiple list the keys move only the caret, and Space turns over the item under it.
      if (Multi()) {
        current_ = to;
        EnsureVisible(to);
        Invalidate(nullptr);
      } else {
        Select(to, true);
      }
      return 0;
    }
    case WM_CHAR: {
      const char c = static_cast<char>(wParam);
      if (static_cast<unsigned char>(c) < 32) return 0;
      // The search starts behind the current item, so typing the same letter again steps through
      // its matches and wraps round.
      const int i = FindPrefix(current_, std::string(1, c), false);
      if (i >= 0) {
        if (Multi()) {
          current_ = i;
          EnsureVisible(i);
          Invalidate(nullptr);
        } else {
          Select(i, true);
        }
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate(nullptr);
      Notify(msg == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_MOUSEWHEEL: {
      // A wheel notch is 120 and moves three rows, upwards when positive: -240 gives -2 steps and
      // adds 6 to top_. A turn of less than 120 in one message moves nothing.
      const int steps = static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam))) / 120;
      top_ = std::clamp(top_ - 3 * steps, 0, std::max(0, n - Visible()));
      Invalidate(nullptr);
      return 0;
    }
    default:
      return ControlWindow::WindowProc(msg, wParam, lParam);
  }
}

void ListBoxControl::DrawItemText(HDC dc, const std::string& text, RECT r) {
  if (!(Style() & LBS_USETABSTOPS) || text.find('\t') == std::string::npos) {
    DrawText(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    return;
  }
  // Tab stops in dialog units of the list's own font.
  const SIZE base = FontBaseUnits(Font());
  std::vector<int> stops;
  // A quarter of the average character width is one unit: a stop at 40 with a width of 7 lies at
  // 70 pixels.
  for (int s : tabStops_) stops.push_back(s * base.cx / 4);
  // The distance between repeated stops: the single stop if there is just one, else 32 units. With
  // several stops it serves the tabs behind the last of them.
  const int every = (tabStops_.size() == 1 ? tabStops_[0] : 32) * base.cx / 4;
  std::size_t from = 0;
  int x = r.left;
  std::size_t tab = 0;
  while (true) {
    const std::size_t to = text.find('\t', from);
    const std::string piece = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    RECT pr{x, r.top, r.right, r.bottom};
    DrawText(dc, piece.c_str(), -1, &pr, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    if (to == std::string::npos) break;
    SIZE sz{};
    GetTextExtentPoint32(dc, piece.c_str(), static_cast<int>(piece.size()), &sz);
    // Measured from the left edge of the item, as the stops are, so columns line up whatever the
    // earlier pieces were.
    const int end = x + sz.cx - r.left;
    int next = 0;
    if (tabStops_.size() > 1) {
      while (tab < stops.size() && stops[tab] <= end) ++tab;
      next = tab < stops.size() ? stops[tab] : (end / std::max(every, 1) + 1) * every;
    } else {
      // The next multiple beyond the text, never the one it ends on: with 64 between stops, an end
      // of 50 goes to 64 and an end of 64 to 128.
      next = (end / std::max(every, 1) + 1) * every;
    }
    x = r.left + next;
    from = to + 1;
  }
}

void ListBoxControl::Paint(HDC dc) {
  const RECT c = ClientRect();
  HBRUSH bg = ControlColor(dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
  // Read right after ControlColor, because the parent may have set its own text colour in the
  // device context while answering; the loop below changes that colour for each item.
  const COLORREF textColour = GetTextColor(dc);
  FillRect(dc, &c, bg);
  if (Style() & WS_BORDER) look::SunkenEdge(dc, c);
  HGDIOBJ old = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  const RECT a = ItemArea();
  const bool bar = HasBar();
  const int right = a.right - (bar ? kBar : 0);
  const int h = ItemHeight();
  const bool focus = Focused() || (combo_ != nullptr);
  // The clipping keeps a cut last row and long texts off the border and the bar. RestoreDC lifts
  // it again, without which the bar could not be drawn, and also undoes what an owner-drawing
  // parent changed.
  SaveDC(dc);
  IntersectClipRect(dc, a.left, a.top, right, a.bottom);
  for (int i = top_; i < static_cast<int>(items_.size()); ++i) {
    const int y = a.top + (i - top_) * h;
    if (y >= a.bottom) break;
    const RECT r{a.left, y, right, y + h};
    const Item& it = items_[static_cast<std::size_t>(i)];
    if (Style() & LBS_OWNERDRAWFIXED) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(Id());
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (it.selected ? ODS_SELECTED : 0) | (focus && i == current_ ? ODS_FOCUS : 0);
      dis.hwndItem = this;
      dis.hDC = dc;
      dis.rcItem = r;
      dis.itemData = it.data;
      // The parent draws the whole row, selection and focus included, so the standard drawing is
      // skipped.
      if (Window* p = Parent()) p->Send(WM_DRAWITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (it.selected) look::Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, it.selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (IsEnabled() ? textColour : GetSysColor(COLOR_GRAYTEXT)));
    DrawItemText(dc, it.text, RECT{r.left + 2, r.top, r.right - 1, r.bottom});
    // Unlike the owner-drawn state above, the standard focus rectangle needs the real focus, so a
    // dropped list without it shows none.
    if (focus && i == current_ && Focused()) DrawFocusRect(dc, &r);
  }
  RestoreDC(dc, -1);
  if (bar) {
    const RECT track{right, a.top, a.right, a.bottom};
    look::Fill(dc, track, GetSysColor(COLOR_SCROLLBAR));
    const RECT up{right, a.top, a.right, a.top + kBar}, down{right, a.bottom - kBar, a.right, a.bottom};
    look::ButtonFace(dc, up, false, false);
    look::ButtonFace(dc, down, false, false);
    const int n = static_cast<int>(items_.size());
    const bool can = n > Visible();
    look::Arrow(dc, up, 0, can && IsEnabled());
    look::Arrow(dc, down, 1, can && IsEnabled());
    const int room = (track.bottom - track.top) - 2 * kBar;
    if (can && room > 8) {
      // The thumb's share of the room is that of the visible rows. In a track of 100 the room is
      // 68; with 6 of 20 items shown the thumb is 68 * 6 / 20 = 20 high, and with top_ 7 of 14 it
      // starts 48 * 7 / 14 = 24 below the upper arrow.
      const int thumbH = std::max(8, room * Visible() / n);
      const int range = std::max(n - Visible(), 1);
      const int y = track.top + kBar + (room - thumbH) * top_ / range;
      look::ButtonFace(dc, RECT{right, y, a.right, y + thumbH}, false, false);
    }
  }
  SelectObject(dc, old);
}

}  // namespace platform
