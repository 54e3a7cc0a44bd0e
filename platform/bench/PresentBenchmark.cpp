// The display's share of a present: the 8-bit screen through the palette into 32-bit pixels,
// the whole frame against the rectangle a frame of moving sprites changes, as it is and
// scaled to twice the size. Each reports its time as a ratio to a memcpy of the 32-bit rows it
// writes ("x_memcpy"), into destinations as warm or as cold as its own.
#include "platform/backend/FrameConvert.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/MemcpyReference.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

struct Frames {
  Frames() : screen(static_cast<std::size_t>(kScreenWidth * kScreenHeight)) {
    for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<BYTE>(i * 7);
    Palette256 pal;
    for (int i = 0; i < 256; ++i) pal[static_cast<std::size_t>(i)] = Rgb{BYTE(i), BYTE(255 - i), BYTE(i / 2)};
    lut = MakePixelLut(pal);
  }
  std::vector<BYTE> screen;
  PixelLut lut;
};

// A ball of 48 by 48 and its trail: what one frame of a bouncing sprite changes.
const RECT kSpriteArea{300, 200, 356, 256};

void Convert(benchmark::State& state, const RECT& area) {
  Frames f;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
  platform::testing::MemcpyRatio ratio(state, std::size_t(area.bottom - area.top), std::size_t(area.right - area.left) * 4);
  for (auto _ : state) {
    ConvertArea(f.screen.data(), kScreenWidth, kScreenWidth, kScreenHeight, area, f.lut,
                out.data() + area.top * kScreenWidth + area.left, kScreenWidth * 4);
    benchmark::ClobberMemory();
  }
  ratio.Report();
  state.SetItemsProcessed(state.iterations() * (area.right - area.left) * (area.bottom - area.top));
}

void BM_ConvertWholeFrame(benchmark::State& state) {
  Convert(state, RECT{0, 0, kScreenWidth, kScreenHeight});
}
BENCHMARK(BM_ConvertWholeFrame);

void BM_ConvertSpriteArea(benchmark::State& state) { Convert(state, kSpriteArea); }
BENCHMARK(BM_ConvertSpriteArea);

// Onto a window twice the screen's size. A window's surface is written once a frame, with the
// rest of the frame's work between, so it is cold each time: the conversion writes a rotation
// of destinations that together are larger than the last-level cache, and so does its
// reference.
void ConvertScaled(benchmark::State& state, const RECT& area) {
  using platform::testing::ColdDestinations;
  using platform::testing::Destination;
  Frames f;
  const int w = kScreenWidth * 2, h = kScreenHeight * 2;
  ColdDestinations windows(std::size_t(w) * std::size_t(h) * 4);
  const RECT placed = FitFrame(kScreenWidth, kScreenHeight, w, h);
  platform::testing::MemcpyRatio ratio(state, std::size_t(area.bottom - area.top) * 2, std::size_t(area.right - area.left) * 8,
                                       0, Destination::kCold);
  for (auto _ : state) {
    ConvertAreaScaled(f.screen.data(), kScreenWidth, kScreenWidth, kScreenHeight, area, f.lut, windows.Next(), w * 4, placed);
    benchmark::ClobberMemory();
  }
  ratio.Report();
  state.SetItemsProcessed(state.iterations() * 4 * (area.right - area.left) * (area.bottom - area.top));
}

void BM_ConvertWholeFrameScaledTwice(benchmark::State& state) {
  ConvertScaled(state, RECT{0, 0, kScreenWidth, kScreenHeight});
}
BENCHMARK(BM_ConvertWholeFrameScaledTwice);

void BM_ConvertSpriteAreaScaledTwice(benchmark::State& state) { ConvertScaled(state, kSpriteArea); }
BENCHMARK(BM_ConvertSpriteAreaScaledTwice);

}  // namespace
