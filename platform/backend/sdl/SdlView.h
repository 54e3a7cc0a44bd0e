// How the SDL display puts its frame into the window. Two ways: through a renderer's texture
// (on the graphics card when there is one), or by writing the window's own pixels and sending
// the changed rectangle (where OpenGL draws with the processor, a texture costs far more).
// Each way also knows where the frame lies in the window, for the pointer.
#pragma once
#include "platform/backend/Display.h"

#include <memory>

struct SDL_Window;

namespace platform {

// The frame the display keeps: the last frame's indices (tightly packed) and its colours
// (null before the first frame).
struct KeptFrame {
  const BYTE* pixels = nullptr;
  int width = 0, height = 0;
  const Palette256* palette = nullptr;
};

class SdlView {
 public:
  virtual ~SdlView() = default;
  // Converts `area` of the kept frame and shows it; `colours` says that the palette changed
  // since the frame before (the area is then the whole frame).
  virtual void Draw(const KeptFrame& frame, const RECT& area, bool colours) = 0;
  // Shows the frame again as last drawn (the window was exposed, or has just opened).
  virtual void Refresh(const KeptFrame& frame) = 0;
  // The window changed size: the frame is made again whole.
  virtual void Resized(const KeptFrame& frame) = 0;
  // A window point that shows the frame's pixel (x, y) (a warp goes there).
  virtual POINT PixelToWindow(int x, int y) const = 0;
  // The window point of the frame's pixel edge (x, y) (the corners of a confinement).
  virtual POINT EdgeToWindow(int x, int y) const = 0;
  // The frame point under the window point of a mouse event (unclamped).
  virtual POINT FromWindow(int x, int y) const = 0;
};

// Null, with the reason on stderr, when the window cannot have a renderer and texture.
std::unique_ptr<SdlView> MakeTextureView(SDL_Window* window, int width, int height);
// Null when the window's own pixels are not 32-bit.
std::unique_ptr<SdlView> MakeSurfaceView(SDL_Window* window, int width, int height);

}  // namespace platform
