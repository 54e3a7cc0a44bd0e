// One frame of the frame road: a few sprites moving over a 640 by 480 background, the tick
// that collects the damage and recomposes the buffer, and the repaint of the invalidated
// areas from the top buffer onto a screen-sized pixel map.
#include "framework/display/XTopPane.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/XDrawer.h"

#include "../tests/LayerDoubles.h"

#include "platform/testing/MemcpyReference.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A window without a view that keeps the invalidated rectangles for the repaint.
class CollectingWindow : public XWindow {
 public:
  CollectingWindow() : XWindow(nullptr) {}
  using XWindow::Invalidate;
  void Invalidate(const XRect* rect) override {
    if (rect != nullptr) invalid.push_back(*rect);
  }
  std::vector<XRect> invalid;
};

void BM_FrameOfMovingSprites(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CollectingWindow window;
  XTopPane top(XTopPane::kKind, &window, XRect(0, 0, 640, 480));
  auto* pane = new XLayerPane(&top, XRect(0, 0, 640, 480));
  auto* sprites = new BoxLayer(*pane, false, new XBackgroundLayer(nullptr, nullptr), nullptr);
  pane->SetLayers(sprites);
  std::vector<XPoint> steps;
  for (int i = 0; i < count; ++i) {
    const LONG x = (i * 97) % 560;
    const LONG y = (i * 61) % 400;
    sprites->boxes.push_back({XRect(x, y, x + 48, y + 48), static_cast<BYTE>(200 + i)});
    steps.emplace_back(3 + i % 4, 2 - i % 5);
  }
  XPixelMap screen(XSize(640, 480));
  XPixelMapDrawer drawer(screen);
  pane->TickLayers();  // the first, whole composition
  window.invalid.clear();

  std::int64_t repainted = 0;  // 32 bits overflow within a run of many sprites
  platform::testing::MemcpyRatio ratio(state, 480, 640);  // against a memcpy of a whole frame
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      XRect r = sprites->boxes[std::size_t(i)].rect.OffsetBy(steps[std::size_t(i)]);
      if (r.left < 0 || r.right > 640) steps[std::size_t(i)].x = -steps[std::size_t(i)].x;
      if (r.top < 0 || r.bottom > 480) steps[std::size_t(i)].y = -steps[std::size_t(i)].y;
      sprites->MoveBox(std::size_t(i), sprites->boxes[std::size_t(i)].rect.TopLeft() + steps[std::size_t(i)]);
    }
    pane->TickLayers();
    for (const XRect& r : window.invalid) {
      top.Draw(drawer, &r);
      repainted += r.Width() * r.Height();
    }
    window.invalid.clear();
    sprites->rendered.clear();
  }
  ratio.Report();
  state.counters["pixels/frame"] =
      benchmark::Counter(static_cast<double>(repainted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameOfMovingSprites)->Arg(4)->Arg(8)->Arg(16)->Arg(64);

}  // namespace
