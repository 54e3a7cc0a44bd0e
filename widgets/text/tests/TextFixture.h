// The rich-text tests' fixture: resources held in memory (texts, glyph sheets, pictures), the
// distinct test palette as the pixel-map palette, the resource manager's messages noted, and
// small embedded objects that count how many of them live.
#pragma once
#include "framework/display/XEvent.h"
#include "framework/display/tests/SpriteFixture.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/EmbedObj.h"
#include "widgets/text/FourCharCode.h"
#include "framework/formats/XGlyphSheetFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace texttest {

constexpr XResType kTex = MakeFourCharCode('T', 'E', 'X', ' ');
constexpr XResType kText = MakeFourCharCode('T', 'E', 'X', 'T');

inline std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

// An object of a given size that counts the live objects and the presses and draws it got.
class CountedObj : public EmbedObj {
 public:
  explicit CountedObj(FourCharCode tag = MakeFourCharCode('t', 'e', 's', 't'), XSize size = XSize(0, 0),
                      SHORT spacing = 0, SHORT offset = 0)
      : EmbedObj(tag, kOrdinary, spacing, offset, kReadyMode), size_(size) {
    ++alive;
  }
  ~CountedObj() override { --alive; }
  XSize GetSize() override { return size_; }
  void Draw(const XPoint& at, const XPoint&, XPixelMap&, const XRect&) override {
    ++draws;
    drawnAt = at;
  }
  int OnMouseDown(const XEvent& event) override {
    pressedAt = event.where;
    return 1;
  }
  const CTextColorMap* GetColorMap() override { return map; }
  void MakeUnready() { SetReady(false); }

  static inline int alive = 0;
  int draws = 0;
  XPoint drawnAt;
  XPoint pressedAt{-1, -1};
  const CTextColorMap* map = nullptr;

 private:
  XSize size_;
};

// A text with one object placed at `position` (a 0xFF inserted there).
inline CountedObj* PlaceObject(CTextBuffer& text, LONG position, std::unique_ptr<CountedObj> object = nullptr) {
  if (!object) object = std::make_unique<CountedObj>();
  CountedObj* raw = object.get();
  EmbedRef ref(std::move(object));
  EXPECT_TRUE(text.InsertEmbed(ref, position, 0));
  return raw;
}

class TextFixture : public ::testing::Test, public SpritePictures {
 protected:
  TextFixture() : alerts_([this](const XString& text) { alerts.push_back(text); }) {}
  ~TextFixture() override { EXPECT_EQ(CountedObj::alive, 0) << "a test left an embedded object alive"; }

  void AddText(XResType type, LONG id, const std::string& text) { fetcher->Add(type, id, Bytes(text)); }

  // A font of that id made from the glyphs: its sheet as a PCX picture in the distinct palette
  // and its character list as a 'TEXT' resource.
  void AddFont(LONG id, const std::vector<XGlyphBitmap>& glyphs, LONG ascent, LONG descent, BYTE ink = 40,
               BYTE marker = 200, LONG maxWidth = 256) {
    const XGlyphSheet sheet = BuildGlyphSheet(glyphs, ascent, descent, ink, marker, maxWidth);
    AddSheet(id, sheet.pixels, sheet.width, sheet.height,
             std::string(sheet.characters.begin(), sheet.characters.end()));
  }
  void AddSheet(LONG id, const std::vector<BYTE>& pixels, LONG width, LONG height, const std::string& characters) {
    std::vector<XPcxRgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 2)};
    fetcher->Add('PCX ', id, EncodePcx(pixels.data(), width, width, height, 0, 0, palette));
    AddText(kText, id, characters);
  }

  std::vector<std::string> alerts;

 private:
  XScopedResourceAlert alerts_;
};

// A glyph of the character, `width` wide, with ascent + 1 + descent rows given as strings of
// '#' (ink) and '.' (background).
inline XGlyphBitmap Glyph(char c, const std::vector<std::string>& rows) {
  XGlyphBitmap g;
  g.character = static_cast<BYTE>(c);
  g.width = rows.empty() ? 0 : static_cast<LONG>(rows[0].size());
  for (const std::string& r : rows)
    for (char p : r) g.rows.push_back(p == '#' ? 1 : 0);
  return g;
}

// A solid glyph: every pixel ink.
inline XGlyphBitmap SolidGlyph(char c, LONG width, LONG rows) {
  return Glyph(c, std::vector<std::string>(std::size_t(rows), std::string(std::size_t(width), '#')));
}

}  // namespace texttest
