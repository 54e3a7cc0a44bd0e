// libFuzzer target: text boxes made from the 23-number settings of 'tbox' markup and a text of
// the input, laid out, drawn, scrolled, pressed and edited. The input's first line is the
// settings' text form; the rest is the box's text (its markup read), of which the last 32
// bytes also drive the keys, presses and scrolling. Frames are kept small, so that a run
// draws quickly; the box bounds whatever else the numbers ask for.
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XEvent.h"
#include "framework/display/XLayerPane.h"
#include "framework/formats/XGlyphSheetFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "widgets/text/CTextBox.h"
#include "widgets/text/CTextBoxSettings.h"
#include "widgets/text/CTextEnvironment.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr LONG kFont = 300000 + 99999;

// The pixel-map palette, a font of every printable character (2 to 8 pixels wide, 9 rows up,
// 2 down) in memory, a layer pane with an animation layer and the text environment.
struct World {
  World() {
    std::vector<BYTE> rgb(768);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = BYTE(i / 3);
    palette.CreateFromRGB(rgb.data());
    SetPixelMapPalette(&palette);
    RegisterStandardImageTypes();
    SetImageColorRemap(false);
    std::vector<XGlyphBitmap> glyphs;
    for (int c = 32; c < 127; ++c) {
      XGlyphBitmap g;
      g.character = BYTE(c);
      g.width = 2 + c % 7;
      g.rows.assign(std::size_t(g.width * 12), c == ' ' ? 0 : 1);
      glyphs.push_back(g);
    }
    const XGlyphSheet sheet = BuildGlyphSheet(glyphs, 9, 2, 40, 200, 256);
    auto* fetcher = new MemoryFetcher;
    fetcher->Add('PCX ', kFont,
                 EncodePcx(sheet.pixels.data(), sheet.width, sheet.width, sheet.height, 0, 0, std::vector<XPcxRgb>(256)));
    fetcher->Add('TEXT', kFont, std::vector<BYTE>(sheet.characters.begin(), sheet.characters.end()));
    RegisterFetcher(fetcher);
    pane = std::make_unique<XLayerPane>(nullptr, XRect(0, 0, 640, 480));
    layer = new XAnimationLayer(*pane, false, nullptr, nullptr);
    pane->SetLayers(layer);
    environment = std::make_unique<CTextEnvironment>(layer, pane.get(), kFont);
  }
  ~World() {
    environment.reset();
    pane.reset();
    UnregisterAllFetchers();
    SetPixelMapPalette(nullptr);
  }
  CPalId palette;
  std::unique_ptr<XLayerPane> pane;
  XAnimationLayer* layer = nullptr;
  std::unique_ptr<CTextEnvironment> environment;
};

LONG Small(LONG v, LONG range) { return std::abs(v % range); }

XEvent KeyFor(BYTE b) {
  static const int keys[] = {CTextBox::kKeyBack, CTextBox::kKeyReturn, CTextBox::kKeyEnd,  CTextBox::kKeyHome,
                             CTextBox::kKeyLeft, CTextBox::kKeyUp,     CTextBox::kKeyRight, CTextBox::kKeyDown};
  XEvent e;
  e.where = b < 64 ? XPoint(0, keys[b % 8]) : XPoint(b, b);
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size > 1 << 13) return 0;
  std::size_t line = 0;
  while (line < size && data[line] != '\n') ++line;
  const CTextBuffer form(reinterpret_cast<const char*>(data), LONG(line));
  const std::size_t rest = line < size ? line + 1 : size;
  CTextBoxSettings settings;
  LONG position = 0;
  settings.Parse(form, position);
  settings.text = CTextBuffer(reinterpret_cast<const char*>(data) + rest, LONG(size - rest), nullptr, 1);
  settings.fontId = kFont;
  settings.backSpriteId = -1;
  if (settings.frameLeft != 0 || settings.frameTop != 0 || settings.frameRight != 0 || settings.frameBottom != 0) {
    settings.frameRight = settings.frameLeft + Small(settings.frameRight, 300);
    settings.frameBottom = settings.frameTop + Small(settings.frameBottom, 300);
  }
  settings.width = static_cast<SHORT>(settings.width == -1 ? -1 : Small(settings.width, 400));
  {
    CTextBox box(settings);
    const std::size_t tail = size - rest > 32 ? size - 32 : rest;
    for (std::size_t i = tail; i < size; ++i) {
      const BYTE b = data[i];
      switch (b % 5) {
        case 0: box.ScrollLines(LONG(b % 7) - 3); break;
        case 1: box.OnMouseDown(KeyFor(b)); break;  // a press at the key's point
        case 2: box.CaretIndexAt(b % 64, b); break;
        case 3: box.SetJustification(b); break;
        default: box.OnKey(KeyFor(b)); break;
      }
    }
    box.Relayout(1, 0);
    world.pane->TickLayers();
  }
  world.pane->TickLayers();
  return 0;
}
