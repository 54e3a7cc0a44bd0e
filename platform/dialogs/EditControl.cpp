/*
 * Runs a text edit box, single-line or multi-line, from its messages to its painting. WindowProc
 * hands keys and typed characters to Key and Char, which move the caret through MoveCaret or
 * change the text through Replace. Text is addressed by byte offsets, and the selection runs
 * between anchor_ and caret_, which may stand in either order. The line table is a cache of such
 * offsets: a change of text or font has to clear layoutValid_, and Layout must run before lines_
 * is read.
 */
#include "platform/dialogs/EditControl.h"

#include "platform/windows/Clipboard.h"
#include "platform/windows/Input.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {
namespace {

constexpr int kEdge = 2;      // the sunken border
constexpr int kMargin = 1;    // between the border and the text
// Serves as both the width of the vertical bar and the height of its arrow buttons; TextArea, the
// mouse handling and Paint all rely on it.
constexpr int kScrollBar = 16;

bool IsBreak(const std::string& s, std::size_t i) { return s[i] == '\r' || s[i] == '\n'; }

// The length of the line break at i (0 when none).
int BreakLength(const std::string& s, std::size_t i) {
  // The caret may stand at the end of the text, so an offset there is accepted and simply has no
  // break.
  if (i >= s.size()) return 0;
  // The pair is tested first; otherwise its '\r' would count as a break of length 1 and the '\n'
  // would start another line.
  if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') return 2;
  return IsBreak(s, i) ? 1 : 0;
}

}  // namespace

// The scroll bar lies inside the client area, so its room is taken off here. A bordered multi-line
// box with a bar and a client 100 wide gets left 0 + 2 + 1 = 3 and right 100 - 2 - 1 - 16 = 81.
RECT EditControl::TextArea() const {
  RECT c = ClientRect();
  const int e = (Style() & WS_BORDER) ? kEdge : 0;
  c = RECT{c.left + e + kMargin, c.top + e + (Multi() ? 1 : 0), c.right - e - kMargin, c.bottom - e};
  if (Multi() && (Style() & WS_VSCROLL)) c.right -= kScrollBar;
  return c;
}

// Measures on a screen DC of its own, so it also works outside WM_PAINT. The result is at least 1
// because callers divide by it.
int EditControl::LineHeight() {
  HDC dc = CreateScreenDC();
  HGDIOBJ old = SelectObject(dc, Font());
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max<int>(tm.tmHeight, 1);
}

// Measures the text as Shown gives it, so a password box is measured by its mask characters.
int EditControl::TextWidth(const std::string& s) {
  if (s.empty()) return 0;
  HDC dc = CreateScreenDC();
  HGDIOBJ old = SelectObject(dc, Font());
  SIZE sz{};
  const std::string shown = Shown(s);
  // GetTextExtentPoint32 does not expand tabs, so text with a tab is measured by DrawText, with
  // the same tab expansion that Paint uses.
  if (shown.find('\t') == std::string::npos) {
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &sz);
  } else {
    RECT r{0, 0, 0, 0};
    DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
    sz.cx = r.right - r.left;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return sz.cx;
}

// Gives one mask character for each byte, which keeps offsets in the shown text equal to offsets
// in the real text.
std::string EditControl::Shown(const std::string& s) const {
  if (Style() & ES_PASSWORD) return std::string(s.size(), passwordChar_);
  return s;
}

