#include "platform/backend/sdl/SdlBackend.h"

#include "platform/backend/FrameConvert.h"
#include "platform/windows/VirtualKeys.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

int VirtualKeyFromScancode(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
  }
}

namespace {

// Whether OpenGL on this host draws with the processor (Mesa's llvmpipe, softpipe or swrast,
// as under Xvfb or in a virtual machine). Then a texture renderer costs far more than writing
// the window's own pixels, so the backend does that instead.
bool OpenGlIsSoftware() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return false;
  bool software = false;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    const std::string r = name ? name : "";
    software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
               r.find("Software Rasterizer") != std::string::npos || r.find("SWR") != std::string::npos;
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return software;
}

class SdlBackend final : public Backend {
 public:
  SdlBackend() = default;
  ~SdlBackend() override {
    CloseAudio();
    CloseDisplay();
    SDL_Quit();
  }

  bool Init() {
    // Alt with a mouse press must reach the program, not the window manager: the keyboard is
    // grabbed while the window is active (and the pointer while Alt is held, see below).
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
      return false;
    }
    return true;
  }

  const char* Name() const override { return "sdl"; }

  bool OpenDisplay(int width, int height, bool fullscreen, const std::string& title) override {
    if (window_) return true;
    width_ = width;
    height_ = height;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Twice the logical size when the display has room for it.
    int scale = 1;
    SDL_DisplayMode mode;
    if (!fullscreen && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w >= width * 2 + 64 &&
        mode.h >= height * 2 + 96) {
      scale = 2;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width * scale, height * scale, flags);
    if (!window_) {
      std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
      return false;
    }
    // NEBRIX_RENDERER: "texture" (a renderer, on the graphics card when there is one) or
    // "surface" (the window's own pixels); by default the texture unless OpenGL is software.
    const char* want = std::getenv("NEBRIX_RENDERER");
    const std::string choice = want ? want : "";
    bool surface = choice == "surface" || (choice != "texture" && OpenGlIsSoftware());
    if (surface && !OpenSurface()) surface = false;
    if (!surface && !OpenTexture(width, height)) {
      CloseDisplay();
      return false;
    }
    frameInterval_ = RefreshInterval();
    shadow_.assign(static_cast<size_t>(width) * height, 0);
    shownPalette_.reset();
    // The host's Caps Lock and Num Lock state is the program's.
    ReportLockKey(VK_CAPITAL, (SDL_GetModState() & KMOD_CAPS) != 0);
    ReportLockKey(VK_NUMLOCK, (SDL_GetModState() & KMOD_NUM) != 0);
    Show();
    return true;
  }

  void SetTitle(const std::string& title) override {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
  }

  void CloseDisplay() override {
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = nullptr;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    surfaceMode_ = false;
  }

  DWORD FrameIntervalMs() const override { return frameInterval_; }

  void Present(const BYTE* pixels, int pitch, int width, int height, const Palette256& palette) override {
    FrameChange all;
    all.pixels = RECT{0, 0, width, height};
    all.palette = true;
    PresentChange(pixels, pitch, width, height, palette, all);
  }

  // Converts only what changed (everything when the colours did), then shows the frame.
  void PresentChange(const BYTE* pixels, int pitch, int width, int height, const Palette256& palette,
                     const FrameChange& change) override {
    if (!window_ || !pixels || width != width_ || height != height_ || pitch < width) return;
    RECT area{std::max<LONG>(change.pixels.left, 0), std::max<LONG>(change.pixels.top, 0),
              std::min<LONG>(change.pixels.right, width), std::min<LONG>(change.pixels.bottom, height)};
    if (area.right <= area.left || area.bottom <= area.top) area = RECT{};
    // The last frame's indices are kept, so that the window can be made again at any time.
    for (LONG y = area.top; y < area.bottom; ++y) {
      std::memcpy(&shadow_[static_cast<size_t>(y) * width + area.left],
                  pixels + static_cast<ptrdiff_t>(y) * pitch + area.left,
                  static_cast<size_t>(area.right - area.left));
    }
    if (!shownPalette_ || *shownPalette_ != palette) {
      shownPalette_ = palette;
      lutValid_ = false;
      area = RECT{0, 0, width, height};
    }
    if (area.right <= area.left) return;  // nothing to show that is not shown already
    if (surfaceMode_) {
      DrawSurface(area);
    } else {
      DrawTexture(area);
      Show();
    }
  }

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

  void SetCursorImage(const CursorImage* image) override {
    SDL_Cursor* next = nullptr;
    if (image && image->width > 0 && image->height > 0 && !image->andMask.empty()) {
      // Windows masks (AND, XOR) to SDL's (data, mask): black, white, clear and inverted.
      const int srcStride = ((image->width + 15) / 16) * 2;
      const int w = (image->width + 7) / 8 * 8;
      const int dstStride = w / 8;
      std::vector<Uint8> data(static_cast<size_t>(dstStride) * image->height, 0);
      std::vector<Uint8> mask(data.size(), 0);
      for (int y = 0; y < image->height; ++y) {
        for (int b = 0; b < dstStride; ++b) {
          const size_t s = static_cast<size_t>(y * srcStride + b);
          const Uint8 a = s < image->andMask.size() ? image->andMask[s] : 0xFF;
          const Uint8 x = s < image->xorMask.size() ? image->xorMask[s] : 0x00;
          data[static_cast<size_t>(y * dstStride + b)] = static_cast<Uint8>(~(a ^ x));
          mask[static_cast<size_t>(y * dstStride + b)] = static_cast<Uint8>(~a);
        }
      }
      next = SDL_CreateCursor(data.data(), mask.data(), w, image->height, image->hotX, image->hotY);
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
    if (!window_ || (!renderer_ && !surfaceMode_)) return;
    int wx = x, wy = y;
    LogicalToWindow(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
    mouse_ = POINT{x, y};
  }

  void ConfineMouse(const RECT* rect) override {
    if (rect) {
      confine_ = *rect;
      hasConfine_ = true;
    } else {
      hasConfine_ = false;
    }
    if (!window_ || (!renderer_ && !surfaceMode_)) return;
    if (!rect) {
      SDL_SetWindowMouseRect(window_, nullptr);
      return;
    }
    int l, t, r, b;
    LogicalToWindow(static_cast<float>(rect->left), static_cast<float>(rect->top), l, t);
    LogicalToWindow(static_cast<float>(rect->right), static_cast<float>(rect->bottom), r, b);
    SDL_Rect area{l, t, std::max(1, r - l), std::max(1, b - t)};
    SDL_SetWindowMouseRect(window_, &area);
  }

  POINT MousePosition() const override { return mouse_; }

  bool OpenAudio(int rate, int channels, AudioFill fill) override {
    if (audio_) CloseAudio();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
      return false;
    }
    fill_ = std::move(fill);
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    want.callback = [](void* self, Uint8* stream, int len) {
      auto* b = static_cast<SdlBackend*>(self);
      if (b->fill_) {
        b->fill_(stream, len);
      } else {
        SDL_memset(stream, 0, static_cast<size_t>(len));
      }
    };
    want.userdata = this;
    SDL_AudioSpec got{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!audio_) {
      std::fprintf(stderr, "SDL audio device: %s\n", SDL_GetError());
      fill_ = nullptr;
      return false;
    }
    SDL_PauseAudioDevice(audio_, 0);
    return true;
  }

  void CloseAudio() override {
    if (!audio_) return;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    fill_ = nullptr;
  }
  void LockAudio() override {
    if (audio_) SDL_LockAudioDevice(audio_);
  }
  void UnlockAudio() override {
    if (audio_) SDL_UnlockAudioDevice(audio_);
  }

  Clock& GetClock() override { return clock_; }

 private:
  // Events of the backend's own, handed out before the host's.
  void ReportLockKey(int vk, bool on) {
    BackendEvent e;
    e.type = BackendEvent::Type::LockKey;
    e.vk = vk;
    e.on = on;
    e.time = timeGetTime();
    e.x = mouse_.x;
    e.y = mouse_.y;
    reported_.push_back(e);
  }

  bool OpenTexture(int width, int height) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
      return false;
    }
    SDL_RenderSetLogicalSize(renderer_, width, height);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
      std::fprintf(stderr, "SDL texture: %s\n", SDL_GetError());
      return false;
    }
    return true;
  }

  // The window's own pixels, written by the processor and sent to the screen by rectangle.
  bool OpenSurface() {
    // The window's pixels must be the host's own framebuffer, not a texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->format->BytesPerPixel != 4) return false;
    surfaceMode_ = true;
    surfaceStale_ = true;
    return true;
  }

  // The display's refresh period; 60 Hz when the display does not say.
  DWORD RefreshInterval() const {
    SDL_DisplayMode mode;
    int rate = 0;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) rate = mode.refresh_rate;
    if (rate <= 0) rate = 60;
    return static_cast<DWORD>(std::max(1, 1000 / rate));
  }

  void DrawTexture(const RECT& area) {
    if (!texture_) return;
    if (!lutValid_) {
      lut_ = MakePixelLut(*shownPalette_);
      lutValid_ = true;
    }
    const SDL_Rect r{area.left, area.top, area.right - area.left, area.bottom - area.top};
    void* out = nullptr;
    int outPitch = 0;
    if (SDL_LockTexture(texture_, &r, &out, &outPitch) != 0) return;
    ConvertArea(shadow_.data(), width_, width_, height_, area, lut_, out, outPitch);
    SDL_UnlockTexture(texture_);
  }

  // Converts `area` of the kept frame onto the window's pixels (scaled to the window) and
  // sends what changed to the screen. A new or resized window is made again whole.
  void DrawSurface(RECT area) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->format->BytesPerPixel != 4) return;
    const bool whole = surfaceStale_ || s != surface_;
    if (whole) {
      surface_ = s;
      placed_ = FitFrame(width_, height_, s->w, s->h);
      area = RECT{0, 0, width_, height_};
    }
    if (!lutValid_ || whole) {
      const SDL_PixelFormat* f = s->format;
      lut_ = MakePixelLut(*shownPalette_, f->Rshift, f->Gshift, f->Bshift, f->Amask);
      lutValid_ = true;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));  // the borders
    RECT made{};
    const int pw = placed_.right - placed_.left, ph = placed_.bottom - placed_.top;
    auto* base = static_cast<BYTE*>(s->pixels);
    if (pw == width_ && ph == height_) {
      BYTE* out = base + static_cast<ptrdiff_t>(placed_.top + area.top) * s->pitch +
                  static_cast<ptrdiff_t>(placed_.left + area.left) * 4;
      ConvertArea(shadow_.data(), width_, width_, height_, area, lut_, out, s->pitch);
      made = RECT{placed_.left + area.left, placed_.top + area.top, placed_.left + area.right,
                  placed_.top + area.bottom};
    } else {
      made = ConvertAreaScaled(shadow_.data(), width_, width_, height_, area, lut_, base, s->pitch, placed_);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (whole) {
      surfaceStale_ = false;
      SDL_UpdateWindowSurface(window_);
    } else if (made.right > made.left && made.bottom > made.top) {
      const SDL_Rect r{made.left, made.top, made.right - made.left, made.bottom - made.top};
      SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
  }

  void Show() {
    if (surfaceMode_) {
      if (!window_ || !shownPalette_) return;
      if (surfaceStale_) {
        DrawSurface(RECT{0, 0, width_, height_});
      } else {
        SDL_UpdateWindowSurface(window_);
      }
      return;
    }
    if (!renderer_ || !texture_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  // Where the frame lies in the window, in window coordinates (surface mode; a renderer maps
  // its own).
  RECT PlacedInWindow() const {
    int w = width_, h = height_;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return FitFrame(width_, height_, w, h);
  }

  void LogicalToWindow(float x, float y, int& wx, int& wy) const {
    if (!surfaceMode_) {
      SDL_RenderLogicalToWindow(renderer_, x, y, &wx, &wy);
      return;
    }
    const RECT p = PlacedInWindow();
    wx = p.left + static_cast<int>(x * static_cast<float>(p.right - p.left) / static_cast<float>(width_));
    wy = p.top + static_cast<int>(y * static_cast<float>(p.bottom - p.top) / static_cast<float>(height_));
  }

  // A mouse position of an event on the screen's pixels (unclamped).
  POINT FromWindow(int x, int y) const {
    if (!surfaceMode_) return POINT{x, y};  // the renderer has scaled it already
    const RECT p = PlacedInWindow();
    const int pw = std::max<int>(1, p.right - p.left), ph = std::max<int>(1, p.bottom - p.top);
    const auto fx = std::floor(static_cast<double>(x - p.left) * width_ / pw);
    const auto fy = std::floor(static_cast<double>(y - p.top) * height_ / ph);
    return POINT{static_cast<LONG>(std::clamp(fx, -1.0, double(width_))),
                 static_cast<LONG>(std::clamp(fy, -1.0, double(height_)))};
  }

  POINT Logical(int wx, int wy) {
    const POINT w = FromWindow(wx, wy);
    const int x = w.x, y = w.y;
    POINT p{std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1)};
    if (hasConfine_) {
      p.x = std::clamp<LONG>(p.x, confine_.left, std::max(confine_.left, confine_.right - 1));
      p.y = std::clamp<LONG>(p.y, confine_.top, std::max(confine_.top, confine_.bottom - 1));
    }
    mouse_ = p;
    return p;
  }

  static int Button(Uint8 b) {
    switch (b) {
      case SDL_BUTTON_LEFT: return 1;
      case SDL_BUTTON_RIGHT: return 2;
      case SDL_BUTTON_MIDDLE: return 3;
      default: return 0;
    }
  }

  bool Translate(const SDL_Event& e, BackendEvent& out) {
    out = BackendEvent{};
    out.time = timeGetTime();
    switch (e.type) {
      case SDL_QUIT:
        out.type = BackendEvent::Type::Quit;
        return true;
      case SDL_MOUSEMOTION: {
        const POINT p = Logical(e.motion.x, e.motion.y);
        out.type = BackendEvent::Type::MouseMove;
        out.x = p.x;
        out.y = p.y;
        return true;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        out.button = Button(e.button.button);
        if (!out.button) return false;
        const POINT p = Logical(e.button.x, e.button.y);
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::Type::MouseDown : BackendEvent::Type::MouseUp;
        out.x = p.x;
        out.y = p.y;
        return true;
      }
      case SDL_MOUSEWHEEL:
        out.type = BackendEvent::Type::Wheel;
        out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        out.x = mouse_.x;
        out.y = mouse_.y;
        return out.wheel != 0;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        out.vk = VirtualKeyFromScancode(e.key.keysym.scancode);
        if (!out.vk) return false;
        out.type = e.type == SDL_KEYDOWN ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp;
        out.repeat = e.key.repeat != 0;
        out.x = mouse_.x;
        out.y = mouse_.y;
        if (out.vk == VK_LMENU || out.vk == VK_RMENU) {
          // While Alt is held the pointer is grabbed too, so that a window manager's Alt+drag
          // does not take the press away from the program.
          if (window_) SDL_SetWindowMouseGrab(window_, out.type == BackendEvent::Type::KeyDown ? SDL_TRUE : SDL_FALSE);
        }
        return true;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (window_) SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
            out.type = BackendEvent::Type::FocusGained;
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (window_) {
              SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
              SDL_SetWindowMouseGrab(window_, SDL_FALSE);
            }
            out.type = BackendEvent::Type::FocusLost;
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            surfaceStale_ = true;  // a new window surface, made again whole
            Show();
            return false;
          case SDL_WINDOWEVENT_EXPOSED:
            Show();
            return false;
          default:
            return false;
        }
      default:
        return false;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
  // What is shown: the frame's indices and colours, and the table made from them.
  std::vector<BYTE> shadow_;
  std::optional<Palette256> shownPalette_;
  PixelLut lut_{};
  bool lutValid_ = false;
  // Surface mode: the window's own pixels, with the frame placed (scaled) in them.
  bool surfaceMode_ = false;
  bool surfaceStale_ = true;
  SDL_Surface* surface_ = nullptr;
  RECT placed_{};
  DWORD frameInterval_ = 16;
  int width_ = 640, height_ = 480;
  std::deque<BackendEvent> reported_;
  POINT mouse_{};
  RECT confine_{};
  bool hasConfine_ = false;
  SDL_AudioDeviceID audio_ = 0;
  AudioFill fill_;
  RealClock clock_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() {
  auto b = std::make_unique<SdlBackend>();
  if (!b->Init()) return nullptr;
  return b;
}

}  // namespace platform
