// The text-box tests' fixture: a font of known glyphs as the module's default font, a layer
// pane whose collected damage is noted, an animation layer on it and a text environment for
// module 300000, on the headless backend and its virtual clock.
//
// The font: every glyph 9 rows above its baseline row and 2 below (12 rows); letters 4 wide,
// the blank 3 (and empty), 'W' 9, 'i' 2; size 12, leading 2, extra spacing 1. A line's pitch is
// 2 + 2 + 12 = 16 rows and the first baseline is row 9 of the text rectangle.
#pragma once
#include "TextFixture.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XDamage.h"
#include "framework/display/XLayerPane.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/base/Clock.h"
#include "widgets/text/CCursor.h"
#include "widgets/text/CTextBox.h"
#include "widgets/text/CTextBoxAnimation.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/PixelMapLines.h"

#include <memory>
#include <string>
#include <vector>

namespace texttest {

constexpr LONG kBoxModule = 300000;
constexpr LONG kBoxFont = kBoxModule + 99999;
constexpr LONG kOtherFont = 5100;
constexpr LONG kAscent = 9, kDescent = 2, kPitch = 16;
constexpr BYTE kInk = 40;

inline std::vector<XGlyphBitmap> BoxGlyphs(LONG ascent = kAscent) {
  std::vector<XGlyphBitmap> glyphs;
  const LONG rows = ascent + 1 + kDescent;
  for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back(SolidGlyph(c, c == 'i' ? 2 : 4, rows));
  for (char c = 'A'; c <= 'Z'; ++c) glyphs.push_back(SolidGlyph(c, c == 'W' ? 9 : 5, rows));
  for (char c = '0'; c <= '9'; ++c) glyphs.push_back(SolidGlyph(c, 4, rows));
  glyphs.push_back(Glyph(' ', std::vector<std::string>(std::size_t(rows), "...")));
  glyphs.push_back(SolidGlyph('.', 1, rows));
  return glyphs;
}

// A layer pane that notes the damage it passes on after each tick.
class DamagePane : public XLayerPane {
 public:
  explicit DamagePane(const XRect& frame) : XLayerPane(nullptr, frame) {}
  int PropagateDamage(XRectListDamage& damage) override {
    XRectLambda note([this](const XRect& r) { damage_.push_back(r); });
    damage.ForEachRect(note);
    return 1;
  }
  std::vector<XRect> TakeDamage() { return std::exchange(damage_, {}); }

 private:
  std::vector<XRect> damage_;
};

class TextBoxTest : public TextFixture {
 protected:
  TextBoxTest() {
    AddFont(kBoxFont, BoxGlyphs(), kAscent, kDescent, kInk);
    AddFont(kOtherFont, BoxGlyphs(kAscent + 3), kAscent + 3, kDescent, kInk);
    pane = std::make_unique<DamagePane>(XRect(0, 0, 640, 480));
    layer = new XAnimationLayer(*pane, false, nullptr, nullptr);
    pane->SetLayers(layer);
    environment = std::make_unique<CTextEnvironment>(layer, pane.get(), kBoxFont);
    pane->TickLayers();
    pane->TakeDamage();
  }
  ~TextBoxTest() override {
    boxes.clear();
    environment.reset();
    pane.reset();
  }

  template <class... A>
  CTextBox& Make(A&&... args) {
    boxes.push_back(std::make_unique<CTextBox>(std::forward<A>(args)...));
    return *boxes.back();
  }
  static const CTextLineDesc& Line(const CTextBox& box, LONG i) { return *box.GetLines().Line(i); }
  static std::string Texts(const CTextBox& box) {
    std::string s;
    for (const CTextLineDesc* l = box.GetLines().GetFirst(); l != nullptr; l = CTextLineDescList::Next(l)) {
      if (l != box.GetLines().GetFirst()) s += '|';
      s += std::string(box.GetText().GetText() + l->start, std::size_t(l->count));
    }
    return s;
  }
  // The rows of a pixel map as '#' (not 0) and '.'.
  static std::string Rows(XPixelMap& map) {
    XPixelMapBits bits(map, 1);
    std::string s;
    for (LONG y = 0; y < bits.Height(); ++y) {
      for (LONG x = 0; x < bits.Width(); ++x) s += bits.Row(y)[x] ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  static BYTE Pixel(XPixelMap& map, LONG x, LONG y) {
    XPixelMapBits bits(map, 1);
    return bits.Row(y)[x];
  }
  // The columns of a row of the map that hold colour, as first and last (-1 when none).
  static std::pair<LONG, LONG> InkColumns(XPixelMap& map, LONG y) {
    XPixelMapBits bits(map, 1);
    LONG first = -1, last = -1;
    for (LONG x = 0; x < bits.Width(); ++x) {
      if (bits.Row(y)[x] == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    return {first, last};
  }
  static XEvent Key(int vk, int character = 0) {
    XEvent e;
    e.where = XPoint(character, vk);
    return e;
  }
  static XEvent Press(LONG x, LONG y) {
    XEvent e;
    e.where = XPoint(x, y);
    e.flag = 1;
    return e;
  }
  platform::VirtualClock& clock() { return backend->Virtual(); }

  platform::testing::ScopedHeadless headless;
  platform::HeadlessBackend* backend = &headless.backend();
  std::unique_ptr<DamagePane> pane;
  XAnimationLayer* layer = nullptr;
  std::unique_ptr<CTextEnvironment> environment;
  std::vector<std::unique_ptr<CTextBox>> boxes;
};

}  // namespace texttest
