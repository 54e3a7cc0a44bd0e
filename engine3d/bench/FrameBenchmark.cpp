// A whole frame of the test scene (clear, panorama, room, boxes by the painter's road) at 640 by
// 480 and stretched (drawn at 320 by 240 and doubled), with 10, 50 and 100 models; each reports
// its time as a ratio to a memcpy of the 640 by 480 frame's rows measured the same way in the
// same run ("x_memcpy", platform/testing/MemcpyReference.h). BM_MemcpyFrame times that memcpy
// as a benchmark of its own: its ratio stays near 1 whatever the load.
#include "engine3d/demokit/TestScene.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "engine3d/scene/RStretchedScene.h"
#include "platform/testing/MemcpyReference.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kWidth = 640, kHeight = 480;

using platform::testing::RunAgainstMemcpy;

void PrepareTables() {
  static bool done = false;
  if (done) return;
  const auto palette = e3dtest::SamplePalette();
  e3ddemo::PrepareRendererTables(palette.data());
  done = true;
}

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<BYTE> from(kWidth * kHeight, 3), to(kWidth * kHeight);
  // The row length as the reference has it, a value the compiler does not see (a memcpy of a
  // known 640 bytes would be compiled inline, and would be another copy than the reference's).
  std::size_t width = kWidth;
  benchmark::DoNotOptimize(width);
  RunAgainstMemcpy(state, kHeight, kWidth, [&] {
    for (std::size_t y = 0; y < kHeight; ++y) std::memcpy(&to[y * width], &from[y * width], width);
  });
}
BENCHMARK(BM_MemcpyFrame);

void BM_Frame(benchmark::State& state) {
  PrepareTables();
  e3ddemo::TestScene scene(int(state.range(0)));
  RScene target(640, 480, false);
  scene.Populate(target);
  const S3DView view = e3ddemo::TestScene::StartView();
  RunAgainstMemcpy(state, kHeight, kWidth, [&] { scene.Render(target, view); });
}
BENCHMARK(BM_Frame)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FrameStretched(benchmark::State& state) {
  PrepareTables();
  e3ddemo::TestScene scene(int(state.range(0)));
  RStretchedScene target(640, 480, false);
  scene.Populate(target);
  target.EnableStretch();
  const S3DView view = e3ddemo::TestScene::StartView();
  RunAgainstMemcpy(state, kHeight, kWidth, [&] {
    scene.Render(target, view);
    target.PresentStretched();
  });
}
BENCHMARK(BM_FrameStretched)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
