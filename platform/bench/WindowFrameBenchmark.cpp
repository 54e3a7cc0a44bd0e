// The frame a user waits for in a window twice the screen's size, on the SDL display through
// the window's own pixels (as where OpenGL draws with the processor, under Xvfb for one): the
// whole screen repainted (a memory bitmap blitted onto it, as a window's repaint does),
// converted at twice the size into the window's surface and presented. Between frames the
// caches are emptied (a frame's other work does that to the surface), outside the timing.
//
// Each frame is timed alone; the counters are medians over the frames: "cpu_us" the thread's
// processor time (what the frame costs one core), "wall_us" the time to the end of the present
// (which also waits for the display server to take the frame), "repaint_cpu_us" the repaint's
// share, and "fill_cpu_us" the floor under all of it on the machine at hand: a memset of the
// window's pixels, as cold, between the frames. Needs a display: without one (no DISPLAY) it
// is skipped.
//
//   Xvfb :77 -screen 0 1920x1080x24 & DISPLAY=:77 taskset -c 3 build-bench/platform/window_frame_benchmark
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlDisplay.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/MemcpyReference.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace platform;

namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double WallMicroseconds() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads a buffer twice the size of the last-level cache, so that the next frame finds none of
// its memory cached (and no dirty lines of its own to write back first).
class CacheEvictor {
 public:
  CacheEvictor() : buffer_(2 * testing::LastLevelCacheBytes() / sizeof(std::uint64_t), 1) {}
  void Evict() {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < buffer_.size(); i += 8) sum += buffer_[i];  // a line at a time
    benchmark::DoNotOptimize(sum);
  }

 private:
  std::vector<std::uint64_t> buffer_;
};

void BM_WindowFrameDoubled(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display (run it under Xvfb)");
    return;
  }
  setenv("NEBRIX_RENDERER", "surface", 1);  // the window's own pixels
  auto* display = dynamic_cast<SdlDisplay*>(&CurrentBackend().GetDisplay());
  if (!display || !display->OpenDisplay(kScreenWidth, kScreenHeight, false, "window frame")) {
    state.SkipWithError("no SDL display");
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(display->Window());
  if (!surface || surface->w != 2 * kScreenWidth || surface->h != 2 * kScreenHeight) {
    state.SkipWithError("the window is not twice the screen's size (a desktop of 1344 by 1056 at least)");
    return;
  }

  // What the repaint blits: a picture of every index, in a memory bitmap.
  HDC screenDc = CreateScreenDC();
  HDC memory = CreateCompatibleDC(screenDc);
  HBITMAP bitmap = CreateCompatibleBitmap(screenDc, kScreenWidth, kScreenHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BITMAPINFO256 info{};
  info.bmiHeader.biWidth = kScreenWidth;
  info.bmiHeader.biHeight = -kScreenHeight;
  auto* indices = reinterpret_cast<WORD*>(info.bmiColors);
  for (int i = 0; i < 256; ++i) indices[i] = WORD(i);
  std::vector<BYTE> picture(std::size_t(kScreenWidth) * kScreenHeight);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = BYTE((i / 8 + i / (8 * kScreenWidth)) * 37);
  StretchDIBits(memory, 0, 0, kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight, picture.data(),
                reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS, SRCCOPY);

  Screen& screen = TheScreen();
  Palette256 colours;
  for (int i = 0; i < 256; ++i) colours[std::size_t(i)] = Rgb{BYTE(i), BYTE(255 - i), BYTE(i * 3)};
  const FrameView frame{screen.Pixels().Row(0), screen.Pixels().Pitch(), kScreenWidth, kScreenHeight, colours};
  FrameChange whole;
  whole.pixels = RECT{0, 0, kScreenWidth, kScreenHeight};
  whole.palette = true;
  display->Present(frame, whole);  // the colours, once
  whole.palette = false;

  CacheEvictor evictor;
  std::vector<double> cpu, wall, repaint, fill;
  for (auto _ : state) {
    state.PauseTiming();
    // The floor under the frame on this machine: the window's bytes written once, cold.
    evictor.Evict();
    const double fill0 = testing::ThreadNanoseconds();
    std::memset(surface->pixels, int(fill.size() & 0xFF), std::size_t(surface->pitch) * std::size_t(surface->h));
    benchmark::ClobberMemory();
    fill.push_back((testing::ThreadNanoseconds() - fill0) / 1000);
    evictor.Evict();
    state.ResumeTiming();
    const double cpu0 = testing::ThreadNanoseconds(), wall0 = WallMicroseconds();
    BitBlt(screenDc, 0, 0, kScreenWidth, kScreenHeight, memory, 0, 0, SRCCOPY);
    const double cpu1 = testing::ThreadNanoseconds();
    display->Present(frame, whole);
    const double cpu2 = testing::ThreadNanoseconds(), wall2 = WallMicroseconds();
    repaint.push_back((cpu1 - cpu0) / 1000);
    cpu.push_back((cpu2 - cpu0) / 1000);
    wall.push_back(wall2 - wall0);
  }
  state.counters["cpu_us"] = Median(cpu);
  state.counters["wall_us"] = Median(wall);
  state.counters["repaint_cpu_us"] = Median(repaint);
  state.counters["fill_cpu_us"] = Median(fill);

  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  DeleteDC(screenDc);
  display->CloseDisplay();
}
BENCHMARK(BM_WindowFrameDoubled)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
