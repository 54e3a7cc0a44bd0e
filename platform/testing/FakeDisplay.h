// A display that only records what was presented, for the drawing tests.
#pragma once
#include "platform/backend/Display.h"
#include "platform/base/Clock.h"
#include "platform/gdi/Screen.h"

#include <cstdint>
#include <vector>

namespace platform::fake {

class FakeDisplay final : public Display {
 public:
  struct Frame {
    std::vector<BYTE> pixels;  // width * height, top row first
    Palette256 palette;
    Rgb At(int x, int y) const { return palette[pixels[static_cast<std::size_t>(y * width + x)]]; }
    int width = 0, height = 0;
  };

  bool OpenDisplay(int, int, bool, const std::string&) override { return true; }
  void CloseDisplay() override {}
  void Present(const FrameView& view, const FrameChange& change) override {
    changes.push_back(change);
    times.push_back(CurrentClock().NowMs());
    Frame f;
    f.width = view.width;
    f.height = view.height;
    f.palette = view.palette;
    f.pixels.resize(static_cast<std::size_t>(view.width * view.height));
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x)
        f.pixels[static_cast<std::size_t>(y * view.width + x)] = view.pixels[y * view.pitch + x];
    frames.push_back(std::move(f));
  }
  DWORD FrameIntervalMs() const override { return interval; }

  std::vector<Frame> frames;
  std::vector<FrameChange> changes;    // what each frame was told had changed
  std::vector<std::uint64_t> times;    // the clock's reading at each frame
  DWORD interval = 0;                  // FrameIntervalMs (set before attaching)
};

// Attaches a fresh fake display to a reset screen for the life of a test.
class ScreenFixtureBase {
 public:
  ScreenFixtureBase() {
    TheScreen().Reset();
    TheScreen().FreeAll();
    TheScreen().AttachDisplay(&display);
  }
  ~ScreenFixtureBase() {
    TheScreen().AttachDisplay(nullptr);
    TheScreen().Reset();
    TheScreen().FreeAll();
  }
  FakeDisplay display;
};

}  // namespace platform::fake
