/*
 * Turns the backend's events into window messages and keeps the key states that go with them. Pump
 * hands each event to HandleEvent, which updates the asynchronous state at once and posts mouse
 * and key messages to the target window's queue. The synchronous state follows later, when
 * MessageTaken is given a message, so GetKeyState answers for the message being handled while
 * GetAsyncKeyState answers for now. TranslateMessage relies on that: a key message must have gone
 * through MessageTaken before its character is made.
 */
#include "platform/windows/Input.h"

#include "platform/backend/Backend.h"
#include "platform/windows/MessageQueue.h"
#include "platform/windows/Window.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {

// `async` follows the events and `sync` the messages taken, both with the same two bits. The
// `last` fields describe the latest press that reached a client area and are used for finding
// double clicks; `lastWindow` is compared and not followed, so it may outlive its window.
struct State {
  std::array<std::atomic<BYTE>, 256> async{};  // bit 0x80 down, 0x01 toggled
  std::array<BYTE, 256> sync{};
  // Double clicks: the last press.
  int lastButton = 0;
  DWORD lastTime = 0;
  POINT lastPos{};
  HWND lastWindow = nullptr;
  bool lastWasDouble = false;
  HWND mainWindow = nullptr;
  int quitRequests = 0;
};

State& S() {
  static State s;
  return s;
}

bool Down(int vk) { return (S().async[static_cast<size_t>(vk & 0xFF)].load() & 0x80) != 0; }

// The toggle bit changes on the way from up to down, so a repeated press while the key is held
// leaves it alone. From 0x00, press, release, press and release give 0x81, 0x01, 0x80 and 0x00.
void SetAsync(int vk, bool down) {
  auto& a = S().async[static_cast<size_t>(vk & 0xFF)];
  BYTE v = a.load();
  if (down && !(v & 0x80)) v ^= 0x01;  // each press toggles
  v = down ? (v | 0x80) : (v & ~0x80);
  a.store(v);
}

