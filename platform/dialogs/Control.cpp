/*
 * Makes controls from class names through one table that lookup and registration share, handles
 * the messages common to all controls, and paints the classic raised and sunken look in system
 * colours. Messages that ControlWindow does not handle go on to DefWindowProc. Before painting, a
 * control can settle its colours by a round trip: it sets defaults on the context, then lets the
 * parent change them and answer with a brush. The drawing helpers build their edges from one-pixel
 * fills and frames, so the order of the calls decides which colour wins at a shared corner.
 */
#include "platform/dialogs/Control.h"

#include "platform/base/Trace.h"
#include "platform/dialogs/ButtonControl.h"
#include "platform/dialogs/ComboBoxControl.h"
#include "platform/dialogs/EditControl.h"
#include "platform/dialogs/ListBoxControl.h"
#include "platform/dialogs/ScrollBarControl.h"
#include "platform/dialogs/StaticControl.h"
#include "platform/gdi/Pen.h"

#include <cctype>
#include <map>

namespace platform {
namespace {

// The cast to unsigned char matters where char is signed: std::tolower is undefined for negative
// values other than EOF.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The table is built on the first call, so a registration that runs during static initialisation
// still finds it ready. Its keys must be lower case, because lookups are lowered first.
std::map<std::string, ControlFactory>& Factories() {
  static std::map<std::string, ControlFactory> f = {
      {"button", [] () -> ControlWindow* { return new ButtonControl; }},
      {"static", [] () -> ControlWindow* { return new StaticControl; }},
      {"edit", [] () -> ControlWindow* { return new EditControl; }},
      {"listbox", [] () -> ControlWindow* { return new ListBoxControl; }},
      {"combobox", [] () -> ControlWindow* { return new ComboBoxControl; }},
      {"scrollbar", [] () -> ControlWindow* { return new ScrollBarControl; }},
  };
  return f;
}

}  // namespace

// Uses find rather than operator[], so an unknown name does not leave an empty entry behind.
ControlWindow* MakeControl(const std::string& className) {
  auto it = Factories().find(Lower(className));
  return it == Factories().end() ? nullptr : it->second();
}

// A name already in the table is replaced: registering "BUTTON" takes over from the built-in
// "button" for later calls of MakeControl.
void RegisterControlClass(const std::string& className, ControlFactory factory) {
  Factories()[Lower(className)] = factory;
}

HFONT ControlWindow::Font() const {
  return font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The id is cut to 16 bits, so an id of -1 reaches the parent as 0xFFFF. The pointer is made a
// Window* before it becomes a number, so the receiver must turn it back into that type. Without a
// parent nothing is sent.
void ControlWindow::NotifyParent(WORD code) {
  if (Window* p = Parent()) {
    p->Send(WM_COMMAND, MAKELONG(static_cast<WORD>(Id()), code), reinterpret_cast<LPARAM>(static_cast<Window*>(this)));
  }
}

// The defaults are set before the parent is asked, so whatever the parent's handler sets on the
// context stays. A zero answer only selects the default brush; it does not undo colours the parent
// has changed.
HBRUSH ControlWindow::ControlColor(HDC dc, UINT msg, int defaultBackground) {
  SetTextColor(dc, GetSysColor(IsEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(defaultBackground));
  if (Window* p = Parent()) {
    const LRESULT r = p->Send(msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(static_cast<Window*>(this)));
    if (r) return reinterpret_cast<HBRUSH>(r);
  }
  return GetSysColorBrush(defaultBackground);
}

// A doubled '&' stands for a literal one and is skipped as a pair: "Save && E&xit" gives 'X'. The
// loop stops one short of the end, so a trailing '&' marks nothing.
char ControlWindow::Mnemonic(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

LRESULT ControlWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFONT:
      // Only the handle is kept and nothing here deletes it, so the font must outlive its use by
      // the control.
      font_ = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<DWORD>(lParam))) Invalidate(nullptr, true);
      return 0;
    case WM_GETFONT:
      // Answers the font that was set, so the result is null while Font() is falling back to the
      // stock font.
      return reinterpret_cast<LRESULT>(font_);
    case WM_ENABLE:
      Invalidate(nullptr, true);
      return 0;
    case WM_SETTEXT: {
      // The default handling comes first, so that the repaint finds the new text.
      const LRESULT r = DefWindowProc(msg, wParam, lParam);
      Invalidate(nullptr, true);
      return r;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(Title().size());
    case WM_ERASEBKGND:
      return 1;  // each control paints its whole area
    default:
      return DefWindowProc(msg, wParam, lParam);
  }
}

namespace look {

void Fill(HDC dc, const RECT& r, COLORREF c) {
  if (IsRectEmpty(r)) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

namespace {
// The end coordinate is excluded: x0 = 2 and x1 = 5 fill columns 2, 3 and 4. VLine treats y1 the
// same way.
void HLine(HDC dc, int x0, int x1, int y, COLORREF c) { Fill(dc, RECT{x0, y, x1, y + 1}, c); }
void VLine(HDC dc, int x, int y0, int y1, COLORREF c) { Fill(dc, RECT{x, y0, x + 1, y1}, c); }
}  // namespace

void ButtonFace(HDC dc, const RECT& r0, bool pushed, bool isDefault) {
  RECT r = r0;
  const COLORREF face = GetSysColor(COLOR_BTNFACE), hi = GetSysColor(COLOR_BTNHIGHLIGHT),
                 sh = GetSysColor(COLOR_BTNSHADOW), dk = GetSysColor(COLOR_3DDKSHADOW),
                 lt = GetSysColor(COLOR_3DLIGHT);
  // The dark frame takes one pixel on each side, and everything after it is drawn inside the
  // smaller rectangle.
  if (isDefault || pushed) {
    HBRUSH black = CreateSolidBrush(dk);
    FrameRect(dc, &r, black);
    DeleteObject(black);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  Fill(dc, r, face);
  if (pushed) {
    HBRUSH b = CreateSolidBrush(sh);
    FrameRect(dc, &r, b);
    DeleteObject(b);
    return;
  }
  // The light lines stop one pixel short and the dark ones run the full length, so dark owns the
  // top right and bottom left corners. In a 10 by 10 face the highlight covers columns 0 to 8 of
  // row 0, and the dark line columns 0 to 9 of row 9.
  HLine(dc, r.left, r.right - 1, r.top, hi);
  VLine(dc, r.left, r.top, r.bottom - 1, hi);
  HLine(dc, r.left, r.right, r.bottom - 1, dk);
  VLine(dc, r.right - 1, r.top, r.bottom, dk);
  HLine(dc, r.left + 1, r.right - 2, r.top + 1, lt);
  VLine(dc, r.left + 1, r.top + 1, r.bottom - 2, lt);
  HLine(dc, r.left + 1, r.right - 1, r.bottom - 2, sh);
  VLine(dc, r.right - 2, r.top + 1, r.bottom - 1, sh);
}

// Same geometry as the raised face with the colours exchanged. Only the two-pixel edge is drawn;
// the interior is left to the caller.
void SunkenEdge(HDC dc, const RECT& r) {
  const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW),
                 dk = GetSysColor(COLOR_3DDKSHADOW), lt = GetSysColor(COLOR_3DLIGHT);
  HLine(dc, r.left, r.right - 1, r.top, sh);
  VLine(dc, r.left, r.top, r.bottom - 1, sh);
  HLine(dc, r.left, r.right, r.bottom - 1, hi);
  VLine(dc, r.right - 1, r.top, r.bottom, hi);
  HLine(dc, r.left + 1, r.right - 2, r.top + 1, dk);
  VLine(dc, r.left + 1, r.top + 1, r.bottom - 2, dk);
  HLine(dc, r.left + 1, r.right - 1, r.bottom - 2, lt);
  VLine(dc, r.right - 2, r.top + 1, r.bottom - 1, lt);
}

void Etched(HDC dc, const RECT& r) {
  const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
  HBRUSH s = CreateSolidBrush(sh), h = CreateSolidBrush(hi);
  const RECT outer{r.left, r.top, r.right - 1, r.bottom - 1};
  const RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
  // The two frames are offset by one pixel and cross each other. The highlight goes first, so the
  // shadow stays whole at the crossings.
  FrameRect(dc, &inner, h);
  FrameRect(dc, &outer, s);
  DeleteObject(s);
  DeleteObject(h);
}

void Text(HDC dc, const std::string& text, RECT r, UINT format, bool enabled) {
  SetBkMode(dc, TRANSPARENT);
  if (enabled) {
    DrawText(dc, text.c_str(), -1, &r, format);
    return;
  }
  const COLORREF was = GetTextColor(dc);
  // The highlight copy lies one pixel right and down and must be drawn before the grey text, which
  // would otherwise be partly covered.
  RECT emboss = OffsetRectBy(r, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawText(dc, text.c_str(), -1, &emboss, format);
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, text.c_str(), -1, &r, format);
  SetTextColor(dc, was);
}

void CheckMark(HDC dc, int x, int y, COLORREF c) {
  // A tick of 7 by 7 pixels, three pixels thick.
  static const POINT kStrokes[] = {{0, 2}, {1, 3}, {2, 4}, {3, 3}, {4, 2}, {5, 1}, {6, 0}};
  // Each point is the top of a column three pixels high: {2, 4} fills rows 4 to 6 below y, the
  // lowest part of the tick.
  for (const POINT& p : kStrokes) Fill(dc, RECT{x + p.x, y + p.y, x + p.x + 1, y + p.y + 3}, c);
}

// Four lines form the triangle. Pointing up, the widths are 1, 3, 5 and 7 pixels from the tip
// down; pointing down, they run 7, 5, 3 and 1. A dir outside 0 to 2 is drawn as right.
void Arrow(HDC dc, const RECT& r, int dir, bool enabled) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < 4; ++i) {
    switch (dir) {
      case 0: HLine(dc, cx - i, cx + i + 1, cy - 2 + i, c); break;
      case 1: HLine(dc, cx - 3 + i, cx + 4 - i, cy - 1 + i, c); break;
      case 2: VLine(dc, cx - 2 + i, cy - i, cy + i + 1, c); break;
      default: VLine(dc, cx - 1 + i, cy - 3 + i, cy + 4 - i, c); break;
    }
  }
}

}  // namespace look
}  // namespace platform

// Kinds without a case, MB_OK among them, are traced as "default". The answer is TRUE in every
// case.
BOOL MessageBeep(UINT type) {
  const char* kind = "default";
  switch (type) {
    case 0x10: kind = "stop"; break;
    case 0x20: kind = "question"; break;
    case 0x30: kind = "exclamation"; break;
    case 0x40: kind = "information"; break;
    case 0xFFFFFFFF: kind = "simple"; break;
    default: break;
  }
  platform::Trace::Line("beep", {{"sound", kind}});
  return TRUE;
}
