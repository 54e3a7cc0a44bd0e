// Bitmap fonts on glyph sheets made by the sheet layout: metrics, measuring, clipped drawing
// through colour maps with styles that last some characters, justified lines, objects in the
// text, and the font list.
#include "TextFixture.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/base/Exceptions.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/PixelMapLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace texttest;

constexpr LONG kFont = 1009;
// The ink and the colours that tests map it to must differ from kBack, or RowOf would show drawn
// pixels as background.
constexpr BYTE kInk = 40;
constexpr BYTE kBack = 7;  // the target's background

class CTextFontTest : public TextFixture {
 protected:
  CTextFontTest() {
    // 'a' 3 wide, 'b' 2 wide, ' ' 2 wide (blank), 'i' 1 wide; ascent 3, descent 1.
    AddFont(kFont, {SolidGlyph('a', 3, 5), SolidGlyph('b', 2, 5), Glyph(' ', {"..", "..", "..", "..", ".."}),
                    SolidGlyph('i', 1, 5)},
            3, 1, kInk);
    target = std::make_unique<XPixelMap>(XSize(24, 10));
    Fill(kBack);
  }

  // Each row is filled on its own through its row pointer, so the rows need not lie next to each
  // other in memory.
  void Fill(BYTE v) {
    XPixelMapBits bits(*target, 1);
    for (LONG y = 0; y < bits.Height(); ++y) std::memset(bits.Row(y), v, std::size_t(bits.Width()));
  }
  // The coordinates are not checked: x must be within 0 to 23 and y within 0 to 9.
  BYTE At(LONG x, LONG y) {
    XPixelMapBits bits(*target, 1);
    return bits.Row(y)[x];
  }
  // The columns of row y that are not the background, as a string of '#' and '.'.
  std::string RowOf(LONG y) {
    std::string s;
    // The 24 is the target's width and has to change with it.
    for (LONG x = 0; x < 24; ++x) s += At(x, y) == kBack ? '.' : '#';
    return s;
  }

  std::unique_ptr<XPixelMap> target;
};

TEST_F(CTextFontTest, TheScanGivesTheGlyphMetrics) {
  CTextFont font(kFont, 12, 1, nullptr);
  EXPECT_EQ(font.GetKey(), kFont);
  EXPECT_EQ(font.GetName().ToString(), "1009");
  EXPECT_EQ(font.GetLeading(), 2);
  EXPECT_EQ(font.GetInkColor(), kInk);
  EXPECT_EQ(font.GetCharacterCount(), 4);
  EXPECT_EQ(font.GetGlyph('a').width, 3);
  EXPECT_EQ(font.GetGlyph('a').ascent, 3);
  EXPECT_EQ(font.GetGlyph('a').descent, 1);
  // The height is ascent 3, descent 1 and one more for the pen's own row.
  EXPECT_EQ(font.GetGlyph('a').height, 5);
  EXPECT_EQ(font.GetLargestAscent(), 3);
  EXPECT_EQ(font.GetLargestDescent(), 1);
  // The blank has no ink but is listed in the sheet, so it counts as a glyph with a width.
  EXPECT_TRUE(font.HasGlyph(' '));
  EXPECT_FALSE(font.HasGlyph('z'));
  EXPECT_FALSE(font.HasGlyph(0xFF));
  EXPECT_EQ(font.GetGlyphColorMap().GetPairCount(), 1);
}

TEST_F(CTextFontTest, MeasuringAddsTheSpacingBetweenGlyphs) {
  CTextFont font(kFont, 12, 1, nullptr);
  CTextMeasure m;
  font.MeasureText(CTextBuffer("ab"), m);
  // The spacing of 1 goes between the two glyphs and not after the last one.
  EXPECT_EQ(m.width, 3 + 1 + 2);
  EXPECT_EQ(m.ascent, 3);
  EXPECT_EQ(m.descent, 1);
  EXPECT_EQ(m.height, 5);
  font.MeasureText(CTextBuffer(""), m);
  EXPECT_EQ(m.width, 0);
  EXPECT_EQ(m.ascent, 0);
  EXPECT_EQ(m.descent, 0);
  // An empty text still measures 1 high, as the pen's row is counted even with no ascent or
  // descent.
  EXPECT_EQ(m.height, 1);
  EXPECT_EQ(font.TextWidth(CTextBuffer("zaz"), 0, 3), 3) << "characters without a glyph add nothing";
  // The count of 99 is cut to the two characters from index 1: 3 + 1 + 3 = 7.
  EXPECT_EQ(font.TextWidth(CTextBuffer("aaa"), 1, 99), 7);
}