// The generic Shift, Ctrl and Alt keys also set their left-hand variant.
int LeftVariant(int vk) {
  switch (vk) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return 0;
  }
}
int GenericOf(int vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

WPARAM MouseKeyFlags() {
  WPARAM f = 0;
  if (Down(VK_LBUTTON)) f |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) f |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) f |= MK_MBUTTON;
  if (Down(VK_SHIFT)) f |= MK_SHIFT;
  if (Down(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

int ButtonVk(int button) {
  switch (button) {
    case 1: return VK_LBUTTON;
    case 2: return VK_RBUTTON;
    case 3: return VK_MBUTTON;
    default: return 0;
  }
}

// The up and double-click messages of a button directly follow its down message, so base + 1 and
// base + 2 hold for all three buttons.
UINT ButtonMessage(int button, bool down, bool dbl) {
  const UINT base = button == 1 ? WM_LBUTTONDOWN : button == 2 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (!down) return base + 1;
  return dbl ? base + 2 : base;
}

// Posts with the event's own time and position, not those of the moment of posting. A window that
// has been destroyed or has no queue gets nothing, so callers need no check of their own before
// this.
void PostTo(HWND target, UINT message, WPARAM wParam, LPARAM lParam, const BackendEvent& e) {
  if (!WindowSystem::IsLive(target) || !target->Queue()) return;
  MSG m;
  m.hwnd = target;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = e.time;
  m.pt = POINT{e.x, e.y};
  target->Queue()->PostInput(m);
}

// Picks the target, finds the part of it that was hit, then posts either a frame message or a
// client message. The window that holds the capture takes everything as client input, even outside
// its area. A sent message runs the window's code, which may destroy it, so IsLive is asked after
// each Send.
void MouseEvent(const BackendEvent& e) {
  State& s = S();
  const POINT screen{e.x, e.y};
  if (e.type == BackendEvent::Type::MouseDown || e.type == BackendEvent::Type::MouseUp) {
    // Done before a target is looked for, so the button state stays right when no window takes the
    // event. It also means that MouseKeyFlags includes a button in its own down message and leaves
    // it out of its up message.
    if (int vk = ButtonVk(e.button)) SetAsync(vk, e.type == BackendEvent::Type::MouseDown);
  }
  HWND target = WindowSystem::Capture();
  if (!target) {
    target = WindowSystem::FromPoint(screen);
    // A disabled window (under a modal box) takes no mouse input.
    for (HWND w = target; w; w = w->Parent()) {
      // One disabled window anywhere up the parent chain is enough to drop the event.
      if (!w->IsEnabled()) {
        target = nullptr;
        break;
      }
    }
  }
  if (!target) return;
  const bool captured = WindowSystem::Capture() == target;
  LRESULT hit = HTCLIENT;
  // The window is asked for a hit-test code when the point lies outside its client area; inside it
  // HTCLIENT stands without asking.
  if (!captured && target->HasFrame() && !RectContains(target->ClientScreenRect(), screen)) {
    hit = target->Send(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (!WindowSystem::IsLive(target)) return;
  }
  if (!captured && e.type == BackendEvent::Type::MouseMove) {
    // Sent ahead of the posted move so that the window can choose the cursor for the part under
    // the mouse.
    target->Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<int>(hit), WM_MOUSEMOVE));
    if (!WindowSystem::IsLive(target)) return;
  }
  if (hit != HTCLIENT) {
    // The frame: non-client messages with the hit-test code and the screen point.
    const LPARAM sp = MAKELPARAM(screen.x, screen.y);
    const WPARAM code = static_cast<WPARAM>(hit);
    if (e.type == BackendEvent::Type::MouseMove) {
      PostTo(target, WM_NCMOUSEMOVE, code, sp, e);
    } else if (e.type == BackendEvent::Type::MouseDown && e.button == 1) {
      // A press on the frame activates the top-level window directly, without the WM_MOUSEACTIVATE
      // question that a press in the client area asks.
      if (target->TopLevel() != WindowSystem::Active() && WindowSystem::IsAppActive()) {
        WindowSystem::SetActive(target->TopLevel());
        if (!WindowSystem::IsLive(target)) return;
      }
      PostTo(target, WM_NCLBUTTONDOWN, code, sp, e);
    } else if (e.type == BackendEvent::Type::MouseUp && e.button == 1) {
      PostTo(target, WM_NCLBUTTONUP, code, sp, e);
    }
    return;
  }
  const POINT c = target->ScreenToClient(screen);
  const LPARAM lp = MAKELPARAM(c.x, c.y);
  switch (e.type) {
    case BackendEvent::Type::MouseMove:
      PostTo(target, WM_MOUSEMOVE, MouseKeyFlags(), lp, e);
      break;
    case BackendEvent::Type::MouseDown: {
      if (!ButtonVk(e.button)) return;
      // A press on an inactive top-level window activates it first, unless the window
      // answers WM_MOUSEACTIVATE with MA_NOACTIVATE (a dropped list).
      if (target->TopLevel() != WindowSystem::Active() && WindowSystem::IsAppActive()) {
        const LRESULT how = target->Send(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(target->TopLevel()),
                                         MAKELPARAM(HTCLIENT, static_cast<int>(ButtonMessage(e.button, true, false))));
        // Checked twice, because both the question and the activation can run code that destroys
        // the target.
        if (!WindowSystem::IsLive(target)) return;
        if (how != MA_NOACTIVATE && how != MA_NOACTIVATEANDEAT) WindowSystem::SetActive(target->TopLevel());
        if (!WindowSystem::IsLive(target)) return;
      }
      bool dbl = false;
      // A double click needs a class with CS_DBLCLKS and the same button, window, time span and
      // small area as the press before. `lastWasDouble` keeps a third quick press from counting as
      // another double: it goes out as a plain press, and the fourth can be a double again.
      if ((target->ClassStyle() & CS_DBLCLKS) && !s.lastWasDouble && s.lastButton == e.button &&
          s.lastWindow == target && TimeDiff(e.time, s.lastTime) <= static_cast<LONG>(GetDoubleClickTime()) &&
          std::abs(screen.x - s.lastPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
          std::abs(screen.y - s.lastPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
        dbl = true;
      }
      // Recorded after the test above, which needs the values of the previous press.
      s.lastWasDouble = dbl;
      s.lastButton = e.button;
      s.lastTime = e.time;
      s.lastPos = screen;
      s.lastWindow = target;
      PostTo(target, ButtonMessage(e.button, true, dbl), MouseKeyFlags(), lp, e);
      break;
    }
    case BackendEvent::Type::MouseUp:
      if (!ButtonVk(e.button)) return;
      PostTo(target, ButtonMessage(e.button, false, false), MouseKeyFlags(), lp, e);
      break;
    case BackendEvent::Type::Wheel: {
      // The wheel turns what has the focus, wherever the mouse is.
      if (HWND f = WindowSystem::Focus(); f && f->IsEnabled()) target = f;
      // The turn goes into the high word as a signed 16-bit number: one notch back is -120, stored
      // as 0xFF88. The cast to WORD keeps the sign bits from spilling past that word.
      const WPARAM wp = MouseKeyFlags() | (static_cast<WPARAM>(static_cast<WORD>(e.wheel * 120)) << 16);
      PostTo(target, WM_MOUSEWHEEL, wp, MAKELPARAM(screen.x, screen.y), e);
      break;
    }
    default:
      break;
  }
}

// Records the key, chooses the window and posts the key message. The state is updated even when no
// window can take the message. The message carries the generic code: the right Shift key arrives
// as VK_SHIFT, and its side can be seen in the asynchronous state alone.
void KeyEvent(const BackendEvent& e) {
  const bool down = e.type == BackendEvent::Type::KeyDown;
  const int vk = GenericOf(e.vk);
  if (vk <= 0 || vk > 0xFE) return;
  // Read before SetAsync overwrites it; bit 30 of the message depends on it.
  const bool wasDown = Down(vk);
  SetAsync(vk, down);
  // A key that came with its side marks that side; a plain VK_SHIFT, VK_CONTROL or VK_MENU counts
  // as the left one.
  if (int left = LeftVariant(vk)) SetAsync(e.vk != vk ? e.vk : left, down);
  HWND target = WindowSystem::Focus();
  bool sys = false;
  if (!target || !target->IsEnabled()) {
    // With no focus the active window gets the keys as system keys.
    target = WindowSystem::Active();
    sys = true;
  }
  if (!target || !target->IsEnabled()) return;
  const bool alt = Down(VK_MENU) || vk == VK_MENU;  // releasing Alt is a system key too
  const bool ctrl = Down(VK_CONTROL);
  // Alt makes a system key unless Ctrl is down too; F10 is one in any case.
  if ((alt && !ctrl) || vk == VK_F10) sys = true;
  // The low word is the repeat count, here 1. Bit 29 says that Alt is down, bit 30 that the key
  // was down before and bit 31 that it is being released. Releasing a key without Alt thus gives
  // 0xC0000001.
  LPARAM lp = 1;
  if (alt) lp |= LPARAM(1) << 29;
  if (!down || wasDown || e.repeat) lp |= LPARAM(1) << 30;
  if (!down) lp |= LPARAM(1) << 31;
  lp = static_cast<LPARAM>(static_cast<DWORD>(lp));
  const UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  PostTo(target, msg, static_cast<WPARAM>(vk), lp, e);
}

}  // namespace

void Input::Pump() {
  BackendEvent e;
  EventSource& events = CurrentBackend().GetEvents();
  while (events.PollEvent(e)) HandleEvent(e);
}

// A lock key changes the toggle bits without a message, and a change of focus goes to
// WindowSystem. Event types not named here are ignored.
void Input::HandleEvent(const BackendEvent& e) {
  State& s = S();
  switch (e.type) {
    case BackendEvent::Type::MouseMove:
    case BackendEvent::Type::MouseDown:
    case BackendEvent::Type::MouseUp:
    case BackendEvent::Type::Wheel:
      MouseEvent(e);
      break;
    case BackendEvent::Type::KeyDown:
    case BackendEvent::Type::KeyUp:
      KeyEvent(e);
      break;
    case BackendEvent::Type::LockKey:
      SetToggled(e.vk, e.on);
      break;
    case BackendEvent::Type::FocusGained:
      WindowSystem::SetAppActive(true);
      break;
    case BackendEvent::Type::FocusLost:
      // Keys held while the program loses the user are let go.
      for (int vk = 1; vk < 256; ++vk) SetAsync(vk, false);
      WindowSystem::SetAppActive(false);
      break;
    case BackendEvent::Type::Quit: {
      // Ask the main window to close, as the user closing it would; a program that keeps
      // refusing is ended after a while so a scripted run cannot hang.
      ++s.quitRequests;
      HWND main = MainWindow();
      // Without a main window there is nobody to ask, so the quit is posted at once; otherwise the
      // 51st request is the first to end the program by force.
      if (!main || s.quitRequests > 50) {
        if (MessageQueue* q = MessageQueue::InputQueue()) q->PostQuit(0);
      } else if (main->IsEnabled()) {
        PostMessage(main, WM_CLOSE, 0, 0);
      } else if (HWND active = WindowSystem::Active(); active && active != main && active->IsEnabled()) {
        // A modal window holds the program: it is closed first (a dialog is cancelled).
        PostMessage(active, WM_CLOSE, 0, 0);
      }
      break;
    }
    default:
      break;
  }
}

// The down bit moves to the top of the SHORT, so a held key gives a negative number; 0x81 becomes
// 0x8001.
SHORT Input::KeyState(int vk) {
  const BYTE v = S().sync[static_cast<size_t>(vk & 0xFF)];
  return static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 0x01));
}

