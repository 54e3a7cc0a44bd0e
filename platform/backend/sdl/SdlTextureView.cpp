// The frame through a renderer: converted into a streaming texture, which the renderer scales
// to the window (and whose logical size makes SDL scale mouse positions back).
#include "platform/backend/FrameConvert.h"
#include "platform/backend/sdl/SdlView.h"

#include <SDL.h>

#include <cstdio>

namespace platform {
namespace {

// Owns the renderer and the texture, but not the window. The texture holds the converted frame
// between calls, so showing it again needs no new conversion.
class SdlTextureView final : public SdlView {
 public:
  SdlTextureView(SDL_Renderer* renderer, SDL_Texture* texture) : renderer_(renderer), texture_(texture) {}
  ~SdlTextureView() override {
    // The texture goes first, because destroying a renderer also frees its textures.
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  void Draw(const KeptFrame& frame, const RECT& area, bool colours) override {
    // The first draw builds the table even when no colour change is reported. The palette is
    // dereferenced here, so it must not be null.
    if (colours || !lutValid_) {
      lut_ = MakePixelLut(*frame.palette);
      lutValid_ = true;
    }
    const SDL_Rect r{area.left, area.top, area.right - area.left, area.bottom - area.top};
    void* out = nullptr;
    int outPitch = 0;
    // The lock gives write-only memory starting at the area's top left corner, so the conversion
    // must fill the whole rectangle. If locking fails, the texture is shown without this change.
    if (SDL_LockTexture(texture_, &r, &out, &outPitch) == 0) {
      ConvertArea(frame.pixels, frame.width, frame.width, frame.height, area, lut_, out, outPitch);
      SDL_UnlockTexture(texture_);
    }
    Show();
  }

  void Refresh(const KeptFrame&) override { Show(); }
  void Resized(const KeptFrame&) override { Show(); }

  POINT PixelToWindow(int x, int y) const override {
    // Half a pixel is added to aim at the centre: at twice the size without borders, x = 10 gives
    // 21, while its left edge gives 20.
    return ToWindow(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
  }
  POINT EdgeToWindow(int x, int y) const override { return ToWindow(static_cast<float>(x), static_cast<float>(y)); }
  // This relies on the logical size set in MakeTextureView; scaling here too would apply it twice.
  POINT FromWindow(int x, int y) const override { return POINT{x, y}; }  // scaled by SDL

 private:
  POINT ToWindow(float x, float y) const {
    int wx = 0, wy = 0;
    SDL_RenderLogicalToWindow(renderer_, x, y, &wx, &wy);
    return POINT{wx, wy};
  }

  void Show() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The back buffer is not kept after a present, so each show redraws everything, borders
    // included.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  PixelLut lut_{};
  bool lutValid_ = false;
};

}  // namespace

std::unique_ptr<SdlView> MakeTextureView(SDL_Window* window, int width, int height) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  // Without an accelerated renderer, SDL's software one is tried before giving up.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_RenderSetLogicalSize(renderer, width, height);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture) {
    std::fprintf(stderr, "SDL texture: %s\n", SDL_GetError());
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return std::make_unique<SdlTextureView>(renderer, texture);
}

}  // namespace platform
