/*
 * Shows a modal message box that the platform lays out, paints and runs itself. MessageBox
 * disables the enabled top-level windows, creates a MessageBoxWindow and pumps the message queue
 * until the box's result is no longer 0. Keys, clicks and a close request set that result from the
 * window procedure, while a script's answer is stored by the loop. Afterwards the windows are
 * enabled again, activation and focus go back, and the outcome is traced. The button tables serve
 * both the window and the script answers, so both accept the same results.
 */
#include "platform/windows/MessageBox.h"

#include "platform/backend/Backend.h"
#include "platform/windows/Input.h"
#include "platform/windows/MessageQueue.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/Text.h"
#include "platform/base/Trace.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowDC.h"
#include "platform/base/StringHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

std::string g_title = "nebrix";

struct ButtonSpec {
  int result;
  const char* label;
  // Upper case, because it is compared with a virtual-key code, and letter keys have the codes of
  // their capitals.
  char mnemonic;  // 0: none
};

// The order is the order on screen from left to right, and also the numbering used by focus and
// default button. There is at least one button for every type, so index 0 is valid.
std::vector<ButtonSpec> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK", 0}, {IDCANCEL, "Cancel", 0}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort", 'A'}, {IDRETRY, "&Retry", 'R'}, {IDIGNORE, "&Ignore", 'I'}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes", 'Y'}, {IDNO, "&No", 'N'}, {IDCANCEL, "Cancel", 0}};
    case MB_YESNO: return {{IDYES, "&Yes", 'Y'}, {IDNO, "&No", 'N'}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry", 'R'}, {IDCANCEL, "Cancel", 0}};
    default: return {{IDOK, "OK", 0}};
  }
}

// What Escape answers: Cancel when there is one, OK for a lone OK, else nothing.
int EscapeResult(UINT type) {
  // A 0 leaves the box open: with Yes/No or Abort/Retry/Ignore the user has to pick a button.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_OK: return IDOK;
    default: return 0;
  }
}

int DefaultIndex(UINT type, size_t count) {
  // The default-button bits count in steps of 0x100, so MB_DEFBUTTON2 gives index 1. A box with a
  // lone OK has no index 1 and falls back to 0.
  const size_t i = ((type & MB_DEFMASK) >> 8);
  return static_cast<int>(i < count ? i : 0);
}

constexpr int kCaption = 20;
constexpr int kMargin = 12;
constexpr int kIcon = 32;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kButtonGap = 8;

// Its handlers only record the answer in result; they do not close the window. The loop in
// MessageBox watches that field and destroys the box.
class MessageBoxWindow final : public Window {
 public:
  MessageBoxWindow(std::string text, std::string caption, UINT type)
      : text_(std::move(text)), caption_(std::move(caption)), type_(type), buttons_(ButtonsFor(type)) {
    focus_ = DefaultIndex(type, buttons_.size());
  }

