// The markup objects' fixture: the text-box fixture's fonts, layer and environment, with the
// geometry reader as the environment's reader, pictures for 'sprt', font 200012 (what a
// figure's font 0 stands for) and a font whose glyphs rise 12 rows and descend 3.
#pragma once
#include "TextBoxFixture.h"
#include "framework/display/XCmdTarget.h"
#include "framework/display/XPostedCallback.h"
#include "widgets/text/EmbedRaveraziReader.h"

#include <vector>

namespace texttest {

constexpr LONG kPicture = 1234;      // 6 by 5, colour 70
constexpr LONG kSmallPicture = 5;    // 3 by 3, colour 71
constexpr LONG kTallFont = 5200;     // ascent 12, descent 3, letters 4 wide
constexpr LONG kFigureFont = 200012;  // the box font's glyphs
constexpr BYTE kPictureColour = 70;

// Glyphs a-z, 0-9, the blank and '.', each `ascent` rows above the baseline row and `descent`
// below, letters and digits 4 wide.
inline std::vector<XGlyphBitmap> SolidGlyphs(LONG ascent, LONG descent) {
  std::vector<XGlyphBitmap> glyphs;
  const LONG rows = ascent + 1 + descent;
  for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back(SolidGlyph(c, 4, rows));
  for (char c = 'A'; c <= 'Z'; ++c) glyphs.push_back(SolidGlyph(c, 5, rows));
  for (char c = '0'; c <= '9'; ++c) glyphs.push_back(SolidGlyph(c, 4, rows));
  glyphs.push_back(Glyph(' ', std::vector<std::string>(std::size_t(rows), "...")));
  glyphs.push_back(SolidGlyph('.', 1, rows));
  glyphs.push_back(SolidGlyph(char(0xBB), 4, rows));
  return glyphs;
}

// A command target that notes the commands it gets.
class CommandRecorder : public XCmdTarget {
 public:
  int OnCommand(LONG id, LPARAM) override {
    commands.push_back(id);
    return 1;
  }
  std::vector<LONG> commands;
};

class MarkupTest : public TextBoxTest {
 protected:
  MarkupTest() {
    AddSolid(kPicture, 6, 5, kPictureColour);
    AddSolid(kSmallPicture, 3, 3, kPictureColour + 1);
    AddFont(kTallFont, SolidGlyphs(12, 3), 12, 3, kInk);
    AddFont(kFigureFont, BoxGlyphs(), kAscent, kDescent, kInk);
    reader = static_cast<EmbedRaveraziReader*>(environment->SetReader(std::make_unique<EmbedRaveraziReader>()));
  }
  ~MarkupTest() override { DrainPostedCallbacks(); }

  // The object at the position of the text, as the class asked for (null when it is not one).
  template <class T>
  static T* ObjectAt(const CTextBuffer& text, LONG position) {
    const EmbedRef* ref = text.FindEmbed(position);
    return ref != nullptr ? dynamic_cast<T*>(ref->GetObject()) : nullptr;
  }
  // The text read with the environment's reader.
  static CTextBuffer Read(const char* markup) { return CTextBuffer(markup, nullptr, 1); }

  EmbedRaveraziReader* reader = nullptr;
};

}  // namespace texttest
