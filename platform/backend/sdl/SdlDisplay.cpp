#include "platform/backend/sdl/SdlDisplay.h"

#include "platform/backend/sdl/GlProbe.h"
#include "platform/backend/sdl/GlProbeCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The refresh period of the display the window is on; 60 Hz when the display does not say.
DWORD RefreshInterval(SDL_Window* window) {
  SDL_DisplayMode mode;
  int rate = 0;
  const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) rate = mode.refresh_rate;
  if (rate <= 0) rate = 60;
  return static_cast<DWORD>(std::max(1, 1000 / rate));
}

// Twice the logical size when the desktop has room for it.
int WindowScale(int width, int height, bool fullscreen) {
  SDL_DisplayMode mode;
  if (!fullscreen && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w >= width * 2 + 64 &&
      mode.h >= height * 2 + 96) {
    return 2;
  }
  return 1;
}

}  // namespace

bool SdlDisplay::OpenDisplay(int width, int height, bool fullscreen, const std::string& title) {
  if (window_) return true;
  width_ = width;
  height_ = height;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int scale = WindowScale(width, height, fullscreen);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width * scale, height * scale, flags);
  if (!window_) {
    std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
    return false;
  }
  view_ = ChooseView();
  if (!view_) {
    CloseDisplay();
    return false;
  }
  frameInterval_ = RefreshInterval(window_);
  shadow_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  shownPalette_.reset();
  if (opened_) opened_();
  view_->Refresh(Kept());
  return true;
}

// NEBRIX_RENDERER: "texture" (a renderer, on the graphics card when there is one) or
// "surface" (the window's own pixels); by default the texture unless OpenGL is software, as the
// probe found it on this display before (GlProbeCache.h). A display it has not seen shows
// through the window's own pixels, and is probed after the first frame.
std::unique_ptr<SdlView> SdlDisplay::ChooseView() {
  const char* want = std::getenv("NEBRIX_RENDERER");
  const char* driver = SDL_GetCurrentVideoDriver();
  const ViewChoice choice = platform::ChooseView(want ? want : "",
                                                 CachedAnswer(ProbeCacheFile(), ProbeCacheKey(driver ? driver : "")));
  probeAfterFirstFrame_ = choice.probeAfterFirstFrame;
  if (choice.kind == ViewKind::kSurface) {
    if (auto surface = MakeSurfaceView(window_, width_, height_)) return surface;
  }
  return MakeTextureView(window_, width_, height_);
}

void SdlDisplay::CloseDisplay() {
  view_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void SdlDisplay::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlDisplay::BringToFront() {
  if (!window_) return;
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

void SdlDisplay::Present(const FrameView& frame, const FrameChange& change) {
  if (!view_ || !frame.pixels || frame.width != width_ || frame.height != height_ || frame.pitch < frame.width) {
    return;
  }
  RECT area{std::max<LONG>(change.pixels.left, 0), std::max<LONG>(change.pixels.top, 0),
            std::min<LONG>(change.pixels.right, width_), std::min<LONG>(change.pixels.bottom, height_)};
  if (area.right <= area.left || area.bottom <= area.top) area = RECT{};
  // The last frame's indices are kept, so that the window can be made again at any time.
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::memcpy(&shadow_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(area.left)],
                frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch + area.left,
                static_cast<std::size_t>(area.right - area.left));
  }
  bool colours = false;
  if (!shownPalette_ || *shownPalette_ != frame.palette) {
    shownPalette_ = frame.palette;
    colours = true;
    area = RECT{0, 0, width_, height_};
  }
  if (area.right <= area.left) return;  // nothing to show that is not shown already
  view_->Draw(Kept(), area, colours);
  if (probeAfterFirstFrame_) {
    probeAfterFirstFrame_ = false;
    StartGlProbe();
  }
}

void SdlDisplay::Exposed() {
  if (view_) view_->Refresh(Kept());
}

void SdlDisplay::Resized() {
  if (view_) view_->Resized(Kept());
}

KeptFrame SdlDisplay::Kept() const {
  return KeptFrame{shadow_.data(), width_, height_, shownPalette_ ? &*shownPalette_ : nullptr};
}

}  // namespace platform