TEST_F(CTextFontTest, GlyphsDrawAtThePenAndAreClippedToTheTarget) {
  CTextFont font(kFont, 12, 1, target.get());
  // The pen's y is the base row: with 4, the glyphs cover three rows above it and one below, rows
  // 1 to 5.
  font.SetPen(2, 4);
  font.DrawText(CTextBuffer("ab"));
  // The pen moves by the spacing after the last glyph as well, so it ends 7 further on although
  // the text measures only 6.
  EXPECT_EQ(font.GetPen(), XPoint(2 + 3 + 1 + 2 + 1, 4));
  for (LONG y = 1; y <= 5; ++y) EXPECT_EQ(RowOf(y), "..###.##................") << y;
  EXPECT_EQ(RowOf(0), "........................");
  EXPECT_EQ(RowOf(6), "........................");
  EXPECT_EQ(At(2, 1), kInk);
  Fill(kBack);
  // The glyph would cover columns -2 to 0, so only its last column lands on the target.
  font.SetPen(-2, 4);
  font.DrawGlyph('a');
  EXPECT_EQ(RowOf(2), "#.......................") << "the glyph loses its columns left of the target";
  font.SetPen(30, 4);
  font.DrawGlyph('a');
  EXPECT_EQ(font.GetPen().x, 34) << "a glyph outside draws nothing but moves the pen";
  font.SetPen(0, 0);
  font.DrawGlyph('z');
  EXPECT_EQ(font.GetPen().x, 0) << "a character without a glyph does not move the pen";
}

TEST_F(CTextFontTest, WithoutATargetNothingIsDrawn) {
  CTextFont font(kFont, 12, 1, nullptr);
  font.SetPen(0, 4);
  font.DrawText(CTextBuffer("a"));
  // With no target DrawText leaves the pen where it was, so it cannot be used to measure;
  // MeasureText works without one.
  EXPECT_EQ(font.GetPen().x, 0);
}

TEST_F(CTextFontTest, TheDrawingMapRecoloursGlyphs) {
  CTextFont font(kFont, 12, 1, target.get());
  // The map is keyed by the colour in the glyph sheet, and GetFontInkColor answers the colour
  // after mapping.
  font.DrawingMap().SetMapping(kInk, 99);
  font.SetPen(0, 4);
  font.DrawGlyph('i');
  EXPECT_EQ(At(0, 2), 99);
  EXPECT_EQ(GetFontInkColor(font), 99);
}

TEST_F(CTextFontTest, ALinkColoursAndUnderlinesTheNextCharactersThenTheStyleBeforeComesBack) {
  CTextFont font(kFont, 12, 1, target.get());
  font.DrawingMap().SetMapping(kInk, 11);  // the style in force before the link
  // A count of -1 keeps this style from running out, so it is there to return to when the link's
  // four characters are used up.
  font.DrawingMap().SetCount(-1);
  CTextColorMap link;
  link.SetMapping(kInk, 55);
  link.SetUnderline(true);
  CTextBuffer text("");
  auto object = std::make_unique<CountedObj>(MakeFourCharCode('l', 'i', 'n', 'k'));
  // The object gets the address of a local map, so link is declared before the text that will draw
  // through it.
  object->map = &link;
  // Four of the five characters are covered; the fifth shows the change back. Each 'i' advances 1
  // + 1, which puts them at x 0, 2, 4, 6 and 8.
  object->SetCoveredCount(4);
  PlaceObject(text, 0, std::move(object));
  text += "iiiii";
  font.SetPen(0, 4);
  font.DrawText(text);
  // Glyphs at x 0, 2, 4, 6 in the link's colour, the fifth at 8 in the colour before.
  EXPECT_EQ(At(0, 2), 55);
  EXPECT_EQ(At(6, 2), 55);
  EXPECT_EQ(At(8, 2), 11);
  // Underlined two rows below the pen, gaps between covered glyphs included, not under the fifth.
  EXPECT_EQ(RowOf(6), "########................");
  EXPECT_EQ(At(3, 6), 55);
  EXPECT_EQ(font.DrawingMap().GetUnderline(), false);
}

