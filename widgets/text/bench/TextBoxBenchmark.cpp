// A page of text in a text box: laying out and drawing a 400 by 300 fixed frame of about 2,000
// characters in a generated font, and one edit (a character typed in the middle, then taken
// out again) with its relayout and the tick that repaints the layer. Each result is also given
// as a ratio ("x_memcpy") to a memcpy of the box's 120,000 pixels timed in the same run.
#include "framework/display/XAnimationLayer.h"
#include "framework/display/tests/OffscreenStage.h"
#include "framework/formats/XGlyphSheetFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "platform/testing/MemcpyReference.h"
#include "widgets/text/CTextBox.h"
#include "widgets/text/CTextEnvironment.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr LONG kFont = 300000 + 99999;
constexpr LONG kWidth = 400, kHeight = 300;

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

// The font in memory, the stage's pane with an animation layer, the text environment and the
// box.
class Page : public OffscreenStage {
 public:
  Page() {
    std::vector<BYTE> characters;
    fetcher->Add('PCX ', kFont, FontSheet(characters));
    fetcher->Add('TEXT', kFont, characters);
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
  ~Page() { box.reset(); }  // before its environment

  std::unique_ptr<CTextBox> box;
  XAnimationLayer* layer = nullptr;

 private:
  std::unique_ptr<CTextEnvironment> environment_;
};

// Runs the body for the state's iterations, reported also as a ratio to one memcpy of the box's
// pixels.
template <typename F>
void Timed(benchmark::State& state, F body) {
  platform::testing::MemcpyRatio ratio(state, 1, std::size_t(kWidth * kHeight));
  for (auto _ : state) body();
  ratio.Report();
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
