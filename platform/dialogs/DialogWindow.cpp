/*
 * Builds dialogs from templates, runs them modally, and supplies their keyboard handling, frame
 * and default message behaviour. Creation makes the window hidden, then its controls, then sends
 * WM_INITDIALOG, and only after that shows it; the modal loop then pumps messages until End has
 * set the result. Tab, arrow, letter and Enter handling all work on one flat list of controls, in
 * which a visible page's controls stand in the page's place. The control that last had the focus
 * is remembered so that activation can give it back. Because handlers may destroy windows at
 * almost any point, liveness is tested again after many of the calls that can run them.
 */
#include "platform/dialogs/DialogWindow.h"

#include "platform/base/Trace.h"
#include "platform/dialogs/DialogFont.h"
#include "platform/windows/Input.h"
#include "platform/windows/MessageQueue.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Without a message this asks what kind of control w is; with one, the control may claim that
// message through DLGC_WANTMESSAGE. No window answers 0, so callers need not test for it.
LRESULT DlgCode(Window* w, MSG* msg) {
  return w ? w->Send(WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

bool Usable(Window* w) { return w->IsVisible() && w->IsEnabled(); }

// A child dialog (a property page) whose controls take part in the keyboard interface.
bool IsControlParent(Window* w) {
  return dynamic_cast<DialogWindow*>(w) != nullptr && (w->Style() & WS_CHILD);
}

}  // namespace

// Any derived part is already gone here, so virtual calls made during Destroy reach no lower than
// this class.
DialogWindow::~DialogWindow() {
  if (IsCreated()) Destroy();
}

DialogWindow* DialogWindow::From(HWND hwnd) {
  // Liveness is tested before the cast, since dynamic_cast on a deleted object is undefined.
  if (!WindowSystem::IsLive(hwnd)) return nullptr;
  return dynamic_cast<DialogWindow*>(hwnd);
}

// False means there is no usable dialog: the window could not be made, or it was destroyed while
// WM_INITDIALOG or the first showing ran.
bool DialogWindow::CreateFromTemplate(const DialogTemplate& t, Window* parent, WindowHandler* handler,
                                      LPARAM initParam, const std::string& name) {
  name_ = name;
  font_ = CreateDialogFont(t.face.empty() ? "MS Sans Serif" : t.face, t.pointSize > 0 ? t.pointSize : 8, t.weight,
                           t.italic);
  if (!font_) font_ = DefaultDialogFont();
  base_ = FontBaseUnits(font_);
  const bool child = (t.style & WS_CHILD) != 0;
  if (parent && !WindowSystem::IsLive(parent)) parent = nullptr;
  // A child keeps its direct parent. Any other dialog is owned by the parent's top-level window,
  // so that RunModal disables that whole window and not just a part of it.
  owner_ = child ? parent : (parent ? parent->TopLevel() : nullptr);

  RECT frame{};
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so it has to be compared whole; a
  // plain nonzero test would give a caption to a dialog that has only a border. The frame
  // rectangle holds four thicknesses, not a position.
  if ((t.style & WS_CAPTION) == WS_CAPTION) {
    frame = RECT{kDialogBorder, kDialogBorder + kDialogCaption, kDialogBorder, kDialogBorder};
  } else if ((t.style & (DS_MODALFRAME | WS_DLGFRAME)) || (t.exStyle & WS_EX_DLGMODALFRAME)) {
    frame = RECT{kDialogBorder, kDialogBorder, kDialogBorder, kDialogBorder};
  } else if (t.style & WS_BORDER) {
    frame = RECT{1, 1, 1, 1};
  }
  SetFrame(frame);
  // The template's size is that of the client area and the frame is added around it: a client area
  // of 200 by 100 pixels with a 1-pixel border makes a window of 202 by 102.
  const RECT client = UnitsToPixels(RECT{0, 0, t.cx, t.cy});
  RECT at = UnitsToPixels(RECT{t.x, t.y, t.x, t.y});
  POINT origin{at.left, at.top};
  // Positions are relative to the owner's client area unless DS_ABSALIGN asks for screen
  // coordinates. A child's stay relative to its parent.
  if (!child && owner_ && !(t.style & DS_ABSALIGN)) {
    const POINT o = owner_->ClientOriginOnScreen();
    origin.x += o.x;
    origin.y += o.y;
  }
  const RECT rect{origin.x, origin.y, origin.x + client.right + frame.left + frame.right,
                  origin.y + client.bottom + frame.top + frame.bottom};
  SetHandler(handler);
  SetExStyle(t.exStyle);
  // WS_VISIBLE is held back so that nothing shows before the controls exist and WM_INITDIALOG has
  // run; the end of this method acts on it.
  if (!Create(child ? parent : nullptr, rect, t.style & ~WS_VISIBLE, t.caption)) return false;

  Window* firstTab = nullptr;
  for (const DialogItemTemplate& item : t.items) {
    ControlWindow* c = MakeControl(item.className);
    if (!c) {
      std::fprintf(stderr, "dialog %s: no control class \"%s\" (control %d)\n", name.c_str(), item.className.c_str(), item.id);
      // A plain control takes the place of an unknown class, so its id can still be found and the
      // order of the controls is kept.
      c = new ControlWindow;
    }
    c->SetId(item.id);
    c->SetExStyle(item.exStyle);
    const RECT r = UnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
    // The window ends itself (PostNcDestroy); a control that cannot be made is deleted here.
    if (!c->Create(this, r, item.style, item.text, CS_DBLCLKS)) {
      if (!c->IsCreated()) delete c;
      continue;
    }
    c->Send(WM_SETFONT, reinterpret_cast<WPARAM>(font_), 0);
    if (!firstTab && (item.style & WS_TABSTOP) && !(item.style & WS_DISABLED)) firstTab = c;
  }
  // With no enabled tab stop, the first enabled child that is not static is offered for the focus
  // instead.
  if (!firstTab) {
    for (Window* w : Children()) {
      if (w->IsEnabled() && !(DlgCode(w, nullptr) & DLGC_STATIC)) {
        firstTab = w;
        break;
      }
    }
  }
  // Kept to tell afterwards whether the handler moved or resized the dialog.
  const RECT before = WindowRect();
  // A nonzero answer asks for the focus to go to firstTab; zero means the handler has dealt with
  // the focus itself.
  const LRESULT focus = Send(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), initParam);
  if (!WindowSystem::IsLive(this)) return false;
  if (focus && firstTab && WindowSystem::IsLive(firstTab)) {
    // The dialog is usually still hidden here, so the control is only noted, and WM_ACTIVATE
    // focuses it later.
    lastFocus_ = firstTab;
    if (IsVisible()) FocusControl(firstTab);
  }
  // A dialog that did not place itself during WM_INITDIALOG is centred on its owner.
  if (!child && WindowRect() == before) {
    const RECT w = WindowRect();
    const int width = w.right - w.left, height = w.bottom - w.top;
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner_ && owner_->IsVisible()) over = owner_->ScreenRect();
    int x = over.left + ((over.right - over.left) - width) / 2;
    int y = over.top + ((over.bottom - over.top) - height) / 2;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
    // dialog wider than the screen therefore starts at 0.
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
    y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
    Move(RECT{x, y, x + width, y + height}, false);
  }
  if (t.style & WS_VISIBLE) Show(child ? SW_SHOWNA : SW_SHOW);
  return WindowSystem::IsLive(this);
}