TEST_F(CTextFontTest, AJustifiedLineSharesTheFreeRoomAmongItsBlanks) {
  CTextFont font(kFont, 12, 1, target.get());
  const CTextBuffer text("i i i");  // measured 1+1+2+1+1+1+2+1+1 = 11
  font.SetPen(0, 4);
  // The blanks' own widths, 2 * 2, are put into the free room and shared out again. Of the 13,
  // each blank gets 13 / 2 = 6 and the last also the remainder of 1. The glyphs fall at 0, 2 + 7 =
  // 9 and 11 + 8 = 19.
  font.DrawJustified(text, 0, text.GetLength(), 20);
  // free = 2 * 2 + 20 - 11 = 13: the first blank advances 1 + 6, the last 1 + 7, so the
  // line fills columns 0 to 19.
  EXPECT_EQ(RowOf(2), "#........#.........#....");
  EXPECT_EQ(font.GetPen().x, 21);
}

TEST_F(CTextFontTest, AnObjectIsPlacedByItsSpacingAndOffsetAndRecordsWhereItWasDrawn) {
  CTextFont font(kFont, 12, 1, target.get());
  CTextBuffer text("a");
  // The object is 5 by 6 with spacing 2 and offset 1. The text owns it, and the returned pointer
  // serves only for checking.
  CountedObj* object = PlaceObject(text, 1, std::make_unique<CountedObj>(MakeFourCharCode('s', 'p', 'r', 't'),
                                                                         XSize(5, 6), 2, 1));
  text += "b";
  font.SetPen(1, 8);
  font.DrawText(text);
  EXPECT_EQ(object->draws, 1);
  // Across, the pen at 1 moves 4 for the 'a' and 2 for the spacing. Down, the object's bottom is
  // set below the pen's row, 8 + 1, its height of 6 is taken off and the offset of 1 added, giving
  // 4.
  EXPECT_EQ(object->drawnAt, XPoint(1 + 4 + 2, 8 + 1 - 6 + 1));
  EXPECT_EQ(text.FindEmbed(1)->GetDrawnRect(), XRect(7, 4, 12, 10));
  // The pen: a + spacing, |2| for the object's spacing, 5 + 1 for its width, then b.
  EXPECT_EQ(font.GetPen().x, 1 + 4 + 2 + 6 + 3);
  CTextMeasure m;
  font.MeasureText(text, m);
  // The object's width of 5 is in the measure but its spacing of 2 is not, though drawing does
  // move the pen by it. The object also lifts the ascent from the glyphs' 3 to 5.
  EXPECT_EQ(m.width, 3 + 1 + 5 + 1 + 2);
  EXPECT_EQ(m.ascent, 5);
  EXPECT_EQ(m.descent, 1);
}

TEST_F(CTextFontTest, CaretWidthsAndTheIndexAtAnX) {
  CTextFont font(kFont, 12, 1, nullptr);
  const CTextBuffer text("aab");
  LONG half = 0;
  // The width includes the spacing, 3 + 1, and the half is the middle at which a click passes to
  // the next index.
  EXPECT_EQ(font.CharWidth(text, 0, &half), 4);
  EXPECT_EQ(half, 2);
  EXPECT_EQ(font.IndexAtX(text, 0, 3, 0), 0);
  // The first 'a' has its middle at 2, so x 3 already belongs to index 1; the second has it at 6,
  // so 7 gives index 2. Beyond the text the end index 3 is the answer.
  EXPECT_EQ(font.IndexAtX(text, 0, 3, 3), 1);
  EXPECT_EQ(font.IndexAtX(text, 0, 3, 7), 2);
  EXPECT_EQ(font.IndexAtX(text, 0, 3, 100), 3);
  // With a count of one the start index is returned, however far to the right x lies.
  EXPECT_EQ(font.IndexAtX(text, 0, 1, 100), 0);
}

