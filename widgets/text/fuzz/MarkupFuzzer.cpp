// libFuzzer target: texts of the input read by the geometry reader as a module's reader (so
// every keyword of the markup makes its object, text arguments nest and "ResID:" loads the
// texts below, one of which names itself), each object written back and read again, the text
// measured, drawn, and shown in a text box that is pressed (a link's gesture run to its end on
// a virtual clock) and ticked.
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XEvent.h"
#include "framework/display/XLayerPane.h"
#include "framework/display/XPostedCallback.h"
#include "framework/display/XTracker.h"
#include "framework/formats/XGlyphSheetFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "platform/base/Clock.h"
#include "widgets/text/CTextBox.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/EmbedRaveraziReader.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr LONG kFont = 300000 + 99999;
constexpr LONG kSmallFont = 4100;

std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

void AddFont(MemoryFetcher& fetcher, LONG id, LONG ascent, LONG descent) {
  std::vector<XGlyphBitmap> glyphs;
  for (int c = 32; c < 127; ++c) {
    XGlyphBitmap g;
    g.character = BYTE(c);
    g.width = 2 + c % 7;
    g.rows.assign(std::size_t(g.width * (ascent + 1 + descent)), c == ' ' ? 0 : 1);
    glyphs.push_back(g);
  }
  const XGlyphSheet sheet = BuildGlyphSheet(glyphs, ascent, descent, 40, 200, 256);
  fetcher.Add('PCX ', id,
              EncodePcx(sheet.pixels.data(), sheet.width, sheet.width, sheet.height, 0, 0, std::vector<XPcxRgb>(256)));
  fetcher.Add('TEXT', id, std::vector<BYTE>(sheet.characters.begin(), sheet.characters.end()));
}

// The pixel-map palette (index 0 black), the fonts (the module's, 200012 and a small one), a
// picture, the texts that "ResID:" names, a layer pane with an animation layer, the text
// environment with the geometry reader, and a virtual clock.
struct World {
  World() {
    std::vector<BYTE> rgb(768);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = BYTE(i / 3);
    palette.CreateFromRGB(rgb.data());
    SetPixelMapPalette(&palette);
    RegisterStandardImageTypes();
    SetImageColorRemap(false);
    auto* fetcher = new MemoryFetcher;
    AddFont(*fetcher, kFont, 9, 2);
    AddFont(*fetcher, 200012, 9, 2);
    AddFont(*fetcher, kSmallFont, 6, 1);
    std::vector<BYTE> star(36, 70);
    fetcher->Add('PCX ', 1234, EncodePcx(star.data(), 6, 6, 6, 0, 0, std::vector<XPcxRgb>(256)));
    fetcher->Add('TEXT', 4000, Bytes("AB"));
    fetcher->Add('TEXT', 4001, Bytes("<<segm { ResID:4000 } 0>>"));
    fetcher->Add('TEXT', 4002, Bytes("<<frac { ResID:4001 } { 1 } { 2 } 0 4100>>"));
    fetcher->Add('TEXT', 4003, Bytes("x<<sqrt { ResID:4003 } 0>>"));
    fetcher->Add('TEX ', 4004, Bytes("<<link { (40,50) } { (40,60) } -1 7>>on<<sprt 1234 1 1>>"));
    RegisterFetcher(fetcher);
    pane = std::make_unique<XLayerPane>(nullptr, XRect(0, 0, 640, 480));
    layer = new XAnimationLayer(*pane, false, nullptr, nullptr);
    pane->SetLayers(layer);
    environment = std::make_unique<CTextEnvironment>(layer, pane.get(), kFont);
    environment->SetReader(std::make_unique<EmbedRaveraziReader>());
  }
  ~World() {
    environment.reset();
    pane.reset();
    UnregisterAllFetchers();
    SetPixelMapPalette(nullptr);
  }
  platform::ScopedVirtualClock clock{1000};
  XScopedResourceAlert quiet{[](const XString&) {}};
  CPalId palette;
  std::unique_ptr<XLayerPane> pane;
  XAnimationLayer* layer = nullptr;
  std::unique_ptr<CTextEnvironment> environment;
};

// Boxes from 'tbox' fields may be 4096 pixels square: a few of them are enough.
bool TooManyBoxes(const std::uint8_t* data, std::size_t size) {
  int boxes = 0;
  for (std::size_t i = 0; i + 4 <= size; ++i)
    if (std::memcmp(data + i, "tbox", 4) == 0 && ++boxes > 4) return true;
  return false;
}

void Press(CTextBox& box, const XPoint& at) {
  XEvent press;
  press.where = at;
  press.flag = 1;
  box.OnMouseDown(press);
  if (XTracker* tracker = GetCurrentTracker()) {
    tracker->Begin(press);
    XEvent away = press;
    away.where = XPoint(at.x + 3, at.y);
    tracker->Move(away);
    tracker->End(press);
    delete tracker;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size > 1 << 12 || TooManyBoxes(data, size)) return 0;
  {
    const CTextBuffer text(reinterpret_cast<const char*>(data), LONG(size), nullptr, 1);
    CTextBuffer written;
    WriteMarkup(text, written);
    const CTextBuffer again(written.GetText(), written.GetLength(), nullptr, 1);

    CTextFont& font = *GetCurrentFontList()->GetDefaultFont();
    CTextMeasure measure;
    font.MeasureText(again, measure);
    XPixelMap map(XSize(256, 64));
    font.SetTarget(&map, XPoint(0, 0));
    font.SetPen(2, 20);
    font.DrawText(text);
    font.SetTarget(nullptr, XPoint());
    font.DrawingMap().Clear();
    font.SavedMap().Clear();

    CTextBox box(XPoint(10, 10), 300, text);
    for (LONG x = 0; x < 300; x += 37) Press(box, XPoint(10 + x, 10 + x % 40));
    box.BringToFront();
    box.MoveTo(XPoint(20, 30));
    world.pane->TickLayers();
  }
  DrainPostedCallbacks();
  world.pane->TickLayers();
  return 0;
}