void EditControl::Layout() {
  const RECT area = TextArea();
  const int width = std::max<int>(area.right - area.left, 1);
  // Only the width is compared here, so other causes of a new layout, such as text, font or
  // password character, must clear layoutValid_ themselves.
  if (layoutValid_ && layoutWidth_ == width) return;
  layoutValid_ = true;
  layoutWidth_ = width;
  lines_.clear();
  const std::string& t = Text();
  if (!Multi()) {
    // A single-line box gets one entry covering its whole text, so the caret and painting code can
    // index lines_ in both modes.
    lines_.push_back(Line{0, static_cast<int>(t.size())});
    return;
  }
  const bool wrap = !(Style() & ES_AUTOHSCROLL) && !(Style() & WS_HSCROLL);
  std::size_t i = 0;
  while (true) {
    // One paragraph: up to the next line break.
    std::size_t end = i;
    while (end < t.size() && !IsBreak(t, end)) ++end;
    std::size_t start = i;
    // An empty paragraph takes this branch too, since the wrapping loop would add no line for it.
    if (!wrap || start == end) {
      lines_.push_back(Line{static_cast<int>(start), static_cast<int>(end - start)});
    } else {
      while (start < end) {
        // The longest run of whole words from `start` that fits; a word too long for a line is cut.
        std::size_t fit = start;
        std::size_t lastSpace = std::string::npos;
        // Example: "hello world" with room for 8 characters stops at k = 9 with fit 8 and
        // lastSpace 5, so the cut is 6: "hello " makes one line and "world" starts the next.
        for (std::size_t k = start + 1; k <= end; ++k) {
          if (TextWidth(t.substr(start, k - start)) > width) break;
          fit = k;
          if (k < end && (t[k] == ' ' || t[k] == '\t')) lastSpace = k;
        }
        std::size_t cut = fit;
        if (fit < end) {
          if (lastSpace != std::string::npos && lastSpace > start) {
            cut = lastSpace + 1;  // the space stays at the end of the line
          } else if (fit == start) {
            // Not even one character fits; one is taken all the same, or start would never advance
            // and the loop would not end.
            cut = start + 1;
          }
        }
        lines_.push_back(Line{static_cast<int>(start), static_cast<int>(cut - start)});
        start = cut;
      }
    }
    if (end >= t.size()) break;
    i = end + static_cast<std::size_t>(BreakLength(t, end));
    // A break at the very end opens an empty last line where the caret can stand: "ab\r\n" gives
    // the lines {0, 2} and {4, 0}. Line lengths leave out the break itself.
    if (i >= t.size()) {
      lines_.push_back(Line{static_cast<int>(i), 0});
      break;
    }
  }
  if (lines_.empty()) lines_.push_back(Line{0, 0});
}

const std::vector<EditControl::Line>& EditControl::Lines() {
  Layout();
  return lines_;
}

// Searches from the last line back, so an offset where a wrapped line begins belongs to that line
// and not to the end of the one before. An offset inside a line break belongs to the line it ends.
int EditControl::LineOf(int offset) {
  Layout();
  for (std::size_t k = lines_.size(); k-- > 0;) {
    if (lines_[k].start <= offset) return static_cast<int>(k);
  }
  return 0;
}

// Expects the new text and caret to be in place already. The cache is dropped before
// ScrollToCaret, which lays the lines out again, and the parent is told last, when the state is
// complete.
void EditControl::Changed(bool notify) {
  layoutValid_ = false;
  modified_ = true;
  ScrollToCaret();
  Invalidate(nullptr);
  if (notify) {
    NotifyParent(EN_UPDATE);
    NotifyParent(EN_CHANGE);
  }
}

