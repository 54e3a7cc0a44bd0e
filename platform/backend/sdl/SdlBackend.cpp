#include "platform/backend/sdl/SdlBackend.h"

#include "platform/backend/CursorMask.h"
#include "platform/backend/FramePlacement.h"
#include "platform/backend/sdl/DisplayConnection.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlDisplay.h"
#include "platform/backend/sdl/SdlKeys.h"
#include "platform/windows/VirtualKeys.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>

namespace platform {
namespace {

// The host's pointer over the display's window, in the screen's pixels.
class SdlPointer final : public Pointer {
 public:
  explicit SdlPointer(const SdlDisplay& display) : display_(display) {}
  ~SdlPointer() override { FreeCursor(); }
  SdlPointer(const SdlPointer&) = delete;
  SdlPointer& operator=(const SdlPointer&) = delete;

  void SetCursorImage(const CursorImage* image) override {
    SDL_Cursor* next = nullptr;
    const DataMaskCursor c = image ? ToDataAndMask(*image) : DataMaskCursor{};
    if (c.width > 0) {
      next = SDL_CreateCursor(c.data.data(), c.mask.data(), c.width, c.height, image->hotX, image->hotY);
    } else {
      next = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    if (next) {
      SDL_SetCursor(next);
      if (cursor_) SDL_FreeCursor(cursor_);
      cursor_ = next;
    }
  }

  void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  void WarpMouse(int x, int y) override {
    const SdlView* view = display_.View();
    if (!view) return;
    const POINT w = view->PixelToWindow(x, y);
    SDL_WarpMouseInWindow(display_.Window(), w.x, w.y);
    mouse_ = POINT{x, y};
  }

  void ConfineMouse(const RECT* rect) override {
    if (rect) {
      confine_ = *rect;
    } else {
      confine_.reset();
    }
    const SdlView* view = display_.View();
    if (!view) return;
    if (!rect) {
      SDL_SetWindowMouseRect(display_.Window(), nullptr);
      return;
    }
    const POINT lt = view->EdgeToWindow(rect->left, rect->top);
    const POINT rb = view->EdgeToWindow(rect->right, rect->bottom);
    const SDL_Rect area{lt.x, lt.y, std::max<int>(1, rb.x - lt.x), std::max<int>(1, rb.y - lt.y)};
    SDL_SetWindowMouseRect(display_.Window(), &area);
  }

  POINT MousePosition() const override { return mouse_; }

  // Before SDL goes.
  void FreeCursor() {
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = nullptr;
  }

  // The screen pixel of a mouse event at window point (x, y), kept on the screen and in the
  // confinement; it becomes the mouse position.
  POINT FromWindow(int x, int y) {
    const SdlView* view = display_.View();
    const POINT p = view ? view->FromWindow(x, y) : POINT{x, y};
    mouse_ = ConfinePoint(p, display_.Width(), display_.Height(), confine_ ? &*confine_ : nullptr);
    return mouse_;
  }

 private:
  const SdlDisplay& display_;
  SDL_Cursor* cursor_ = nullptr;
  POINT mouse_{};
  std::optional<RECT> confine_;
};

int Button(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

class SdlBackend final : public Backend, public EventSource {
 public:
  SdlBackend() = default;
  ~SdlBackend() override {
    audio_.CloseAudio();
    pointer_.FreeCursor();
    display_.CloseDisplay();
    SDL_Quit();
  }

  bool Init() {
    // Alt with a mouse press must reach the program, not the window manager: the keyboard is
    // grabbed while the window is active (and the pointer while Alt is held, see below).
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    bool started = false;
    {
      // SDL opens the X input method, whose compose table (some 6000 lines for the UTF-8
      // locales, about 20 ms of every start to parse) only serves composed text input, which
      // the program never asks for: it reads keys. The table stays empty unless the user
      // chose one.
      const bool chosen = std::getenv("XCOMPOSEFILE") != nullptr;
      if (!chosen) setenv("XCOMPOSEFILE", "/dev/null", 1);
      started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
      if (!chosen) unsetenv("XCOMPOSEFILE");
    }
    if (!started) {
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
      return false;
    }
    WatchDisplayConnection();
    return true;
  }

  const char* Name() const override { return "sdl"; }
  Display& GetDisplay() override { return display_; }
  EventSource& GetEvents() override { return *this; }
  Pointer& GetPointer() override { return pointer_; }
  AudioOutput& GetAudio() override { return audio_; }
  Clock& GetClock() override { return clock_; }

  bool PollEvent(BackendEvent& out) override {
    if (!reported_.empty()) {
      out = reported_.front();
      reported_.pop_front();
      return true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (Translate(e, out)) return true;
    }
    return false;
  }

  void WaitEvent(DWORD timeoutMs) override {
    const int t = timeoutMs == 0xFFFFFFFFu ? 100 : static_cast<int>(std::min<DWORD>(timeoutMs, 100));
    SDL_WaitEventTimeout(nullptr, t);
  }

 private:
  // The host's Caps Lock and Num Lock state is the program's: reported when the window opens,
  // before the host's own events.
  void ReportLockKeys() {
    ReportLockKey(VK_CAPITAL, (SDL_GetModState() & KMOD_CAPS) != 0);
    ReportLockKey(VK_NUMLOCK, (SDL_GetModState() & KMOD_NUM) != 0);
  }

  void ReportLockKey(int vk, bool on) {
    BackendEvent e;
    e.type = BackendEvent::Type::LockKey;
    e.vk = vk;
    e.on = on;
    e.time = timeGetTime();
    const POINT m = pointer_.MousePosition();
    e.x = m.x;
    e.y = m.y;
    reported_.push_back(e);
  }

  bool Translate(const SDL_Event& e, BackendEvent& out) {
    out = BackendEvent{};
    out.time = timeGetTime();
    switch (e.type) {
      case SDL_QUIT:
        out.type = BackendEvent::Type::Quit;
        return true;
      case SDL_MOUSEMOTION:
        out.type = BackendEvent::Type::MouseMove;
        AtMouse(out, pointer_.FromWindow(e.motion.x, e.motion.y));
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        out.button = Button(e.button.button);
        if (!out.button) return false;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::Type::MouseDown : BackendEvent::Type::MouseUp;
        AtMouse(out, pointer_.FromWindow(e.button.x, e.button.y));
        return true;
      case SDL_MOUSEWHEEL:
        out.type = BackendEvent::Type::Wheel;
        out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        AtMouse(out, pointer_.MousePosition());
        return out.wheel != 0;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        return TranslateKey(e, out);
      case SDL_WINDOWEVENT:
        return TranslateWindow(e, out);
      default:
        return false;
    }
  }

  static void AtMouse(BackendEvent& out, POINT p) {
    out.x = p.x;
    out.y = p.y;
  }

  bool TranslateKey(const SDL_Event& e, BackendEvent& out) {
    out.vk = VirtualKeyFromScancode(e.key.keysym.scancode);
    if (!out.vk) return false;
    out.type = e.type == SDL_KEYDOWN ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp;
    out.repeat = e.key.repeat != 0;
    AtMouse(out, pointer_.MousePosition());
    if ((out.vk == VK_LMENU || out.vk == VK_RMENU) && display_.Window()) {
      // While Alt is held the pointer is grabbed too, so that a window manager's Alt+drag
      // does not take the press away from the program.
      SDL_SetWindowMouseGrab(display_.Window(), out.type == BackendEvent::Type::KeyDown ? SDL_TRUE : SDL_FALSE);
    }
    return true;
  }

  bool TranslateWindow(const SDL_Event& e, BackendEvent& out) {
    SDL_Window* window = display_.Window();
    switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (window) SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
        out.type = BackendEvent::Type::FocusGained;
        return true;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (window) {
          SDL_SetWindowKeyboardGrab(window, SDL_FALSE);
          SDL_SetWindowMouseGrab(window, SDL_FALSE);
        }
        out.type = BackendEvent::Type::FocusLost;
        return true;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        display_.Resized();
        return false;
      case SDL_WINDOWEVENT_EXPOSED:
        display_.Exposed();
        return false;
      default:
        return false;
    }
  }

  SdlDisplay display_{[this] { ReportLockKeys(); }};
  SdlPointer pointer_{display_};
  SdlAudio audio_;
  RealClock clock_;
  std::deque<BackendEvent> reported_;  // the backend's own events, handed out first
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() {
  auto b = std::make_unique<SdlBackend>();
  if (!b->Init()) return nullptr;
  return b;
}

}  // namespace platform
