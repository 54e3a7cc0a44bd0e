// A backend that only records what was presented, for the drawing tests.
#pragma once
#include "platform/backend/Backend.h"
#include "platform/gdi/Screen.h"

#include <vector>

namespace platform::fake {

class FakeBackend final : public Backend {
 public:
  struct Frame {
    std::vector<BYTE> pixels;  // width * height, top row first
    Palette256 palette;
    Rgb At(int x, int y) const { return palette[pixels[static_cast<std::size_t>(y * width + x)]]; }
    int width = 0, height = 0;
  };

  const char* Name() const override { return "fake"; }
  bool OpenDisplay(int, int, bool, const std::string&) override { return true; }
  void CloseDisplay() override {}
  void Present(const BYTE* pixels, int pitch, int width, int height,
               const Palette256& palette) override {
    Frame f;
    f.width = width;
    f.height = height;
    f.palette = palette;
    f.pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        f.pixels[static_cast<std::size_t>(y * width + x)] = pixels[y * pitch + x];
    frames.push_back(std::move(f));
  }
  void PresentChange(const BYTE* pixels, int pitch, int width, int height,
                     const Palette256& palette, const FrameChange& change) override {
    changes.push_back(change);
    times.push_back(CurrentClock().NowMs());
    Present(pixels, pitch, width, height, palette);
  }
  DWORD FrameIntervalMs() const override { return interval; }
  bool PollEvent(BackendEvent&) override { return false; }
  void WaitEvent(DWORD) override {}
  void SetCursorImage(const CursorImage*) override {}
  void SetCursorVisible(bool) override {}
  void WarpMouse(int, int) override {}
  void ConfineMouse(const RECT*) override {}
  POINT MousePosition() const override { return {}; }
  bool OpenAudio(int, int, AudioFill) override { return false; }
  void CloseAudio() override {}
  void LockAudio() override {}
  void UnlockAudio() override {}
  Clock& GetClock() override { return clock; }

  VirtualClock clock;
  std::vector<Frame> frames;
  std::vector<FrameChange> changes;    // what each frame was told had changed
  std::vector<std::uint64_t> times;    // the clock's reading at each frame
  DWORD interval = 0;                  // FrameIntervalMs (set before attaching)
};

// Attaches a fresh fake backend to a reset screen for the life of a test.
class ScreenFixtureBase {
 public:
  ScreenFixtureBase() {
    TheScreen().Reset();
    TheScreen().FreeAll();
    TheScreen().AttachBackend(&backend);
  }
  ~ScreenFixtureBase() {
    TheScreen().AttachBackend(nullptr);
    TheScreen().Reset();
    TheScreen().FreeAll();
  }
  FakeBackend backend;
};

}  // namespace platform::fake
