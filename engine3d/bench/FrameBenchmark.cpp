// A whole frame of the test scene (clear, panorama, room, boxes by the painter's road) at 640 by
// 480 and stretched (drawn at 320 by 240 and doubled), with 10, 50 and 100 models; each reports
// its time as a multiple of a memcpy of the 640 by 480 frame ("x_memcpy").
#include "engine3d/bench/BenchBaseline.h"
#include "engine3d/demokit/TestScene.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "engine3d/scene/RStretchedScene.h"

#include <benchmark/benchmark.h>

namespace {

using e3dbench::RunAgainst;

double MemcpyFrame() {
  static const double t = e3dbench::MemcpyTime(640 * 480);
  return t;
}

void PrepareTables() {
  static bool done = false;
  if (done) return;
  const auto palette = e3dtest::SamplePalette();
  e3ddemo::PrepareRendererTables(palette.data());
  done = true;
}

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<BYTE> from(640 * 480, 3), to(640 * 480);
  RunAgainst(state, MemcpyFrame(), "x_memcpy", [&] { std::memcpy(to.data(), from.data(), from.size()); });
}
BENCHMARK(BM_MemcpyFrame);

void BM_Frame(benchmark::State& state) {
  PrepareTables();
  e3ddemo::TestScene scene(int(state.range(0)));
  RScene target(640, 480, false);
  scene.Populate(target);
  const S3DView view = e3ddemo::TestScene::StartView();
  RunAgainst(state, MemcpyFrame(), "x_memcpy", [&] { scene.Render(target, view); });
}
BENCHMARK(BM_Frame)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FrameStretched(benchmark::State& state) {
  PrepareTables();
  e3ddemo::TestScene scene(int(state.range(0)));
  RStretchedScene target(640, 480, false);
  scene.Populate(target);
  target.EnableStretch();
  const S3DView view = e3ddemo::TestScene::StartView();
  RunAgainst(state, MemcpyFrame(), "x_memcpy", [&] {
    scene.Render(target, view);
    target.PresentStretched();
  });
}
BENCHMARK(BM_FrameStretched)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
