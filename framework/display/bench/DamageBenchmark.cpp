// Damage collection for a typical frame: a handful of sprites moving over a 640 by 480 screen,
// each damaging its old and its new bounds, gathered into one list and handed out.
#include "framework/display/XDamage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Sprite {
  XRect bounds;
  XPoint step;
};

std::vector<Sprite> MakeSprites(int n) {
  std::vector<Sprite> sprites;
  for (int i = 0; i < n; ++i) {
    const LONG x = (i * 97) % 560;
    const LONG y = (i * 61) % 400;
    sprites.push_back({XRect(x, y, x + 48 + (i % 3) * 16, y + 48), XPoint(3 + i % 4, 2 - i % 5)});
  }
  return sprites;
}

void BM_FrameDamage(benchmark::State& state) {
  std::vector<Sprite> sprites = MakeSprites(static_cast<int>(state.range(0)));
  const XRect screen(0, 0, 640, 480);
  LONG area = 0;
  XRectLambda sum([&area](const XRect& r) { area += r.Width() * r.Height(); });
  for (auto _ : state) {
    XRectListDamage damage;
    for (Sprite& s : sprites) {
      damage.Add(s.bounds);
      XRect next = s.bounds.OffsetBy(s.step);
      if (next.left < 0 || next.right > 640) s.step.x = -s.step.x;
      if (next.top < 0 || next.bottom > 480) s.step.y = -s.step.y;
      s.bounds = s.bounds.OffsetBy(s.step);
      damage.Add(s.bounds);
    }
    damage.ClipTo(screen);
    damage.ForEachRect(sum);
    benchmark::DoNotOptimize(area);
  }
}
BENCHMARK(BM_FrameDamage)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

// The worst case of the list: rectangles that never merge until the list overflows.
void BM_ScatteredDamage(benchmark::State& state) {
  std::vector<XRect> rects;
  for (int i = 0; i < 17; ++i) {
    const LONG x = (i % 5) * 128;
    const LONG y = (i / 5) * 120;
    rects.emplace_back(x, y, x + 16, y + 16);
  }
  for (auto _ : state) {
    XRectListDamage damage;
    for (const XRect& r : rects) damage.Add(r);
    benchmark::DoNotOptimize(damage.GetBounds());
  }
}
BENCHMARK(BM_ScatteredDamage);

}  // namespace
