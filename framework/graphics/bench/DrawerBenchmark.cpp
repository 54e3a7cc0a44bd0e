// The pixel-map drawer's own loops: span fills (written and XOR-ed) and lines cut to a clip;
// and a whole-screen DIB presented to the screen through the fast-DIB library or StretchDIBits.
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XDibShared.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XWinG.h"
#include "platform/gdi/DeviceContext.h"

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

// Argument 1: through the fast-DIB library; 0: StretchDIBits with palette indices.
void BM_PresentDib(benchmark::State& state) {
  ResetWinGForTests();
  if (state.range(0)) InitWinG("");
  DibShared().colorUsage = kDibPalColors;
  CPalId palette;
  XColorQuad quads[256];
  for (int i = 0; i < 256; ++i) quads[i] = XColorQuad{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  palette.CreateQuads(quads);
  HDC screen = CreateScreenDC();
  SelectPalette(screen, palette.GetSafeHandle(), FALSE);
  RealizePalette(screen);
  {
    CDibG dib;
    dib.Create(640, 480, &palette);
    dib.Fill(77);
    const XRect all(0, 0, 640, 480);
    for (auto _ : state) benchmark::DoNotOptimize(dib.DrawRect(screen, all, all, nullptr));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 640 * 480);
  }
  DeleteDC(screen);
  ResetWinGForTests();
}
BENCHMARK(BM_PresentDib)->Arg(0)->Arg(1);

}  // namespace