  // Computes the screen rectangle and stores the text and body sizes that Draw needs, so it must
  // run before the first paint. Example: text of 100 by 13, two buttons, no icon and a short
  // caption. The text needs 124 pixels and the buttons 158 + 24 = 182, so the width is 182; the
  // height is 20 + 12 + 13 + 12 + 23 + 12 = 92.
  RECT Layout() {
    // Measure the text with the dialog font, wrapped to at most 400 pixels.
    HDC dc = CreateScreenDC();
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT t{0, 0, 400, 0};
    // DT_CALCRECT draws nothing and writes the needed size into t. The wrapping, prefix and tab
    // flags must match those in Draw, or the painted lines would break differently from the
    // measured ones.
    DrawText(dc, text_.c_str(), -1, &t, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    RECT c{0, 0, 600, 0};
    DrawText(dc, caption_.c_str(), -1, &c, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    const bool icon = (type_ & MB_ICONMASK) != 0;
    textW_ = std::max<int>(t.right - t.left, 1);
    textH_ = std::max<int>(t.bottom - t.top, 1);
    const int n = static_cast<int>(buttons_.size());
    const int buttonsW = n * kButtonW + (n - 1) * kButtonGap;
    int w = kMargin + (icon ? kIcon + kMargin : 0) + textW_ + kMargin;
    w = std::max({w, buttonsW + 2 * kMargin, static_cast<int>(c.right - c.left) + 2 * kMargin, 160});
    // Capping the size at the screen keeps x and y below from going negative.
    w = std::min(w, kScreenWidth);
    const int body = std::max(textH_, icon ? kIcon : 0);
    int h = kCaption + kMargin + body + kMargin + kButtonH + kMargin;
    h = std::min(h, kScreenHeight);
    const int x = (kScreenWidth - w) / 2, y = (kScreenHeight - h) / 2;
    bodyTop_ = kCaption + kMargin;
    bodyH_ = body;
    return RECT{x, y, x + w, y + h};
  }

  // Painting and hit testing both call this, so a click lands on what is seen. With a client width
  // of 182 and two buttons, total is 158 and the left edges are 12 and 12 + 83 = 95.
  RECT ButtonRect(size_t i) const {
    const RECT c = ClientRect();
    const int n = static_cast<int>(buttons_.size());
    const int total = n * kButtonW + (n - 1) * kButtonGap;
    const int left = (c.right - total) / 2 + static_cast<int>(i) * (kButtonW + kButtonGap);
    const int top = c.bottom - kMargin - kButtonH;
    return RECT{left, top, left + kButtonW, top + kButtonH};
  }

  // 0 means not answered yet; any other value ends the loop in MessageBox.
  int result = 0;
  const std::vector<ButtonSpec>& Buttons() const { return buttons_; }
  int FocusedResult() const { return buttons_[static_cast<size_t>(focus_)].result; }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(this, &ps);
        Draw(dc);
        EndPaint(this, &ps);
        return 0;
      }
      case WM_KEYDOWN:
      // Keys pressed with Alt held arrive as WM_SYSKEYDOWN, so Alt+Y works like Y.
      case WM_SYSKEYDOWN:
        Key(static_cast<int>(wParam));
        return 0;
      case WM_LBUTTONDOWN:
      // The second press of a quick pair arrives as a double-click and has to count as a press
      // too.
      case WM_LBUTTONDBLCLK:
        pressed_ = HitButton(lParam);
        if (pressed_ >= 0) {
          focus_ = pressed_;
          // With the capture held, the button-up message arrives even if the cursor has left the
          // box, so pressed_ cannot stay set.
          SetCapture(this);
          Invalidate(nullptr);
        }
        return 0;
      case WM_LBUTTONUP: {
        const int was = pressed_;
        pressed_ = -1;
        if (GetCapture() == this) ReleaseCapture();
        // Only a release over the button that was pressed answers. Releasing elsewhere cancels the
        // click, though the focus stays on that button.
        if (was >= 0 && HitButton(lParam) == was) result = buttons_[static_cast<size_t>(was)].result;
        Invalidate(nullptr);
        return 0;
      }
      case WM_CLOSE: {
        const int esc = EscapeResult(type_);
        // Without an Escape answer the close request is swallowed and the box stays.
        if (esc) result = esc;
        return 0;
      }
      default:
        return DefWindowProc(msg, wParam, lParam);
    }
  }

 private:
  int HitButton(LPARAM lParam) const {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (size_t i = 0; i < buttons_.size(); ++i) {
      if (RectContains(ButtonRect(i), p)) return static_cast<int>(i);
    }
    return -1;
  }

  void Key(int vk) {
    const int n = static_cast<int>(buttons_.size());
    // Uses the state that belongs to the key message being handled, not the state of the keyboard
    // right now.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (vk) {
      case VK_RETURN:
      case VK_SPACE:
        result = FocusedResult();
        return;
      case VK_ESCAPE:
        if (int esc = EscapeResult(type_)) result = esc;
        return;
      case VK_TAB:
        // Stepping back adds n - 1 instead of subtracting 1, which keeps the remainder from going
        // negative: with three buttons and focus 0, Shift+Tab gives (0 + 2) % 3 = 2.
        focus_ = (focus_ + (shift ? n - 1 : 1)) % n;
        Invalidate(nullptr);
        return;
      case VK_LEFT:
      case VK_UP:
        focus_ = (focus_ + n - 1) % n;
        Invalidate(nullptr);
        return;
      case VK_RIGHT:
      case VK_DOWN:
        focus_ = (focus_ + 1) % n;
        Invalidate(nullptr);
        return;
      default:
        for (const ButtonSpec& b : buttons_) {
          if (b.mnemonic && vk == b.mnemonic) {
            result = b.result;
            return;
          }
        }
    }
  }

  static void Fill(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }

  void DrawIcon(HDC dc, int x, int y) {
    const UINT icon = type_ & MB_ICONMASK;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    COLORREF fill = RGB(255, 255, 255);
    const char* mark = "";
    COLORREF markColour = RGB(255, 255, 255);
    if (icon == MB_ICONSTOP) {
      fill = RGB(255, 0, 0);
      mark = "X";
    } else if (icon == MB_ICONQUESTION) {
      fill = RGB(255, 255, 255);
      mark = "?";
      markColour = RGB(0, 0, 255);
    } else if (icon == MB_ICONEXCLAMATION) {
      fill = RGB(255, 255, 0);
      mark = "!";
      markColour = RGB(0, 0, 0);
    } else if (icon == MB_ICONINFORMATION) {
      fill = RGB(255, 255, 255);
      mark = "i";
      markColour = RGB(0, 0, 255);
    }
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    if (icon == MB_ICONEXCLAMATION) {
      // A triangle, row by row, with a black edge.
      for (int row = 0; row < kIcon - 2; ++row) {
        // half grows from 0 in row 0 to 29 * 16 / 30 = 15 in row 29, so the black span widens from
        // 2 pixels to the full 32.
        const int half = (row * (kIcon / 2)) / (kIcon - 2);
        const RECT span{x + kIcon / 2 - half - 1, y + row, x + kIcon / 2 + half + 1, y + row + 1};
        Fill(dc, span, RGB(0, 0, 0));
        // Leaves a black edge of 2 pixels on each side. The first row wide enough for any fill is
        // row 4, where half is 2 and the span is 6.
        if (row > 1 && span.right - span.left > 4) {
          Fill(dc, RECT{span.left + 2, span.top, span.right - 2, span.bottom}, fill);
        }
      }
      Fill(dc, RECT{x, y + kIcon - 3, x + kIcon, y + kIcon - 1}, RGB(0, 0, 0));
    } else {
      Ellipse(dc, x, y, x + kIcon, y + kIcon);
    }
    // The old brush and pen go back first, because a GDI object must not be deleted while it is
    // selected into a DC.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    SetTextColor(dc, markColour);
    RECT r{x, y + 4, x + kIcon, y + kIcon};
    DrawText(dc, mark, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

  // Paints from back to front, each fill covering part of the one before, so the order of the
  // calls matters.
  void Draw(HDC dc) {
    const RECT c = ClientRect();
    Fill(dc, c, RGB(192, 192, 192));
    // Raised frame.
    Fill(dc, RECT{0, 0, c.right, 1}, RGB(255, 255, 255));
    Fill(dc, RECT{0, 0, 1, c.bottom}, RGB(255, 255, 255));
    Fill(dc, RECT{0, c.bottom - 1, c.right, c.bottom}, RGB(0, 0, 0));
    Fill(dc, RECT{c.right - 1, 0, c.right, c.bottom}, RGB(0, 0, 0));
    // Caption bar.
    Fill(dc, RECT{2, 2, c.right - 2, kCaption}, RGB(0, 0, 128));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT cap{6, 2, c.right - 6, kCaption};
    DrawText(dc, caption_.c_str(), -1, &cap, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Icon and text.
    int textLeft = kMargin;
    if (type_ & MB_ICONMASK) {
      DrawIcon(dc, kMargin, bodyTop_);
      textLeft += kIcon + kMargin;
    }
    SetTextColor(dc, RGB(0, 0, 0));
    // Text shorter than the icon is centred beside it: 13 pixels of text in a body of 32 start (32
    // - 13) / 2 = 9 below bodyTop_.
    RECT t{textLeft, bodyTop_ + std::max(0, (bodyH_ - textH_) / 2), c.right - kMargin,
           bodyTop_ + bodyH_ + 1};
    DrawText(dc, text_.c_str(), -1, &t, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    // Buttons.
    for (size_t i = 0; i < buttons_.size(); ++i) {
      const RECT b = ButtonRect(i);
      const bool focused = static_cast<int>(i) == focus_;
      const bool down = static_cast<int>(i) == pressed_;
      // The bevel comes from nested fills. A raised button of width 75 has black in column 0,
      // white in 1, the face in 2 to 71, shadow in 72 and 73, and black in 74. A pressed one keeps
      // a dark line at the left and top only.
      Fill(dc, b, RGB(0, 0, 0));
      const RECT in{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
      Fill(dc, in, down ? RGB(128, 128, 128) : RGB(255, 255, 255));
      const RECT face{in.left + 1, in.top + 1, in.right - (down ? 0 : 1), in.bottom - (down ? 0 : 1)};
      if (!down) Fill(dc, RECT{face.left, face.top, face.right + 1, face.bottom + 1}, RGB(128, 128, 128));
      Fill(dc, RECT{face.left, face.top, face.right - (down ? 0 : 1), face.bottom - (down ? 0 : 1)},
           RGB(192, 192, 192));
      if (focused) {
        // The default (focused) button has a second, heavy frame.
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        // Lies one pixel outside the button, in the gap between neighbours.
        const RECT outer{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1};
        FrameRect(dc, &outer, black);
        DeleteObject(black);
      }
      RECT label = b;
      if (down) label = OffsetRectBy(label, 1, 1);
      // DT_NOPREFIX is left out here, unlike for the caption and text, so the & in a label
      // underlines its mnemonic.
      DrawText(dc, buttons_[i].label, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
  }

  std::string text_;
  std::string caption_;
  UINT type_;
  std::vector<ButtonSpec> buttons_;
  // An index into buttons_, kept in range by the modulo steps in Key.
  int focus_ = 0;
  // The button held by the mouse, or -1 for none.
  int pressed_ = -1;
  int textW_ = 0, textH_ = 0, bodyTop_ = 0, bodyH_ = 0;
};

}  // namespace

void SetMessageBoxTitle(const std::string& title) { g_title = title; }
const std::string& MessageBoxTitle() { return g_title; }

const char* MessageBoxIconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return "stop";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "exclamation";
    case MB_ICONINFORMATION: return "information";
    default: return "none";
  }
}

const char* MessageBoxButtonsName(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return "okcancel";
    case MB_ABORTRETRYIGNORE: return "abortretryignore";
    case MB_YESNOCANCEL: return "yesnocancel";
    case MB_YESNO: return "yesno";
    case MB_RETRYCANCEL: return "retrycancel";
    default: return "ok";
  }
}

// These spellings are also what MessageBoxResultFor compares a script's answer with, so changing
// one changes which answers fit.
const char* MessageBoxResultName(int result) {
  switch (result) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDABORT: return "abort";
    case IDRETRY: return "retry";
    case IDIGNORE: return "ignore";
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return "none";
  }
}

// Case and a leading "id" do not matter: "IDYES" becomes "idyes" and then "yes". The answer must
// belong to a button of this type, so "cancel" for a Yes/No box gives 0, and so does "escape".
int MessageBoxResultFor(const std::string& answer, UINT type) {
  std::string a = ToLowerAscii(answer);
  if (a.rfind("id", 0) == 0) a = a.substr(2);
  const std::vector<ButtonSpec> buttons = ButtonsFor(type);
  if (a == "default") return buttons[static_cast<size_t>(DefaultIndex(type, buttons.size()))].result;
  if (a == "escape") return EscapeResult(type);
  for (const ButtonSpec& b : buttons) {
    if (a == MessageBoxResultName(b.result)) return b.result;
  }
  return 0;
}

}  // namespace platform