SHORT Input::AsyncKeyState(int vk) {
  const BYTE v = S().async[static_cast<size_t>(vk & 0xFF)].load();
  return static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 0x01));
}

// The time and place of the last press may stay: with no last window and button 0, the next press
// cannot count as a double click.
void Input::Reset() {
  State& s = S();
  for (auto& a : s.async) a.store(0);
  s.sync.fill(0);
  s.lastButton = 0;
  s.lastWindow = nullptr;
  s.lastWasDouble = false;
  s.quitRequests = 0;
  s.mainWindow = nullptr;
}

// Brings the synchronous state up to the given message, with the same toggle rule as SetAsync. A
// double-click message counts as a press. Events that never became messages leave no trace here.
void Input::MessageTaken(const MSG& msg) {
  State& s = S();
  auto set = [&](int vk, bool down) {
    BYTE& v = s.sync[static_cast<size_t>(vk & 0xFF)];
    if (down && !(v & 0x80)) v ^= 0x01;
    v = down ? (v | 0x80) : (v & ~0x80);
    // Key messages carry the generic code, so the side is not known here and the left one is set.
    if (int left = LeftVariant(vk)) {
      BYTE& l = s.sync[static_cast<size_t>(left)];
      l = down ? (l | 0x80) : (l & ~0x80);
    }
  };
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      set(static_cast<int>(msg.wParam), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      set(static_cast<int>(msg.wParam), false);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: set(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
    default: break;
  }
}

// Sets the toggle bit in both tables at once, since no message follows that would carry it to the
// synchronous one. The down bits stay as they are.
void Input::SetToggled(int vk, bool on) {
  State& s = S();
  auto& a = s.async[static_cast<size_t>(vk & 0xFF)];
  a.store(static_cast<BYTE>(on ? (a.load() | 0x01) : (a.load() & ~0x01)));
  BYTE& v = s.sync[static_cast<size_t>(vk & 0xFF)];
  v = static_cast<BYTE>(on ? (v | 0x01) : (v & ~0x01));
}

void Input::SetMainWindow(HWND hwnd) { S().mainWindow = hwnd; }

// The window set as main is used while it lives. After that the top-level window with the lowest
// serial number takes its place, or null when there are none.
HWND Input::MainWindow() {
  HWND m = S().mainWindow;
  if (WindowSystem::IsLive(m)) return m;
  HWND oldest = nullptr;
  for (Window* w : WindowSystem::TopLevels()) {
    if (!oldest || w->Serial() < oldest->Serial()) oldest = w;
  }
  return oldest;
}

char UsLayoutChar(int vk, bool shift, bool capsLock) {
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and Caps Lock cancel each other: either one alone gives a capital, both together a
    // small letter.
    return (shift != capsLock) ? static_cast<char>(vk) : static_cast<char>(vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    // The string is ordered by digit, so Shift+2 takes index 2, '@'. Caps Lock does not affect
    // digits.
    return shift ? kShifted[vk - '0'] : static_cast<char>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

// Enter, Backspace, Tab and Escape are settled first, so Ctrl does not change them. With Ctrl,
// letters become control characters (Ctrl+C gives 3) and other keys give 0, which means no
// character.
char TranslatedChar(int vk, bool shift, bool capsLock, bool ctrl) {
  switch (vk) {
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    default: break;
  }
  if (ctrl) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<char>(vk - 'A' + 1);
    return 0;
  }
  return UsLayoutChar(vk, shift, capsLock);
}

}  // namespace platform

using platform::Input;
using platform::WindowSystem;

SHORT GetKeyState(int vk) { return Input::KeyState(vk); }
SHORT GetAsyncKeyState(int vk) { return Input::AsyncKeyState(vk); }

// Makes a character message from a key press. The copy keeps the window, time, position and lParam
// of the key message and changes the message and its wParam. A key that gives no character answers
// FALSE and posts nothing.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  const int vk = static_cast<int>(msg->wParam);
  // The state as of this message, as Windows translates it.
  const bool shift = (Input::KeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (Input::KeyState(VK_CONTROL) & 0x8000) != 0;
  const bool caps = (Input::KeyState(VK_CAPITAL) & 1) != 0;
  const char c = platform::TranslatedChar(vk, shift, caps, ctrl);
  if (c == 0) return FALSE;
  MSG m = *msg;
  m.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // Goes through unsigned char so that a character above 127 would not turn into a huge wParam.
  m.wParam = static_cast<WPARAM>(static_cast<unsigned char>(c));
  if (WindowSystem::IsLive(m.hwnd) && m.hwnd->Queue()) {
    // The character comes next, ahead of later input.
    m.hwnd->Queue()->Post(m);
  }
  return TRUE;
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  *p = platform::CurrentBackend().GetPointer().MousePosition();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  platform::CurrentBackend().GetPointer().WarpMouse(x, y);
  return TRUE;
}

namespace {
// The confinement in force, already cut to the screen; empty while the mouse is free.
std::optional<RECT> g_clip;
}

// The cut rectangle is both stored and given to the backend, so GetClipCursor answers what is
// really in force and not what was asked for. Null frees the mouse.
BOOL ClipCursor(const RECT* rect) {
  if (rect) {
    RECT r = platform::IntersectRects(*rect, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    g_clip = r;
    platform::CurrentBackend().GetPointer().ConfineMouse(&r);
  } else {
    g_clip.reset();
    platform::CurrentBackend().GetPointer().ConfineMouse(nullptr);
  }
  return TRUE;
}

// A free mouse is reported as confined to the whole screen, so the caller gets a usable rectangle
// either way.
BOOL GetClipCursor(RECT* rect) {
  if (!rect) return FALSE;
  *rect = g_clip ? *g_clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}