// Blocks until End is called, the window dies or WM_QUIT arrives, and answers the stored result.
int DialogWindow::RunModal() {
  modal_ = true;
  // End may have been called as early as WM_INITDIALOG; the dialog is then never shown by this
  // call.
  if (ended_) return result_;
  Window* disabled = nullptr;
  // A dialog without an owner adopts the main window, so that this one is disabled as well.
  if (!owner_) {
    Window* main = Input::MainWindow();
    if (main && main != this && WindowSystem::IsLive(main)) owner_ = main;
  }
  // Only an owner that was enabled is disabled and noted. One that somebody else had already
  // disabled stays so when this dialog closes.
  if (owner_ && owner_ != this && WindowSystem::IsLive(owner_) && owner_->IsEnabled()) {
    disabled = owner_;
    disabled->Enable(false);
  }
  Show(SW_SHOW);
  bool quit = false;
  int quitCode = 0;
  while (!ended_ && WindowSystem::IsLive(this)) {
    MSG m;
    // Empties the queue before waiting, and stops as soon as a message has ended the dialog.
    while (!ended_ && MessageQueue::Current().Peek(m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quit = true;
        quitCode = static_cast<int>(m.wParam);
        break;
      }
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    if (quit) {
      if (!ended_) End(IDCANCEL);
      break;
    }
    // Without this test a dialog ended by the last message would sit in WaitMessage until some
    // other message came.
    if (ended_ || !WindowSystem::IsLive(this)) break;
    WaitMessage();
  }
  // The owner is enabled before it is made active, so that it can take input by then.
  if (disabled && WindowSystem::IsLive(disabled)) disabled->Enable(true);
  if (WindowSystem::IsLive(this)) Show(SW_HIDE);
  if (disabled && WindowSystem::IsLive(disabled) && disabled->IsVisible()) WindowSystem::SetActive(disabled);
  // WM_QUIT was removed from the queue here, so it is posted again for the loop outside, after the
  // owner has been restored.
  if (quit) PostQuitMessage(quitCode);
  return result_;
}

// Only records the result and does not destroy the window. RunModal sees ended_ on its next test
// and hides the dialog itself.
void DialogWindow::End(int result) {
  ended_ = true;
  result_ = result;
  // A modeless dialog has no loop to end: EndDialog hides it.
  if (!modal_ && WindowSystem::IsLive(this)) Show(SW_HIDE);
}

// A page is replaced by its own controls, recursively, and does not appear in the list itself. A
// page that is switched off adds nothing, so its controls cannot be reached by key or by script.
std::vector<Window*> DialogWindow::Controls() {
  std::vector<Window*> out;
  for (Window* c : Children()) {
    if (IsControlParent(c)) {
      if (!c->IsVisibleFlag()) continue;
      auto more = static_cast<DialogWindow*>(c)->Controls();
      out.insert(out.end(), more.begin(), more.end());
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Answers the next usable tab stop, wrapping round at the ends, or null if there is none. The
// starting control is tried last, so it can be the answer itself.
Window* DialogWindow::NextTabItem(Window* from, bool previous) {
  const std::vector<Window*> all = Controls();
  if (all.empty()) return nullptr;
  const std::size_t n = all.size();
  auto it = std::find(all.begin(), all.end(), from);
  // A start that is not in the list is placed so that the first step lands on an end: going
  // forward from n - 1 reaches 0, and going back from 0 reaches n - 1.
  std::size_t at = it == all.end() ? (previous ? 0 : n - 1) : static_cast<std::size_t>(it - all.begin());
  for (std::size_t k = 1; k <= n; ++k) {
    Window* w = all[previous ? (at + n - k) % n : (at + k) % n];
    if (!Usable(w) || !(w->Style() & WS_TABSTOP)) continue;
    // A group of radio buttons is entered at its checked button.
    if (DlgCode(w, nullptr) & DLGC_RADIOBUTTON) {
      // Goes once round the group from w looking for the checked button. If none is checked, w
      // itself is entered.
      for (Window* g = w; g;) {
        if (g->Send(BM_GETCHECK)) return g;
        Window* next = NextGroupItem(g, false);
        if (!next || next == w) break;
        g = next;
      }
    }
    return w;
  }
  return nullptr;
}

// Moves within the run of controls around from, wrapping at its ends. Null means that from is not
// listed, or is itself hidden, disabled or static; a control alone in its group gets itself back.
Window* DialogWindow::NextGroupItem(Window* from, bool previous) {
  const std::vector<Window*> all = Controls();
  auto it = std::find(all.begin(), all.end(), from);
  if (it == all.end()) return nullptr;
  // A group starts at a control with WS_GROUP and ends before the next one. With that style on
  // controls 2 and 5, starting from 3 gives first = 2 and last = 5, so the group is 2 to 4.
  std::size_t first = static_cast<std::size_t>(it - all.begin());
  while (first > 0 && !(all[first]->Style() & WS_GROUP)) --first;
  std::size_t last = first + 1;
  while (last < all.size() && !(all[last]->Style() & WS_GROUP)) ++last;
  std::vector<Window*> group;
  for (std::size_t k = first; k < last; ++k) {
    if (Usable(all[k]) && !(DlgCode(all[k], nullptr) & DLGC_STATIC)) group.push_back(all[k]);
  }
  auto g = std::find(group.begin(), group.end(), from);
  if (group.empty() || g == group.end()) return nullptr;
  const std::size_t i = static_cast<std::size_t>(g - group.begin()), n = group.size();
  return group[previous ? (i + n - 1) % n : (i + 1) % n];
}

void DialogWindow::FocusControl(Window* control) {
  if (!control || !WindowSystem::IsLive(control)) return;
  // Noted even while the dialog is hidden, so that the next activation can use it.
  lastFocus_ = control;
  if (!IsVisible()) return;
  WindowSystem::SetFocus(control);
  // Text controls that report DLGC_HASSETSEL get all their text selected, so typing replaces it.
  if (DlgCode(control, nullptr) & DLGC_HASSETSEL) control->Send(EM_SETSEL, 0, -1);
}

// An id set by DM_SETDEFID wins, then the first visible button drawn as the default, then IDOK.
// Zero in defId_ means none was set.
int DialogWindow::DefaultId() {
  if (defId_) return defId_;
  for (Window* c : Controls()) {
    if (c->IsVisible() && (DlgCode(c, nullptr) & DLGC_DEFPUSHBUTTON)) return c->Id();
  }
  return IDOK;
}

// May answer the dialog itself, which is not in Controls(), and answers null when the focus is
// outside the dialog.
Window* DialogWindow::ControlAtFocus() {
  Window* f = WindowSystem::Focus();
  if (!f || (f != this && !f->IsChildOf(this))) return nullptr;
  return f;
}

bool DialogWindow::Mnemonic(char c) {
  const std::vector<Window*> all = Controls();
  if (all.empty()) return false;
  Window* focus = ControlAtFocus();
  // The search begins after the focused control and ends with it, so pressing a shared letter
  // again moves on. With four controls and the focus on 1, the order is 2, 3, 0, 1.
  std::size_t start = 0;
  if (auto it = std::find(all.begin(), all.end(), focus); it != all.end()) start = static_cast<std::size_t>(it - all.begin()) + 1;
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::size_t k = 0; k < all.size(); ++k) {
    const std::size_t i = (start + k) % all.size();
    Window* w = all[i];
    if (!w->IsVisible() || ControlWindow::Mnemonic(w->Title()) != up) continue;
    // The bit of SS_NOPREFIX has other meanings in other control classes, so it counts only for a
    // control that reports itself as static and not as a button.
    if ((w->Style() & SS_NOPREFIX) && dynamic_cast<ControlWindow*>(w) && (DlgCode(w, nullptr) & DLGC_STATIC) &&
        !(DlgCode(w, nullptr) & DLGC_BUTTON))
      continue;
    const LRESULT code = DlgCode(w, nullptr);
    if (code & DLGC_STATIC) {
      // A label (or group box) gives the focus to the next control that takes it.
      for (std::size_t j = 1; j < all.size(); ++j) {
        Window* next = all[(i + j) % all.size()];
        if (Usable(next) && !(DlgCode(next, nullptr) & DLGC_STATIC)) {
          FocusControl(next);
          return true;
        }
      }
      // The letter counts as used even if no control was there to take the focus.
      return true;
    }
    // A disabled control is passed over, so a later one with the same letter can still answer.
    if (!w->IsEnabled()) continue;
    // Push buttons are clicked without a call to FocusControl here. Other controls get the focus
    // first, and of those only check boxes, radio buttons and the like are then clicked.
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      w->Send(BM_CLICK);
      return true;
    }
    FocusControl(w);
    if (code & DLGC_BUTTON) w->Send(BM_CLICK);
    return true;
  }
  return false;
}

// True means the message is used up and should not be dispatched; false leaves it to the window it
// was sent to.
bool DialogWindow::IsDialogMessage(MSG& msg) {
  if (!msg.hwnd || (msg.hwnd != this && !msg.hwnd->IsChildOf(this))) return false;
  const UINT m = msg.message;
  if (m != WM_KEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) return false;
  Window* focus = ControlAtFocus();
  const LRESULT code = focus ? DlgCode(focus, &msg) : 0;
  if (code & DLGC_WANTMESSAGE) return false;
  const bool shift = Input::KeyState(VK_SHIFT) & 0x8000;
  if (m == WM_SYSCHAR) return Mnemonic(static_cast<char>(msg.wParam));
  if (m == WM_CHAR) {
    const unsigned char ch = static_cast<unsigned char>(msg.wParam);
    // The key press has already moved the focus, so its character is swallowed unless the control
    // wants tabs.
    if (ch == '\t') return !(code & DLGC_WANTTAB);
    if (ch == '\r' || ch == 27) return true;  // Enter and Escape were acted on as keys
    // Where the focused control does not take characters, a plain letter works as a mnemonic
    // without Alt: with the focus on a button, 'y' chooses "&Yes".
    if (ch < 32 || (code & DLGC_WANTCHARS)) return false;
    return Mnemonic(static_cast<char>(ch));
  }
  switch (msg.wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      if (Input::KeyState(VK_CONTROL) & 0x8000) return false;  // Ctrl+Tab: the sheet's, or nobody's
      FocusControl(NextTabItem(focus, shift));
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      const bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
      Window* next = NextGroupItem(focus, back);
      // NextGroupItem hands back the same control when it is alone in its group. The arrow is then
      // used up without a second click.
      if (!next || next == focus) return true;
      FocusControl(next);
      // Moving onto an automatic radio button checks it.
      if (DlgCode(next, nullptr) & DLGC_RADIOBUTTON) next->Send(BM_CLICK);
      return true;
    }
    case VK_RETURN: {
      int id = DefaultId();
      Window* button = nullptr;
      // A focused push button is pressed in preference to the default one.
      if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        button = focus;
        id = focus->Id();
      } else {
        for (Window* c : Controls()) {
          // The first control with the id is a candidate, and a visible one replaces a hidden one.
          if (c->Id() == id && (c->IsVisible() || !button)) button = c;
          if (button && button->IsVisible()) break;
        }
      }
      if (button && !button->IsEnabled()) {
        MessageBeep(0);
        return true;
      }
      // The command goes to the button's direct parent, so a page hears of its own buttons. When
      // no control has the id, the dialog still gets the command, with no control in lParam.
      Window* to = button && button->Parent() ? button->Parent() : this;
      to->Send(WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return true;
    }
    case VK_ESCAPE: {
      // Escape sends IDCANCEL even when there is no such button, but a disabled one blocks it.
      Window* cancel = GetDlgItem(this, IDCANCEL);
      if (cancel && !cancel->IsEnabled()) return true;
      Send(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return true;
    }
    default:
      return false;
  }
}

bool DialogWindow::FilterMessage(MSG& msg) {
  // Each window from the message's own up to the dialog may take it first.
  std::vector<Window*> chain;
  // The whole chain is collected before any handler runs, since a handler may destroy windows and
  // walking up through Parent() would then fail.
  for (Window* w = msg.hwnd; w && w != this; w = w->Parent()) chain.push_back(w);
  chain.push_back(this);
  for (Window* w : chain) {
    // A window that died on the way counts as having taken the message, so it is not passed on.
    if (!WindowSystem::IsLive(w)) return true;
    if (WindowHandler* h = w->Handler(); h && h->FilterMessage(*w, msg)) return true;
  }
  if (!WindowSystem::IsLive(this)) return true;
  return IsDialogMessage(msg);
}

// In window coordinates, with 0,0 at the outer corner; only the width of the screen rectangle is
// used.
RECT DialogWindow::CaptionRect() const {
  const RECT w = ScreenRect();
  const int width = w.right - w.left;
  return RECT{kDialogBorder, kDialogBorder, width - kDialogBorder, kDialogBorder + kDialogCaption - 1};
}

// A box 16 wide and 14 high, 2 pixels in from the caption's top and right: a caption ending at 200
// puts it from 182 to 198.
RECT DialogWindow::CloseBoxRect() const {
  const RECT c = CaptionRect();
  return RECT{c.right - 2 - 16, c.top + 2, c.right - 2, c.top + 2 + 14};
}

void DialogWindow::PaintFrame() {
  HDC dc = GetWindowDC(this);
  const RECT w = ScreenRect();
  const int width = w.right - w.left, height = w.bottom - w.top;
  const RECT all{0, 0, width, height};
  // The frame only: the client area is the window's own to paint.
  const RECT c = ClientRect();
  ExcludeClipRect(dc, Frame().left, Frame().top, Frame().left + c.right, Frame().top + c.bottom);
  // The 1-pixel frame is a plain line and has no face or caption to draw.
  if (Frame().left == 1) {
    FrameRect(dc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
    ReleaseDC(this, dc);
    return;
  }
  look::ButtonFace(dc, all, false, false);
  // The face between the raised edge and the client area.
  const RECT f = Frame();
  // The four bands start 2 pixels in, so they leave the raised edge just drawn intact.
  look::Fill(dc, RECT{2, 2, width - 2, f.top}, GetSysColor(COLOR_BTNFACE));
  look::Fill(dc, RECT{2, f.top, f.left, height - 2}, GetSysColor(COLOR_BTNFACE));
  look::Fill(dc, RECT{width - f.right, f.top, width - 2, height - 2}, GetSysColor(COLOR_BTNFACE));
  look::Fill(dc, RECT{2, height - f.bottom, width - 2, height - 2}, GetSysColor(COLOR_BTNFACE));
  // Only a frame with a caption is thicker at the top than kDialogBorder.
  if (f.top > kDialogBorder) {
    const bool active = WindowSystem::Active() == TopLevel();
    const RECT cap = CaptionRect();
    look::Fill(dc, cap, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    // Made once, then shared by all dialogs and kept.
    static HFONT bold = CreateDialogFont("MS Sans Serif", 8, 700);
    HGDIOBJ old = SelectObject(dc, bold ? bold : DefaultDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // With a close box the text stops 22 pixels short: 16 for the box, 2 for its margin and 4 of
    // space.
    RECT text{cap.left + 4, cap.top, cap.right - ((Style() & WS_SYSMENU) ? 22 : 4), cap.bottom};
    DrawText(dc, Title().c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    if (Style() & WS_SYSMENU) {
      const RECT box = CloseBoxRect();
      look::ButtonFace(dc, box, closePressed_, false);
      // The cross.
      const int cx = (box.left + box.right) / 2 + (closePressed_ ? 1 : 0), cy = (box.top + box.bottom) / 2 + (closePressed_ ? 1 : 0);
      // Two diagonals of 2-pixel dashes over seven rows. At d = -3 they cover cx - 4 to cx - 2 and
      // cx + 2 to cx + 4, and at d = 0 they meet.
      for (int d = -3; d <= 3; ++d) {
        look::Fill(dc, RECT{cx + d - 1, cy + d, cx + d + 1, cy + d + 1}, GetSysColor(COLOR_BTNTEXT));
        look::Fill(dc, RECT{cx - d - 1, cy + d, cx - d + 1, cy + d + 1}, GetSysColor(COLOR_BTNTEXT));
      }
    }
  }
  ReleaseDC(this, dc);
}

LRESULT DialogWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCPAINT:
      PaintFrame();
      return 0;
    case WM_ACTIVATE:
      // The caption's colour depends on which window is active, so the frame is redrawn on every
      // change.
      InvalidateFrame();
      PaintFrameIfNeeded();
      if (LOWORD(static_cast<DWORD>(wParam)) != WA_INACTIVE) {
        Window* f = lastFocus_;
        // The remembered control may have been destroyed, hidden or disabled since, and the first
        // tab stop then stands in. Liveness is tested before the pointer is used.
        if (!WindowSystem::IsLive(f) || !f->IsVisible() || !f->IsEnabled()) f = NextTabItem(nullptr, false);
        if (f) {
          FocusControl(f);
        } else {
          WindowSystem::SetFocus(this);
        }
      } else if (Window* f = WindowSystem::Focus(); f && f->IsChildOf(this)) {
        // Saved on losing activation, because the focus may have been moved by other means than
        // FocusControl.
        lastFocus_ = f;
      }
      return 0;
    case WM_NCHITTEST: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (RectContains(ClientScreenRect(), p)) return HTCLIENT;
      if (!RectContains(ScreenRect(), p)) return HTNOWHERE;
      // The frame's rectangles are in window coordinates, so the screen point is shifted by the
      // window's origin before it is compared.
      const POINT o = WindowOriginOnScreen();
      const POINT local{p.x - o.x, p.y - o.y};
      if (Frame().top > kDialogBorder) {
        if ((Style() & WS_SYSMENU) && RectContains(CloseBoxRect(), local)) return HTCLOSE;
        if (RectContains(CaptionRect(), local)) return HTCAPTION;
      }
      return HTBORDER;
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTCAPTION)) {
        dragging_ = true;
        dragFrom_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        dragStart_ = WindowRect();
        SetCapture(this);
      } else if (wParam == static_cast<WPARAM>(HTCLOSE)) {
        closePressed_ = true;
        InvalidateFrame();
        PaintFrameIfNeeded();
        SetCapture(this);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        // Client coordinates shift as the window moves, so the point is turned into screen
        // coordinates. The move is always counted from where the drag began: pressed at 100,50 and
        // now at 130,45, the starting rectangle is offset by 30,-5.
        const POINT s = ClientToScreen(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        Move(OffsetRectBy(dragStart_, s.x - dragFrom_.x, s.y - dragFrom_.y));
      }
      return 0;
    // With the mouse captured, the release can arrive as a client message, whose point still has
    // to be converted to the screen.
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
      if (dragging_ || closePressed_) {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const POINT s = msg == WM_NCLBUTTONUP ? at : ClientToScreen(at);
        const POINT o = WindowOriginOnScreen();
        // Decided before the flags are cleared and the capture is released. The close itself is
        // sent last, since it may destroy the window.
        const bool close = closePressed_ && RectContains(CloseBoxRect(), POINT{s.x - o.x, s.y - o.y});
        dragging_ = false;
        closePressed_ = false;
        if (GetCapture() == this) ReleaseCapture();
        InvalidateFrame();
        PaintFrameIfNeeded();
        if (close) Send(WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture cancels a press of the close box and ends a drag, leaving the window
      // where it is.
      if (closePressed_) {
        closePressed_ = false;
        InvalidateFrame();
      }
      dragging_ = false;
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by the system and must be masked off before
      // comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) Send(WM_CLOSE);
      return 0;
    // Closing is turned into a Cancel command and does not destroy the window here. A disabled
    // Cancel button refuses it with a beep.
    case WM_CLOSE: {
      Window* cancel = GetDlgItem(this, IDCANCEL);
      if (cancel && !cancel->IsEnabled()) {
        MessageBeep(0);
        return 0;
      }
      Send(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_COMMAND:
      // A dialog without a handler of its own ends on OK and Cancel.
      if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED &&
          (LOWORD(static_cast<DWORD>(wParam)) == IDOK || LOWORD(static_cast<DWORD>(wParam)) == IDCANCEL))
        End(LOWORD(static_cast<DWORD>(wParam)));
      return 0;
    case WM_PAINT: {
      // BeginPaint has the background erased and marks the area as painted; without the pair,
      // WM_PAINT would keep coming.
      PAINTSTRUCT ps;
      BeginPaint(this, &ps);
      EndPaint(this, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The dialog asks itself for the brush, so that its handler can supply one; an answer of 0
      // means the button face colour.
      HBRUSH b = reinterpret_cast<HBRUSH>(Send(WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(static_cast<Window*>(this))));
      const RECT c = ClientRect();
      FillRect(dc, &c, b ? b : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      // A page passes the question to the sheet it lies on.
      if ((Style() & WS_CHILD) && Parent()) return Parent()->Send(msg, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETFONT:
      // Only the handle is stored: the controls keep their fonts and the base units do not change.
      font_ = reinterpret_cast<HFONT>(wParam);
      return 0;
    case DM_GETDEFID:
      return MAKELONG(static_cast<WORD>(DefaultId()), DC_HASDEFID);
    case DM_SETDEFID: {
      const int id = static_cast<int>(wParam);
      // Moves the default look from the old button to the one with the new id. The id is stored
      // even when no button has it.
      for (Window* c : Controls()) {
        const LRESULT code = DlgCode(c, nullptr);
        if (code & DLGC_DEFPUSHBUTTON && c->Id() != id) c->Send(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (code & DLGC_UNDEFPUSHBUTTON && c->Id() == id) c->Send(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      }
      defId_ = id;
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      Window* to = nullptr;
      // With lParam set, wParam is the control itself; otherwise wParam is a direction, nonzero
      // for the previous tab stop.
      if (lParam) {
        to = reinterpret_cast<Window*>(wParam);
      } else {
        to = NextTabItem(ControlAtFocus(), wParam != 0);
      }
      FocusControl(to);
      return 0;
    }
    case WM_GETDLGCODE:
      return 0;
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE: {
      // The controls (a page's too) realise their own palettes as a frame's children would.
      LRESULT realised = 0;
      // Works on a copy of the list, as a control may be destroyed while the message goes round.
      // The answer is the sum of the controls' answers.
      const std::vector<Window*> kids = Children();
      for (Window* c : kids) {
        if (WindowSystem::IsLive(c)) realised += c->Send(msg, wParam, lParam);
      }
      return realised;
    }
    default:
      return DefWindowProc(msg, wParam, lParam);
  }
}

}  // namespace platform

using platform::DialogWindow;

BOOL EndDialog(HWND dialog, int result) {
  DialogWindow* d = DialogWindow::From(dialog);
  if (!d) return FALSE;
  d->End(result);
  return TRUE;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  DialogWindow* d = DialogWindow::From(dialog);
  return d && msg && d->IsDialogMessage(*msg) ? TRUE : FALSE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  DialogWindow* d = DialogWindow::From(dialog);
  return d ? d->NextTabItem(control, previous != FALSE) : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  DialogWindow* d = DialogWindow::From(dialog);
  return d ? d->NextGroupItem(control, previous != FALSE) : nullptr;
}

// Sets the state directly, without a click. TRUE says only that the control exists.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (!b) return FALSE;
  b->Send(BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND b = GetDlgItem(dialog, id);
  return b ? static_cast<UINT>(b->Send(BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!platform::WindowSystem::IsLive(dialog)) return FALSE;
  // Both ends are included and missing ids are skipped. With 10 to 12 and check 11, 10 and 12 are
  // cleared and 11 is set.
  for (int id = first; id <= last; ++id) {
    if (HWND b = GetDlgItem(dialog, id)) b->Send(BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* out, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // A missing control gives an empty string, so the caller's buffer can be read in either case.
    if (out && size > 0) out[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowText(c, out, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  const std::string t = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, t.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char buf[64] = {};
  GetDlgItemText(dialog, id, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  char* end = nullptr;
  const long long v = std::strtoll(p, &end, 10);
  // The number must end at the end of the text or at a space: "12 abc" gives 12, while "12abc" and
  // an empty text fail. Negative numbers fail when unsigned. Since failure also answers 0, only
  // translated tells it from a real zero.
  const bool ok = end != p && (*end == 0 || *end == ' ') && (isSigned || v >= 0) && v <= 0xFFFFFFFFll &&
                  v >= (isSigned ? -2147483648ll : 0);
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(v) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? c->Send(msg, wParam, lParam) : 0;
}
