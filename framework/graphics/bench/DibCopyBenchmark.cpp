// The DIB copies that run on every frame: a full 640 by 480 screen and sprite-sized pictures,
// opaque, transparent, mirrored and stretched. Each reports its time as a ratio to a memcpy of
// the same rows ("x_memcpy"; a stretched copy to a memcpy of the rows it writes).
#include "framework/graphics/CDibG.h"
#include "platform/testing/MemcpyReference.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void Pattern(CDibG& d, int zeroOneIn) {
  std::mt19937 rng(5);
  for (LONG y = 0; y < d.GetHeight(); ++y)
    for (LONG x = 0; x < d.GetWidth(); ++x) {
      BYTE v = BYTE(1 + rng() % 255);
      if (rng() % unsigned(zeroOneIn) == 0) v = 0;
      d.SetPixelXY(x, y, v);
    }
}

struct Pictures {
  CDibG screen, picture;
  Pictures(LONG w, LONG h) {
    screen.CreateCore(640, 480, nullptr);
    picture.CreateCore(w, h, nullptr);
    Pattern(picture, 3);
  }
};

using platform::testing::MemcpyRatio;

void BM_CopyOpaque(benchmark::State& state) {
  const LONG w = LONG(state.range(0)), h = LONG(state.range(1));
  Pictures p(w, h);
  const XRect clip(0, 0, 640, 480);
  MemcpyRatio ratio(state, std::size_t(h), std::size_t(w), 1);  // to x = 1, as the copy
  for (auto _ : state) {
    p.screen.Copy(p.picture, XPoint(0, 0), XPoint(1, 3), XSize(w, h), &clip, 0);
    benchmark::ClobberMemory();
  }
  ratio.Report();
}

void BM_CopyTransparent(benchmark::State& state) {
  const LONG w = LONG(state.range(0)), h = LONG(state.range(1));
  Pictures p(w, h);
  const XRect clip(0, 0, 640, 480);
  MemcpyRatio ratio(state, std::size_t(h), std::size_t(w), 1);  // to x = 1, as the copy
  for (auto _ : state) {
    p.screen.Copy(p.picture, XPoint(0, 0), XPoint(1, 3), XSize(w, h), &clip, kCopyTransparent);
    benchmark::ClobberMemory();
  }
  ratio.Report();
}

void BM_CopyMirrored(benchmark::State& state) {
  const LONG w = LONG(state.range(0)), h = LONG(state.range(1));
  const int flags = int(state.range(2));
  Pictures p(w, h);
  MemcpyRatio ratio(state, std::size_t(h), std::size_t(w));
  for (auto _ : state) {
    p.screen.Copy(p.picture, XPoint(0, 0), XPoint(0, 0), XSize(w, h), nullptr, flags);
    benchmark::ClobberMemory();
  }
  ratio.Report();
}

// Stretched to one and a half times the picture's size (a 640 by 480 picture fills the screen
// from a 427 by 320 one).
void BM_CopyStretched(benchmark::State& state) {
  const LONG w = LONG(state.range(0)), h = LONG(state.range(1));
  const int flags = int(state.range(2));
  const LONG sw = w * 2 / 3, sh = h * 2 / 3;
  Pictures p(sw, sh);
  const XRect clip(0, 0, 640, 480);
  MemcpyRatio ratio(state, std::size_t(h), std::size_t(w));
  for (auto _ : state) {
    p.screen.CopyStretched(p.picture, XRect(0, 0, w, h), XRect(0, 0, sw, sh), &clip, flags);
    benchmark::ClobberMemory();
  }
  ratio.Report();
}

}  // namespace

BENCHMARK(BM_CopyOpaque)->Args({640, 480})->Args({32, 32})->Args({64, 48});
BENCHMARK(BM_CopyTransparent)->Args({640, 480})->Args({32, 32})->Args({64, 48});
// Mirrored: opaque (kCopyMirrored = 2) and transparent (3).
BENCHMARK(BM_CopyMirrored)->Args({640, 480, 3})->Args({32, 32, 3})->Args({64, 48, 3})->Args({640, 480, 2})->Args({64, 48, 2});
BENCHMARK(BM_CopyStretched)->Args({640, 480, 0})->Args({640, 480, 1})->Args({48, 48, 0})->Args({48, 48, 1});