using platform::WindowSystem;

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  using namespace platform;
  if (owner && !WindowSystem::IsLive(owner)) owner = nullptr;
  // Saved before the box takes activation and focus, to be put back at the end.
  HWND previousActive = owner ? owner->TopLevel() : WindowSystem::Active();
  HWND previousFocus = WindowSystem::Focus();
  const std::string shownCaption = caption.empty() ? "Error" : caption;

  // Modal over every window of the program: what was enabled is disabled until the answer.
  std::vector<HWND> disabled;
  for (Window* w : WindowSystem::TopLevels()) {
    // Windows that were already disabled stay off the list, so they are not enabled by mistake
    // afterwards. The box is created later and is not on it either.
    if (w->IsEnabled()) disabled.push_back(w);
  }
  for (HWND w : disabled) w->Enable(false);

  MessageBoxWindow box(text, shownCaption, type);
  const RECT at = box.Layout();
  int result = 0;
  const char* by = "user";
  if (box.Create(nullptr, at, WS_POPUP | WS_VISIBLE, shownCaption)) {
    WindowSystem::SetFocus(&box);
    bool quit = false;
    int quitCode = 0;
    // The second condition ends the loop if the box is destroyed without an answer.
    while (box.result == 0 && WindowSystem::IsLive(&box)) {
      MSG m;
      // The queue's own peek: an empty look costs no virtual time here, the wait below does.
      while (box.result == 0 && MessageQueue::Current().Peek(m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
          quit = true;
          // The peek has removed the quit message from the queue, so its code is kept and posted
          // again after the loop.
          quitCode = static_cast<int>(m.wParam);
          break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      if (quit) break;
      if (box.result != 0) break;
      // A script answers the box when the backend follows one; else the user does.
      if (ScriptedAnswers* script = CurrentBackend().Answers()) {
        if (auto answer = script->TakeAnswer()) {
          const int r = MessageBoxResultFor(*answer, type);
          if (r) {
            box.result = r;
            by = "script";
            break;
          }
          // An answer that fits no button is reported and used up; the box stays open and waits.
          std::fprintf(stderr, "script answer \"%s\" fits no button of the box \"%s\"\n", answer->c_str(),
                       text.c_str());
          Trace::Line("scripterror", {{"answer", *answer}, {"box", text}});
        } else if (script->NoMoreAnswers()) {
          // Takes the button focused now, which is the default one unless keys or the mouse have
          // moved the focus.
          box.result = box.FocusedResult();
          by = "default";
          break;
        }
      }
      // Sleeps until a message arrives; without it the loop would spin.
      WaitMessage();
    }
    result = box.result;
    if (quit) {
      // Passes the quit on to the message loop that called this one, which would otherwise never
      // see it.
      PostQuitMessage(quitCode);
      if (!result) {
        // A quit counts as Escape where the box has such an answer: OK/Cancel gives Cancel, while
        // Yes/No gives the focused button.
        result = EscapeResult(type) ? EscapeResult(type) : box.FocusedResult();
        by = "default";
      }
    }
    // Covers a box destroyed while unanswered, so the caller still gets the result of a real
    // button.
    if (!result) result = box.FocusedResult();
  } else {
    // The box could not be created, so its default button is returned without anything being
    // shown.
    result = platform::MessageBoxResultFor("default", type);
    by = "default";
  }

  for (HWND w : disabled) {
    // The dispatched messages may have destroyed any of these windows, hence the check here and on
    // the two saved handles below.
    if (WindowSystem::IsLive(w)) w->Enable(true);
  }
  box.Destroy();
  if (WindowSystem::IsLive(previousActive)) WindowSystem::SetActive(previousActive);
  if (WindowSystem::IsLive(previousFocus) && previousFocus->IsVisible()) WindowSystem::SetFocus(previousFocus);

  Trace::Line("messagebox", {{"caption", shownCaption},
                             {"text", text},
                             {"icon", MessageBoxIconName(type)},
                             {"buttons", MessageBoxButtonsName(type)},
                             {"answer", MessageBoxResultName(result)},
                             {"by", by}});
  return result;
}

// The last parameter is accepted but ignored. The active window serves as owner, and the caption
// is the one set by SetMessageBoxTitle.
int AfxMessageBox(const std::string& text, UINT type, UINT) {
  return MessageBox(WindowSystem::Active(), text, platform::MessageBoxTitle(), type);
}