// Puts the filtered input in place of the selection; an empty input deletes it. False means
// refused, with the text unchanged. The digit and width checks apply only when byUser is set,
// while the length limit and case styles apply to program calls too.
bool EditControl::Replace(const std::string& input, bool byUser) {
  std::string text;
  for (std::size_t i = 0; i < input.size(); ++i) {
    char c = input[i];
    if (!Multi() && IsBreak(input, i)) break;  // one line takes the first line only
    // A lone '\n' is stored as "\r\n", so "a\nb" becomes "a\r\nb"; a '\n' that already follows
    // '\r' is copied as it is.
    if (Multi() && c == '\n' && (i == 0 || input[i - 1] != '\r')) {
      text += "\r\n";
      continue;
    }
    // One character that is not a digit refuses the whole input, so pasting "12a" inserts nothing.
    if (Style() & ES_NUMBER && byUser && !std::isdigit(static_cast<unsigned char>(c))) {
      MessageBeep(0xFFFFFFFF);
      return false;
    }
    if (Style() & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (Style() & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    text += c;
  }
  std::string t = Text();
  const int s = SelStart(), e = SelEnd();
  // The selected text is about to go, so its length counts as free: limit 10, 8 characters and 3
  // of them selected leave 10 - (8 - 3) = 5. Room is negative when the limit was set below the
  // present length.
  const int room = limit_ - (static_cast<int>(t.size()) - (e - s));
  if (room < static_cast<int>(text.size())) {
    text.resize(static_cast<std::size_t>(std::max(room, 0)));
    // Do not split a line break.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    NotifyParent(EN_MAXTEXT);
    // With a selection the edit still goes ahead, and the selected text is deleted even though
    // nothing can be inserted.
    if (text.empty() && s == e) {
      MessageBeep(0xFFFFFFFF);
      return false;
    }
  }
  std::string next = t.substr(0, static_cast<std::size_t>(s)) + text + t.substr(static_cast<std::size_t>(e));
  if (!Multi() && !(Style() & ES_AUTOHSCROLL) && byUser) {
    const RECT a = TextArea();
    // The second test lets through edits that do not widen the text, so a text that is already too
    // wide can still be shortened.
    if (TextWidth(next) > a.right - a.left && TextWidth(next) > TextWidth(t)) {
      MessageBeep(0xFFFFFFFF);
      return false;
    }
  }
  SetTitle(next);
  anchor_ = caret_ = s + static_cast<int>(text.size());
  Changed(true);
  return true;
}

// For a text of 5 characters, (0, -1) selects 0 to 5 and (-1, 3) leaves no selection, with the
// caret at 3. An end past the text is moved to its end. The view does not scroll; EM_SCROLLCARET
// does that.
void EditControl::SetSel(int anchor, int caret) {
  const int n = static_cast<int>(Text().size());
  auto clamp = [n](int v) { return (v < 0 || v > n) ? n : v; };
  anchor_ = anchor < 0 ? 0 : clamp(anchor);
  caret_ = clamp(caret);
  if (anchor == 0 && caret == -1) caret_ = n;
  if (anchor == -1) anchor_ = caret_;
  Invalidate(nullptr);
}

void EditControl::MoveCaret(int to, bool extend) {
  const int n = static_cast<int>(Text().size());
  // Callers may pass caret_ - 1 or caret_ + 1 without checking the ends. In "ab\r\ncd", going left
  // from 4 gives 3, inside the break, and is moved on to 2; going right from 2 ends at 4.
  to = std::clamp(to, 0, n);
  // Never stop between the two characters of a line break.
  if (to > 0 && to < n && Text()[static_cast<std::size_t>(to)] == '\n' && Text()[static_cast<std::size_t>(to - 1)] == '\r')
    to += to < caret_ ? -1 : 1;
  caret_ = to;
  if (!extend) anchor_ = to;
  ScrollToCaret();
  Invalidate(nullptr);
}

// Answers client coordinates with the scrolling taken off, so the point lies outside the text area
// when the caret is scrolled out of view.
POINT EditControl::CaretPoint() {
  Layout();
  const RECT a = TextArea();
  const int line = LineOf(caret_);
  const Line& l = lines_[static_cast<std::size_t>(line)];
  const int x = TextWidth(Text().substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(caret_ - l.start)));
  return POINT{a.left + x - scrollX_, a.top + (line - topLine_) * LineHeight()};
}

void EditControl::ScrollToCaret() {
  Layout();
  const RECT a = TextArea();
  if (!Multi()) {
    const int x = TextWidth(Text().substr(0, static_cast<std::size_t>(caret_)));
    const int w = a.right - a.left;
    // Scrolls a third of the width further than needed, to show what follows: with w 90, the caret
    // at 100 and no scrolling yet, the offset becomes 100 - 90 + 30 = 40.
    if (x - scrollX_ > w) scrollX_ = x - w + w / 3;
    if (x < scrollX_) scrollX_ = std::max(0, x - w / 3);
    // Keeps the right side filled, for instance after a deletion. If the text is only 100 wide, an
    // offset of 40 falls back to 100 - 90 = 10.
    if (scrollX_ > 0 && TextWidth(Text()) - scrollX_ < w) scrollX_ = std::max(0, TextWidth(Text()) - w);
    return;
  }
  const int visible = std::max<int>((a.bottom - a.top) / LineHeight(), 1);
  const int line = LineOf(caret_);
  if (line < topLine_) topLine_ = line;
  if (line >= topLine_ + visible) topLine_ = line - visible + 1;
  topLine_ = std::clamp(topLine_, 0, std::max(0, static_cast<int>(lines_.size()) - 1));
}

int EditControl::OffsetAt(POINT p) {
  Layout();
  const RECT a = TextArea();
  int line = Multi() ? topLine_ + (p.y - a.top) / LineHeight() : 0;
  // Integer division rounds toward zero, so a point just above the area would still count as the
  // top line. Naming the line above lets a drag past the top edge scroll upward.
  if (p.y < a.top && Multi()) line = topLine_ - 1;
  line = std::clamp(line, 0, static_cast<int>(lines_.size()) - 1);
  const Line& l = lines_[static_cast<std::size_t>(line)];
  const int x = p.x - a.left + scrollX_;
  int best = l.start;
  int len = l.length;
  // A wrapped line's last space belongs to it, but the caret goes before it.
  for (int k = 0; k <= len; ++k) {
    const int w = TextWidth(Text().substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(k)));
    const int wNext = k < len ? TextWidth(Text().substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(k + 1))) : w;
    best = l.start + k;
    // The middle of each character decides the side: for one that spans 10 to 18, x = 13 answers
    // the offset before it and x = 15 the one after.
    if (x < (w + wNext) / 2 || k == len) break;
  }
  return best;
}

