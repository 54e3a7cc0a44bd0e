// The frame written into the window's own pixels by the processor, scaled to the window, and
// sent to the screen by the rectangle that changed. A new or resized window surface is made
// again whole.
#include "platform/backend/FrameConvert.h"
#include "platform/backend/FramePlacement.h"
#include "platform/backend/sdl/SdlView.h"

#include <SDL.h>

#include <cstddef>

namespace platform {
namespace {

class SdlSurfaceView final : public SdlView {
 public:
  SdlSurfaceView(SDL_Window* window, int width, int height) : window_(window), width_(width), height_(height) {}

  void Draw(const KeptFrame& frame, const RECT& area, bool colours) override {
    if (colours) lutValid_ = false;
    DrawArea(frame, area);
  }

  void Refresh(const KeptFrame& frame) override {
    if (!frame.palette) return;  // nothing drawn yet
    if (stale_) {
      DrawArea(frame, RECT{0, 0, width_, height_});
    } else {
      SDL_UpdateWindowSurface(window_);
    }
  }

  void Resized(const KeptFrame& frame) override {
    stale_ = true;  // a new window surface
    Refresh(frame);
  }

  POINT PixelToWindow(int x, int y) const override { return InWindow().ToWindow(x, y); }
  POINT EdgeToWindow(int x, int y) const override { return InWindow().ToWindow(x, y); }
  POINT FromWindow(int x, int y) const override { return InWindow().FromWindow(x, y); }

 private:
  // Where the frame lies in the window, in window coordinates (which may differ from the
  // surface's pixels on a high-density display).
  FramePlacement InWindow() const {
    int w = width_, h = height_;
    SDL_GetWindowSize(window_, &w, &h);
    return FramePlacement::InWindow(width_, height_, w, h);
  }

  void DrawArea(const KeptFrame& frame, RECT area) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->format->BytesPerPixel != 4) return;
    const bool whole = stale_ || s != surface_;
    if (whole) {
      surface_ = s;
      placed_ = FitFrame(width_, height_, s->w, s->h);
      area = RECT{0, 0, width_, height_};
    }
    if (!lutValid_ || whole) {
      const SDL_PixelFormat* f = s->format;
      lut_ = MakePixelLut(*frame.palette, f->Rshift, f->Gshift, f->Bshift, f->Amask);
      lutValid_ = true;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));  // the borders
    const RECT made = Convert(frame, area, static_cast<BYTE*>(s->pixels), s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (whole) {
      stale_ = false;
      SDL_UpdateWindowSurface(window_);
    } else if (made.right > made.left && made.bottom > made.top) {
      const SDL_Rect r{made.left, made.top, made.right - made.left, made.bottom - made.top};
      SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
  }

  // Converts `area` onto the surface's pixels at `base`; answers the surface rectangle made.
  RECT Convert(const KeptFrame& frame, const RECT& area, BYTE* base, int pitch) const {
    const int pw = placed_.right - placed_.left, ph = placed_.bottom - placed_.top;
    if (pw != width_ || ph != height_) {
      return ConvertAreaScaled(frame.pixels, width_, width_, height_, area, lut_, base, pitch, placed_);
    }
    BYTE* out = base + static_cast<std::ptrdiff_t>(placed_.top + area.top) * pitch +
                static_cast<std::ptrdiff_t>(placed_.left + area.left) * 4;
    ConvertArea(frame.pixels, width_, width_, height_, area, lut_, out, pitch);
    return RECT{placed_.left + area.left, placed_.top + area.top, placed_.left + area.right,
                placed_.top + area.bottom};
  }

  SDL_Window* window_;
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  RECT placed_{};
  bool stale_ = true;
  PixelLut lut_{};
  bool lutValid_ = false;
};

}  // namespace

std::unique_ptr<SdlView> MakeSurfaceView(SDL_Window* window, int width, int height) {
  // The window's pixels must be the host's own framebuffer, not a texture behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || s->format->BytesPerPixel != 4) return nullptr;
  return std::make_unique<SdlSurfaceView>(window, width, height);
}

}  // namespace platform
