// The pixel-map drawer's own loops: span fills (written and XOR-ed) and lines cut to a clip.
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FillSpan(benchmark::State& state) {
  XPixelMap map(XSize(640, 480));
  XPixelMapDrawer drawer(map);
  const LONG w = LONG(state.range(0));
  const int mode = int(state.range(1));
  for (auto _ : state) {
    drawer.DrawSpan(XPoint(3, 0), XSize(w, 480), 77, mode);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * w * 480);
}
BENCHMARK(BM_FillSpan)->Args({637, 0})->Args({637, 1})->Args({40, 0});

void BM_ClippedLine(benchmark::State& state) {
  XPixelMap map(XSize(640, 480));
  XPixelMapDrawer drawer(map);
  drawer.SetClipRect(XRect(100, 80, 540, 400));
  LONG i = 0;
  for (auto _ : state) {
    const LONG k = i++ % 400;
    drawer.DrawLine(XPoint(-200, k), XPoint(900, 480 - k), XRGB::White, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClippedLine);

}  // namespace