void EditControl::Key(int vk) {
  const bool shift = Input::KeyState(VK_SHIFT) & 0x8000;
  const bool ctrl = Input::KeyState(VK_CONTROL) & 0x8000;
  const std::string& t = Text();
  switch (vk) {
    case VK_LEFT:
      // Without Shift, an arrow key on a selection only collapses it to the edge on that side.
      if (!shift && SelStart() != SelEnd()) {
        MoveCaret(SelStart(), false);
      } else if (ctrl) {
        // Skips the spaces before the caret, then the word: from the end of "one two " (8) it
        // stops at 4.
        int k = caret_;
        while (k > 0 && std::isspace(static_cast<unsigned char>(t[static_cast<std::size_t>(k - 1)]))) --k;
        while (k > 0 && !std::isspace(static_cast<unsigned char>(t[static_cast<std::size_t>(k - 1)]))) --k;
        MoveCaret(k, shift);
      } else {
        MoveCaret(caret_ - 1, shift);
      }
      return;
    case VK_RIGHT:
      if (!shift && SelStart() != SelEnd()) {
        MoveCaret(SelEnd(), false);
      } else if (ctrl) {
        // Skips the rest of the word, then the spaces after it: from 0 in "one two" it stops at 4.
        int k = caret_;
        const int n = static_cast<int>(t.size());
        while (k < n && !std::isspace(static_cast<unsigned char>(t[static_cast<std::size_t>(k)]))) ++k;
        while (k < n && std::isspace(static_cast<unsigned char>(t[static_cast<std::size_t>(k)]))) ++k;
        MoveCaret(k, shift);
      } else {
        MoveCaret(caret_ + 1, shift);
      }
      return;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Multi()) {
        if (vk == VK_UP) MoveCaret(caret_ - 1, shift);
        if (vk == VK_DOWN) MoveCaret(caret_ + 1, shift);
        return;
      }
      const POINT p = CaretPoint();
      const RECT a = TextArea();
      // A page is one line less than the visible count, so a line of the old view stays in sight.
      const int page = std::max<int>((a.bottom - a.top) / LineHeight() - 1, 1);
      const int step = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -page : page;
      const int line = std::clamp(LineOf(caret_) + step, 0, static_cast<int>(Lines().size()) - 1);
      const int saveTop = topLine_;
      // With the top line at 0, the y of a row leads OffsetAt straight to that line number, even
      // one out of view. The true value returns before MoveCaret, whose scrolling starts from it.
      topLine_ = 0;
      const int to = OffsetAt(POINT{p.x, a.top + line * LineHeight() + 1});
      topLine_ = saveTop;
      MoveCaret(to, shift);
      return;
    }
    case VK_HOME:
      if (ctrl || !Multi()) {
        MoveCaret(0, shift);
      } else {
        MoveCaret(Lines()[static_cast<std::size_t>(LineOf(caret_))].start, shift);
      }
      return;
    case VK_END:
      if (ctrl || !Multi()) {
        MoveCaret(static_cast<int>(t.size()), shift);
      } else {
        const Line l = Lines()[static_cast<std::size_t>(LineOf(caret_))];
        int end = l.start + l.length;
        // The caret stays before a wrapped line's trailing space.
        if (end > l.start && end < static_cast<int>(t.size()) && t[static_cast<std::size_t>(end - 1)] == ' ' &&
            !IsBreak(t, static_cast<std::size_t>(end)))
          --end;
        MoveCaret(end, shift);
      }
      return;
    case VK_DELETE:
      if (Style() & ES_READONLY) return;
      if (shift) {
        Send(WM_CUT);
        return;
      }
      if (SelStart() == SelEnd()) {
        if (caret_ >= static_cast<int>(t.size())) return;
        // Selects the character after the caret so that Replace deletes it. A "\r\n" goes as one:
        // in "a\r\nb" with the caret at 1, the anchor becomes 3.
        anchor_ = caret_ + std::max(1, BreakLength(t, static_cast<std::size_t>(caret_)));
      }
      Replace("", true);
      return;
    case VK_INSERT:
      if (shift) Send(WM_PASTE);
      if (ctrl) Send(WM_COPY);
      return;
    default:
      return;
  }
}

