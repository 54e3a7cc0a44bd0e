// The span routines of the painter's road, each writing a 640 by 480 frame of spans (one a row,
// or one a column for the column routines) from a texture of its kind, with steps as a floor or
// a wall seen at an angle gives them. Each reports its time as a ratio to a memcpy of the
// frame's rows measured the same way in the same run ("x_memcpy", platform/testing/
// MemcpyReference.h) and its pixels per second.
#include "engine3d/demokit/PaintedTexture.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/raster/RPolygonFillers.h"
#include "engine3d/raster/RSpanRoutines.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "platform/testing/MemcpyReference.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr LONG kW = 640, kH = 480;
constexpr std::size_t kPixels = std::size_t(kW) * kH;
constexpr std::size_t kRows = kH, kRowBytes = kW;  // the reference: a memcpy of the frame's rows

using platform::testing::RunAgainstMemcpy;

// A frame buffer and a texture whose registers are set up as the fillers set them.
struct Setup {
  explicit Setup(LONG size, int level = 0) : frame(kPixels + 64, 100) {
    static bool tables = false;
    if (!tables) {
      const auto palette = e3dtest::SamplePalette();
      InitDitherTables(palette.data(), 10, 245);
      BYTE* t = GetDitherTables();
      for (int i = 0; i < 65536; ++i) t[i] = BYTE(10 + (i % 236));
      tables = true;
    }
    texture = std::make_unique<RPaintedTexture>("bench", size, size, [](LONG x, LONG y) -> BYTE {
      return (x + y) % 7 == 0 ? 0 : BYTE(10 + (x * 7 + y * 13) % 200);
    });
    lock = std::make_unique<XLocker>(*texture);
    material.Set("bench", 40, 0, 0, false, false, 1, 0, texture.get());
    material.SetLevel(level);
    CurrentRaster().material = RMaterialRegisters{};
    MakeMaterialCurrent(&material);
    regs = CurrentRaster().material;
  }
  BYTE* Row(LONG y) { return frame.data() + std::size_t(y) * kW; }

  std::vector<BYTE> frame;
  std::unique_ptr<RPaintedTexture> texture;
  std::unique_ptr<XLocker> lock;
  RMaterial material;
  RMaterialRegisters regs;
};

// Texel steps of a floor: 0.7 texel across and 0.3 down a pixel, starting further in each row.
constexpr LONG kDu = 0xB333, kDv = 0x4CCC;

void Finish(benchmark::State& state) { state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels)); }

void BM_Memset(benchmark::State& state) {
  std::vector<BYTE> frame(kPixels);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] { std::memset(frame.data(), 7, kPixels); });
  Finish(state);
}
BENCHMARK(BM_Memset);

void BM_FlatSpan(benchmark::State& state) {
  Setup s(64);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG y = 0; y < kH; ++y) FlatSpan(s.Row(y), 1, kW, 77);
  });
  Finish(state);
}
BENCHMARK(BM_FlatSpan);

void BM_FlatSpanTranslucent(benchmark::State& state) {
  Setup s(64);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG y = 0; y < kH; ++y) FlatSpanTranslucent(GetDitherTables(), s.Row(y), 1, kW, 77);
  });
  Finish(state);
}
BENCHMARK(BM_FlatSpanTranslucent);

// The simple road stays inside the texture: steps small enough for a 640-pixel span.
void BM_SimpleSpanKeyed(benchmark::State& state) {
  Setup s(256);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG y = 0; y < kH; ++y) SimpleSpanKeyed(s.regs, s.Row(y), kW, 0x8000, 0x6000, (y % 200) << 16, 0x1000);
  });
  Finish(state);
}
BENCHMARK(BM_SimpleSpanKeyed);

void BM_SimpleSpanTranslucent(benchmark::State& state) {
  Setup s(256, 12);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG y = 0; y < kH; ++y)
      SimpleSpanTranslucent(s.regs, GetDitherTables(), s.Row(y), kW, 0x8000, 0x6000, (y % 200) << 16, 0x1000);
  });
  Finish(state);
}
BENCHMARK(BM_SimpleSpanTranslucent);

template <void (*Span)(const RMaterialRegisters&, BYTE*, std::ptrdiff_t, int, RWrappedCoords)>
void RowsOfWrapped(benchmark::State& state, LONG size) {
  Setup s(size);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG y = 0; y < kH; ++y) Span(s.regs, s.Row(y), 1, kW, WrapCoords(s.regs, y << 14, kDu, y << 15, kDv));
  });
  Finish(state);
}

void BM_RowSpanOpaque64(benchmark::State& state) { RowsOfWrapped<WrappedSpanOpaque>(state, 64); }
BENCHMARK(BM_RowSpanOpaque64);
void BM_RowSpanKeyed64(benchmark::State& state) { RowsOfWrapped<WrappedSpanKeyed>(state, 64); }
BENCHMARK(BM_RowSpanKeyed64);

void BM_RowSpanOpaque256(benchmark::State& state) {
  Setup s(256);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG y = 0; y < kH; ++y) RowSpanOpaque256(s.regs, s.Row(y), kW, y << 14, kDu, y << 15, kDv);
  });
  Finish(state);
}
BENCHMARK(BM_RowSpanOpaque256);

void BM_RowSpanTranslucent64(benchmark::State& state) {
  Setup s(64, 12);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG y = 0; y < kH; ++y)
      WrappedSpanTranslucent(s.regs, GetDitherTables(), s.Row(y), 1, kW, WrapCoords(s.regs, y << 14, kDu, y << 15, kDv));
  });
  Finish(state);
}
BENCHMARK(BM_RowSpanTranslucent64);

// Columns: 640 spans of 480 pixels down the frame, a wall's v step of 0.3 texel a pixel.
void BM_ColumnSpanWrapped128(benchmark::State& state) {
  Setup s(128);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG x = 0; x < kW; ++x) WrappedSpanOpaque(s.regs, s.Row(0) + x, kW, kH, WrapCoords(s.regs, x << 15, 0, 0, kDv));
  });
  Finish(state);
}
BENCHMARK(BM_ColumnSpanWrapped128);

void BM_ColumnSpan128Fast(benchmark::State& state) {
  Setup s(128);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG x = 0; x < kW; ++x) ColumnSpan128(s.regs, s.Row(0) + x, kW, kH, 0, kDu, x << 13, false);
  });
  Finish(state);
}
BENCHMARK(BM_ColumnSpan128Fast);

// The general filler: u', v' and w' of a plane tilted both ways, w' falling along the row.
void GeneralRows(benchmark::State& state, int level) {
  Setup s(64, level);
  RunAgainstMemcpy(state, kRows, kRowBytes, [&] {
    for (LONG y = 0; y < kH; ++y) {
      const LONG wp = (1 << 22) + y * 2000, dwp = -1800;
      if (level >= 7) {
        GeneralSpanTranslucent(s.regs, GetDitherTables(), s.Row(y), kW, y << 12, 9000, y << 13, 4000, wp, dwp);
      } else {
        GeneralSpanKeyed(s.regs, s.Row(y), kW, y << 12, 9000, y << 13, 4000, wp, dwp);
      }
    }
  });
  Finish(state);
}
void BM_GeneralSpanKeyed(benchmark::State& state) { GeneralRows(state, 0); }
BENCHMARK(BM_GeneralSpanKeyed);
void BM_GeneralSpanTranslucent(benchmark::State& state) { GeneralRows(state, 12); }
BENCHMARK(BM_GeneralSpanTranslucent);

}  // namespace
