// Sprite animations on an animation layer: a frame of many round sprites moving over a
// background (the steps' damage, the tick that recomposes the buffers where they changed), and
// the front-to-back pixel hit test of a press that falls through every sprite.
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XBackgroundLayer.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/display/tests/OffscreenStage.h"
#include "framework/formats/XPcxFormat.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr LONG kBall = 1;
constexpr LONG kBackground = 2;

// The stage's pane with a background picture under an animation layer.
class Scene : public OffscreenStage {
 public:
  Scene() {
    fetcher->Add('PCX ', kBall, Picture(32, 32, [](LONG x, LONG y) {
      const LONG dx = 2 * x - 31, dy = 2 * y - 31;
      return BYTE(dx * dx + dy * dy <= 1024 ? 200 : 0);
    }));
    fetcher->Add('PCX ', kBackground, Picture(640, 480, [](LONG x, LONG y) { return BYTE(20 + (x / 40 + y / 40) % 2); }));
    layer = new XAnimationLayer(*pane, false, new XBackgroundLayer(nullptr, CreateImage(kBackground)), nullptr);
    pane->SetLayers(layer);
  }
  template <typename F>
  static std::vector<BYTE> Picture(LONG w, LONG h, F value) {
    std::vector<BYTE> px(std::size_t(w * h));
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) px[std::size_t(y * w + x)] = value(x, y);
    std::vector<XPcxRgb> pal(256);
    for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = {BYTE(i), BYTE(i), BYTE(i)};
    return EncodePcx(px.data(), w, w, h, 0, 0, pal);
  }

  XAnimationLayer* layer = nullptr;
};

void BM_FrameOfMovingSpriteAnimations(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Scene scene;
  std::vector<XSpriteAnimation*> balls;
  std::vector<XPoint> steps;
  for (int i = 0; i < count; ++i) {
    auto* ball = new XSpriteAnimation(scene.layer);
    ball->ChangeSpriteAt(kBall, (i * 97) % 600, (i * 61) % 440);
    balls.push_back(ball);
    steps.emplace_back(3 + i % 4, 2 - i % 5);
  }
  scene.pane->TickLayers();  // the first, whole composition
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      XPoint& step = steps[std::size_t(i)];
      const XPoint at = balls[std::size_t(i)]->GetPosition() + step;
      if (at.x < 0 || at.x > 608) step.x = -step.x;
      if (at.y < 0 || at.y > 448) step.y = -step.y;
      balls[std::size_t(i)]->MoveBy(step.x, step.y);
    }
    scene.pane->TickLayers();
  }
}
BENCHMARK(BM_FrameOfMovingSpriteAnimations)->Arg(8)->Arg(32)->Arg(128);

// Every sprite's bounds hold the point but its pixel there is transparent: each one is
// decoded-pixel tested and the press falls through to the bottom.
void BM_PressThroughSprites(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Scene scene;
  for (int i = 0; i < count; ++i) {
    auto* ball = new XSpriteAnimation(scene.layer);
    ball->ChangeSpriteAt(kBall, 100, 100);
  }
  const XPoint corner(101, 101);  // a transparent corner of every ball
  for (auto _ : state) benchmark::DoNotOptimize(scene.layer->FindAnimationAt(corner));
}
BENCHMARK(BM_PressThroughSprites)->Arg(8)->Arg(64);

}  // namespace