// The clipboard codes come before the read-only test so that copying still works there; WM_CUT and
// WM_PASTE check the style themselves.
void EditControl::Char(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u == 3) {  // Ctrl+C
    Send(WM_COPY);
    return;
  }
  if (u == 24) {
    Send(WM_CUT);
    return;
  }
  if (u == 22) {
    Send(WM_PASTE);
    return;
  }
  if (Style() & ES_READONLY) {
    if (u >= 32 || u == 8) MessageBeep(0xFFFFFFFF);
    return;
  }
  if (u == 8) {  // Backspace
    if (SelStart() == SelEnd()) {
      if (caret_ == 0) return;
      const std::string& t = Text();
      int back = 1;
      if (caret_ >= 2 && t[static_cast<std::size_t>(caret_ - 1)] == '\n' && t[static_cast<std::size_t>(caret_ - 2)] == '\r') back = 2;
      // As with Delete, the character to remove is first made the selection, with "\r\n" taken
      // whole.
      anchor_ = caret_ - back;
    }
    Replace("", true);
    return;
  }
  if (u == 13 || u == 10) {
    // Code 10, which Windows sends for Ctrl+Enter, breaks the line in any multi-line box, while
    // plain Enter needs ES_WANTRETURN.
    if (Multi() && (u == 10 || (Style() & ES_WANTRETURN))) Replace("\r\n", true);
    return;
  }
  if (u == 9) {
    if (Multi()) Replace("\t", true);
    return;
  }
  if (u < 32) return;
  Replace(std::string(1, c), true);
}