TEST_F(CTextFontTest, AMissingPictureThrowsAfterTheMessageAndAMissingListSaysSo) {
  EXPECT_THROW(CTextFont(4242, 12, 1, nullptr), CResourceException);
  EXPECT_EQ(alerts.size(), 1u);
  // A valid 4 by 4 picture with no text of the same id: the font can be made, and its character
  // list becomes the substitute message. Only the missing picture throws.
  std::vector<BYTE> sheet(16, 0);
  fetcher->Add('PCX ', 4343, EncodePcx(sheet.data(), 4, 4, 4, 0, 0, std::vector<XPcxRgb>(256)));
  CTextFont font(4343, 12, 1, nullptr);
  EXPECT_EQ(font.GetCharacterList().ToString(), "Couldn't find text");
}

TEST_F(CTextFontTest, TheFontListLoadsEachFontOnceAndFallsBackToTheDefault) {
  AddFont(2000, {SolidGlyph('x', 4, 5)}, 3, 1);
  CTextFontList list(nullptr, kFont);
  CTextFont* other = list.GetFont(2000);
  ASSERT_NE(other, nullptr);
  // The read count is taken after the first load, so any further read for the same font would
  // show.
  const int reads = fetcher->reads;
  EXPECT_EQ(list.GetFont(2000), other);
  EXPECT_EQ(fetcher->reads, reads) << "asked twice, loaded once";
  // A font that cannot be loaded gives the default with one alert and is not added, so the list
  // stays at 2. Only a missing default makes the list itself throw.
  EXPECT_EQ(list.GetFont(3000), list.GetDefaultFont());
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_THROW(CTextFontList(nullptr, 3001), CResourceException);
}

TEST_F(CTextFontTest, ColourMapsOfAFontByIdComeFromTheCurrentFontList) {
  // Needed although the variable is not used below: the two functions take a font id and look it
  // up in the font list this environment makes current.
  CTextEnvironment environment(nullptr, nullptr, kFont);
  CTextColorMap map;
  GetFontColorMap(kFont, map);
  ASSERT_EQ(map.GetPairCount(), 1);
  EXPECT_EQ(map.GetFrom(0), kInk);
  EXPECT_EQ(map.GetTo(0), kInk);
  // Maps the font's ink to 77, where the map fetched before it sent the ink to itself.
  MakeSolidColorMap(kFont, map, 77);
  EXPECT_EQ(map.Map(kInk), 77);
}

TEST(CTextColorMapTest, PairsAreReplacedNotRepeatedAndAFullMapRefusesNewOnes) {
  CTextColorMap map;
  // 1 is returned both for a new pair and for a replaced one; 0 means that the map was full and
  // the colour stays unmapped.
  EXPECT_EQ(map.SetMapping(3, 4), 1);
  EXPECT_EQ(map.SetMapping(3, 5), 1);
  EXPECT_EQ(map.GetPairCount(), 1);
  EXPECT_EQ(map.Map(3), 5);
  EXPECT_EQ(map.Map(9), 9);
  EXPECT_EQ(map.GetFrom(7), 3) << "indexes are clamped";
  // The values 0 to 254 fill the 255 pairs, with 3 already there and only replaced. 255 is then
  // refused, and from 256 on the BYTE wraps to 0 to 43, which again only replaces.
  for (int i = 0; i < 300; ++i) map.SetMapping(BYTE(i), BYTE(i));
  EXPECT_EQ(map.GetPairCount(), 255);
  EXPECT_EQ(map.SetMapping(255, 1), 0);
  EXPECT_EQ(map.Map(255), 255);
  map.SetUnderline(true);
  map.SetCount(4);
  // A copy takes the pairs but starts with no underline and a count of 0, so the state of a
  // running style does not travel with the colours.
  const CTextColorMap copy(map);
  EXPECT_EQ(copy.GetPairCount(), 255);
  EXPECT_FALSE(copy.GetUnderline());
  EXPECT_EQ(copy.GetCount(), 0);
}

}  // namespace
