// A page of text in a text box: laying out and drawing a 400 by 300 fixed frame of about 2,000
// characters in a generated font, and one edit (a character typed in the middle, then taken
// out again) with its relayout and the tick that repaints the layer. Each result is also given
// as a ratio ("x_memcpy") to a memcpy of the box's 120,000 pixels timed in the same run.
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XLayerPane.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XWindow.h"
#include "framework/formats/XGlyphSheetFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "widgets/text/CTextBox.h"
#include "widgets/text/CTextEnvironment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr LONG kFont = 300000 + 99999;
constexpr LONG kWidth = 400, kHeight = 300;

// A window without a view: the invalidation goes nowhere.
class NullWindow : public XWindow {
 public:
  NullWindow() : XWindow(nullptr) {}
  using XWindow::Invalidate;
  void Invalidate(const XRect*) override {}
};

// The font: every printable ASCII character, 3 to 9 pixels wide, 11 rows above the baseline
// and 3 below, with a pattern of ink.
std::vector<BYTE> FontSheet(std::vector<BYTE>& characters) {
  std::vector<XGlyphBitmap> glyphs;
  for (int c = 32; c < 127; ++c) {
    XGlyphBitmap g;
    g.character = BYTE(c);
    g.width = 3 + (c * 7) % 7;
    for (LONG y = 0; y < 15; ++y)
      for (LONG x = 0; x < g.width; ++x) g.rows.push_back(c != ' ' && (x + y + c) % 3 != 0 ? 1 : 0);
    glyphs.push_back(g);
  }
  const XGlyphSheet sheet = BuildGlyphSheet(glyphs, 11, 3, 40, 200, 512);
  characters = sheet.characters;
  std::vector<XPcxRgb> palette(256);
  return EncodePcx(sheet.pixels.data(), sheet.width, sheet.width, sheet.height, 0, 0, palette);
}

// About 2,000 characters of words 1 to 9 letters long, a return now and then.
CTextBuffer PageText() {
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < 2000) {
    const int letters = 1 + int(rng() % 9);
    for (int i = 0; i < letters; ++i) text += char('a' + rng() % 26);
    text += rng() % 40 == 0 ? '\r' : ' ';
  }
  return CTextBuffer(text.c_str());
}

// The pixel-map palette, the font in memory, a layer pane with an animation layer, the text
// environment and the box.
class Page {
 public:
  Page() {
    std::vector<BYTE> rgb(768);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = BYTE(i / 3);
    palette_.CreateFromRGB(rgb.data());
    SetPixelMapPalette(&palette_);
    RegisterStandardImageTypes();
    SetImageColorRemap(false);
    auto* fetcher = new MemoryFetcher;
    std::vector<BYTE> characters;
    fetcher->Add('PCX ', kFont, FontSheet(characters));
    fetcher->Add('TEXT', kFont, characters);
    RegisterFetcher(fetcher);
    top_ = std::make_unique<XTopPane>(XTopPane::kKind, &window_, XRect(0, 0, 640, 480));
    pane = new XLayerPane(top_.get(), XRect(0, 0, 640, 480));
    layer = new XAnimationLayer(*pane, false, nullptr, nullptr);
    pane->SetLayers(layer);
    environment_ = std::make_unique<CTextEnvironment>(layer, pane, kFont);
    box = std::make_unique<CTextBox>(XRect(100, 80, 100 + kWidth, 80 + kHeight), 1, PageText(), DefaultFontId,
                                     CTextBox::kLeft | CTextBox::kTop, XRect(4, 4, kWidth - 4, kHeight - 4));
    box->SetBackColour(20);
    box->SetBorder(30, 1);
    box->Relayout(1, 0);
    pane->TickLayers();
  }
  ~Page() {
    box.reset();
    environment_.reset();
    top_.reset();
    UnregisterAllFetchers();
    SetPixelMapPalette(nullptr);
  }

  std::unique_ptr<CTextBox> box;
  XLayerPane* pane = nullptr;
  XAnimationLayer* layer = nullptr;

 private:
  CPalId palette_;
  NullWindow window_;
  std::unique_ptr<XTopPane> top_;
  std::unique_ptr<CTextEnvironment> environment_;
};

// Nanoseconds of one memcpy of the box's pixels, the best of many.
double MemcpyNanoseconds() {
  static const double best = [] {
    std::vector<BYTE> from(std::size_t(kWidth * kHeight), 7), to(from.size());
    double fastest = 1e18;
    for (int round = 0; round < 50; ++round) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 20; ++i) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
        from[std::size_t(i)] = to[std::size_t(i + 1)];
      }
      const auto end = std::chrono::steady_clock::now();
      fastest = std::min(fastest, std::chrono::duration<double, std::nano>(end - start).count() / 20);
    }
    return fastest;
  }();
  return best;
}

// Runs the body for the state's iterations, timing them itself for the ratio.
template <typename F>
void Timed(benchmark::State& state, F body) {
  const double memcpy = MemcpyNanoseconds();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const auto end = std::chrono::steady_clock::now();
    total += std::chrono::duration<double, std::nano>(end - start).count();
  }
  const double each = total / double(state.iterations());
  state.counters["x_memcpy"] = each / memcpy;
  state.counters["memcpy_ns"] = memcpy;
}

void BM_MemcpyOfTheBoxsPixels(benchmark::State& state) {
  std::vector<BYTE> from(std::size_t(kWidth * kHeight), 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_MemcpyOfTheBoxsPixels);

// Line breaking and alignment of the whole page.
void BM_LayOutAPage(benchmark::State& state) {
  Page page;
  const XRect text = page.box->GetTextRect();
  Timed(state, [&] { page.box->Layout(text.Height(), text.Width()); });
  state.counters["lines"] = double(page.box->GetLines().GetCount());
  state.counters["characters"] = double(page.box->GetText().GetLength());
}
BENCHMARK(BM_LayOutAPage);

// Laid out and drawn into the box's map (background, border, lines), then composed by a tick.
void BM_LayOutAndDrawAPage(benchmark::State& state) {
  Page page;
  Timed(state, [&] {
    page.box->Relayout(1, 0);
    page.pane->TickLayers();
  });
}
BENCHMARK(BM_LayOutAndDrawAPage);

// One character typed in the middle (or, every other time, taken out again with Backspace),
// with the relayout, the caret and the tick that repaints.
void BM_TypeInTheMiddle(benchmark::State& state) {
  Page page;
  page.box->SetCaret(page.box->GetText().GetLength() / 2);
  XEvent key;
  bool typed = false;
  Timed(state, [&] {
    key.where = typed ? XPoint(0, CTextBox::kKeyBack) : XPoint('x', 'X');
    page.box->OnKey(key);
    page.pane->TickLayers();
    typed = !typed;
  });
}
BENCHMARK(BM_TypeInTheMiddle);

}  // namespace