LRESULT EditControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(this, &ps);
      Paint(dc);
      EndPaint(this, &ps);
      return 0;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi()) {
        code |= DLGC_WANTALLKEYS;
        // Takes back the claim on all keys for Escape, plain Tab and, without ES_WANTRETURN, plain
        // Enter, leaving them to the dialog. A null lParam means no particular key is asked about.
        if (const MSG* m = reinterpret_cast<const MSG*>(lParam); m && m->message == WM_KEYDOWN) {
          const bool ctrl = Input::KeyState(VK_CONTROL) & 0x8000;
          if (m->wParam == VK_ESCAPE || (m->wParam == VK_TAB && !ctrl) ||
              (m->wParam == VK_RETURN && !ctrl && !(Style() & ES_WANTRETURN)))
            code &= ~DLGC_WANTALLKEYS;
        }
      }
      return code;
    }
    case WM_SETTEXT: {
      // Goes past Replace, so the limit, the case styles and the digit check do not apply. The old
      // caret and scroll offsets may not fit the new text and are reset with it.
      SetTitle(lParam ? reinterpret_cast<const char*>(lParam) : "");
      anchor_ = caret_ = 0;
      scrollX_ = 0;
      topLine_ = 0;
      layoutValid_ = false;
      modified_ = false;
      Invalidate(nullptr);
      if (!Multi()) NotifyParent(EN_CHANGE);
      return TRUE;
    }
    case WM_SIZE:
      layoutValid_ = false;
      return ControlWindow::WindowProc(msg, wParam, lParam);
    case WM_SETFONT:
      // A new font changes the measured widths but not the area's width, so Layout would not
      // notice it by itself.
      layoutValid_ = false;
      return ControlWindow::WindowProc(msg, wParam, lParam);
    case WM_CHAR:
      Char(static_cast<char>(wParam));
      return 0;
    case WM_KEYDOWN:
      Key(static_cast<int>(wParam));
      return 0;
    case WM_SETFOCUS:
      Invalidate(nullptr);
      NotifyParent(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // A drag ends with the focus, so later mouse moves no longer extend the selection.
      selecting_ = false;
      Invalidate(nullptr);
      NotifyParent(EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      WindowSystem::SetFocus(this);
      if (Multi() && (Style() & WS_VSCROLL) && GET_X_LPARAM(lParam) >= TextArea().right) {
        // The scroll bar: the arrows move a line, the track a page.
        const RECT c = ClientRect();
        const int y = GET_Y_LPARAM(lParam);
        const int page = std::max<int>((TextArea().bottom - TextArea().top) / LineHeight() - 1, 1);
        // The arrow zones match the buttons Paint draws. No thumb is drawn on the track, so its
        // upper half pages up and its lower half pages down.
        int step = y < c.top + kEdge + kScrollBar ? -1 : y >= c.bottom - kEdge - kScrollBar ? 1 : 0;
        if (step == 0) step = y < (c.top + c.bottom) / 2 ? -page : page;
        Send(EM_LINESCROLL, 0, step);
        return 0;
      }
      const bool shift = wParam & MK_SHIFT;
      MoveCaret(OffsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), shift);
      selecting_ = true;
      // With the capture, mouse moves outside the window still reach the drag.
      SetCapture(this);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      const std::string& t = Text();
      int s = OffsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), e = s;
      // The bounds check is part of the test, so both loops stop at the ends of the text. Anything
      // but white space counts as part of a word.
      auto word = [&](int k) { return k >= 0 && k < static_cast<int>(t.size()) && !std::isspace(static_cast<unsigned char>(t[static_cast<std::size_t>(k)])); };
      while (word(s - 1)) --s;
      while (word(e)) ++e;
      SetSel(s, e);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (selecting_) MoveCaret(OffsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
      return 0;
    case WM_LBUTTONUP:
      if (selecting_) {
        selecting_ = false;
        if (GetCapture() == this) ReleaseCapture();
      }
      return 0;
    case WM_COPY:
      // A password box puts nothing on the clipboard.
      if (SelStart() != SelEnd() && !(Style() & ES_PASSWORD))
        SetClipboardText(Text().substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelEnd() - SelStart())));
      return 0;
    case WM_CUT:
      if (Style() & ES_READONLY) return 0;
      Send(WM_COPY);
      Replace("", true);
      return 0;
    case WM_CLEAR:
      if (!(Style() & ES_READONLY)) Replace("", true);
      return 0;
    case WM_PASTE:
      if (Style() & ES_READONLY) return 0;
      // Pasted text counts as the user's, so it passes the same checks as typing.
      if (auto text = ClipboardText()) Replace(*text, true);
      return 0;
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart());
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd());
      // The result holds only the low 16 bits of each end; beyond 65535 the caller needs the two
      // pointers.
      return MAKELONG(static_cast<WORD>(SelStart()), static_cast<WORD>(SelEnd()));
    case EM_SETSEL:
      SetSel(static_cast<int>(static_cast<LONG>(wParam)), static_cast<int>(lParam));
      return 0;
    case EM_SCROLLCARET:
      ScrollToCaret();
      Invalidate(nullptr);
      return TRUE;
    case EM_REPLACESEL:
      Replace(lParam ? reinterpret_cast<const char*>(lParam) : "", false);
      return 0;
    case EM_LIMITTEXT:
      // Zero asks for the largest limit. Text already longer than a new limit is not cut; only
      // later insertions are held to it.
      limit_ = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
      return 0;
    case EM_GETLIMITTEXT:
      return limit_;
    case EM_GETMODIFY:
      return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY:
      modified_ = wParam != 0;
      return 0;
    case EM_SETREADONLY:
      SetStyleBits(wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY));
      Invalidate(nullptr);
      return TRUE;
    case EM_SETPASSWORDCHAR:
      passwordChar_ = static_cast<char>(wParam);
      if (wParam) SetStyleBits(Style() | ES_PASSWORD);
      else SetStyleBits(Style() & ~ES_PASSWORD);
      layoutValid_ = false;
      Invalidate(nullptr);
      return 0;
    case EM_GETPASSWORDCHAR:
      return (Style() & ES_PASSWORD) ? static_cast<unsigned char>(passwordChar_) : 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(Lines().size());
    case EM_GETFIRSTVISIBLELINE:
      return Multi() ? topLine_ : 0;
    case EM_LINEINDEX: {
      int line = static_cast<int>(static_cast<LONG>(wParam));
      // A negative line asks for the caret's line; a line past the last answers -1.
      if (line < 0) line = LineOf(caret_);
      if (line >= static_cast<int>(Lines().size())) return -1;
      return Lines()[static_cast<std::size_t>(line)].start;
    }
    case EM_LINEFROMCHAR: {
      int at = static_cast<int>(static_cast<LONG>(wParam));
      if (at < 0) at = SelStart();
      return LineOf(at);
    }
    // The parameter is a character offset, not a line number.
    case EM_LINELENGTH: {
      int at = static_cast<int>(static_cast<LONG>(wParam));
      if (at < 0) at = caret_;
      return Lines()[static_cast<std::size_t>(LineOf(at))].length;
    }
    case EM_GETLINE: {
      // The buffer's first word holds its size; the line is copied without a terminating zero.
      const int line = static_cast<int>(wParam);
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || line < 0 || line >= static_cast<int>(Lines().size())) return 0;
      WORD size = 0;
      // The size is read before the text overwrites it, and by memcpy because the buffer need not
      // be aligned for a WORD.
      std::memcpy(&size, buf, sizeof size);
      const Line l = Lines()[static_cast<std::size_t>(line)];
      const int n = std::min<int>(l.length, size);
      std::memcpy(buf, Text().data() + l.start, static_cast<std::size_t>(n));
      return n;
    }
    case EM_LINESCROLL:
      if (Multi()) {
        // Moves the view only; the caret keeps its offset and may go out of sight.
        topLine_ = std::clamp(topLine_ + static_cast<int>(lParam), 0, std::max(0, static_cast<int>(Lines().size()) - 1));
        Invalidate(nullptr);
      }
      return TRUE;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = TextArea();
      return 0;
    case EM_CANUNDO:
      return FALSE;
    default:
      return ControlWindow::WindowProc(msg, wParam, lParam);
  }
}

void EditControl::Paint(HDC dc) {
  const RECT c = ClientRect();
  const bool grey = !IsEnabled() || (Style() & ES_READONLY);
  HBRUSH bg = ControlColor(dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, grey ? COLOR_BTNFACE : COLOR_WINDOW);
  // Read before any drawing, because drawing a selection changes the DC's text colour and the
  // unselected pieces need this one again.
  const COLORREF textColour = GetTextColor(dc);
  FillRect(dc, &c, bg);
  if (Style() & WS_BORDER) look::SunkenEdge(dc, c);
  HGDIOBJ old = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  Layout();
  const RECT a = TextArea();
  const int h = LineHeight();
  const bool focus = Focused();
  const bool showSel = focus || (Style() & ES_NOHIDESEL);
  // Saved with the font already selected, so that the clip to the text area can be lifted before
  // the scroll bar is drawn.
  SaveDC(dc);
  IntersectClipRect(dc, a.left, a.top, a.right, a.bottom);
  const int first = Multi() ? topLine_ : 0;
  for (int k = first; k < static_cast<int>(lines_.size()); ++k) {
    const int y = a.top + (k - first) * h;
    if (y >= a.bottom) break;
    const Line& l = lines_[static_cast<std::size_t>(k)];
    const std::string line = Text().substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.length));
    int x = a.left - scrollX_;
    if (!Multi() && (Style() & (ES_CENTER | ES_RIGHT))) {
      const int w = TextWidth(line);
      x = (Style() & ES_RIGHT) ? a.right - w : a.left + (a.right - a.left - w) / 2;
    }
    // Clips the selection to this line: for a line at 10 with length 5, a selection from 12 to 20
    // gives s = 2 and e = 5. A line outside the selection gets s == e and is drawn in one piece.
    const int s = std::clamp(SelStart() - l.start, 0, l.length), e = std::clamp(SelEnd() - l.start, 0, l.length);
    auto draw = [&](int from, int to, bool selected) {
      if (to <= from) return;
      const std::string piece = line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
      // Each piece is placed by the width of all the text before it on the line.
      const int px = x + TextWidth(line.substr(0, static_cast<std::size_t>(from)));
      const int pw = TextWidth(piece);
      if (selected) look::Fill(dc, RECT{px, y, px + pw, y + h}, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (IsEnabled() ? textColour : GetSysColor(COLOR_GRAYTEXT)));
      RECT r{px, y, px + pw + 1, y + h};
      const std::string shown = Shown(piece);
      DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP);
    };
    if (showSel && s < e) {
      draw(0, s, false);
      draw(s, e, true);
      draw(e, l.length, false);
    } else {
      draw(0, l.length, false);
    }
  }
  // The caret is a bar painted with the text, which is why each caret move invalidates the window.
  // It is left out while text is selected.
  if (focus && SelStart() == SelEnd()) {
    const POINT p = CaretPoint();
    look::Fill(dc, RECT{p.x, p.y, p.x + 1, p.y + h}, GetSysColor(COLOR_WINDOWTEXT));
  }
  // Lifts the clip, since the scroll bar lies outside the text area. The restored state still
  // holds the control's font, so the old one is put back only afterwards.
  RestoreDC(dc, -1);
  if (Multi() && (Style() & WS_VSCROLL)) {
    const int e2 = (Style() & WS_BORDER) ? kEdge : 0;
    const RECT bar{c.right - e2 - kScrollBar, c.top + e2, c.right - e2, c.bottom - e2};
    look::Fill(dc, bar, GetSysColor(COLOR_SCROLLBAR));
    const RECT up{bar.left, bar.top, bar.right, bar.top + kScrollBar};
    const RECT down{bar.left, bar.bottom - kScrollBar, bar.right, bar.bottom};
    look::ButtonFace(dc, up, false, false);
    look::ButtonFace(dc, down, false, false);
    look::Arrow(dc, up, 0, IsEnabled());
    look::Arrow(dc, down, 1, IsEnabled());
  }
  SelectObject(dc, old);
}

}  // namespace platform
