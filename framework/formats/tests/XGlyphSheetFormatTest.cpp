// The glyph sheet: what the layout writes the scan reads back, and the scan's rules on sheets
// drawn by hand (cell rows, unclosed cells, repeated characters, the baseline mark, missing
// markers).
#include "framework/formats/XGlyphSheetFormat.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr BYTE kInk = 40, kMarker = 200, kMark = 90;

XGlyphBitmap Solid(char c, LONG width, LONG rows) {
  XGlyphBitmap g;
  // The cast keeps '\xFF' at 255 even where char is signed; the refusal test for character 0xFF
  // depends on that.
  g.character = static_cast<BYTE>(c);
  g.width = width;
  g.rows.assign(std::size_t(width * rows), 1);
  return g;
}

// A sheet drawn as text: '.' 0, 'i' ink, 'M' marker, 'b' baseline mark.
struct Drawn {
  LONG width = 0, height = 0;
  std::vector<BYTE> pixels;
};
Drawn Draw(const std::vector<std::string>& rows) {
  Drawn d;
  d.height = LONG(rows.size());
  // The first string sets the width and no row is padded, so there must be at least one and all
  // must be equally long; a shorter one would shift every pixel after it.
  d.width = LONG(rows[0].size());
  for (const std::string& r : rows)
    for (char c : r) d.pixels.push_back(c == 'i' ? kInk : c == 'M' ? kMarker : c == 'b' ? kMark : 0);
  return d;
}

XGlyphSheetMetrics Scan(const Drawn& d, const std::string& chars) {
  return ScanGlyphSheet(d.pixels.data(), d.width, d.height, d.width, reinterpret_cast<const BYTE*>(chars.data()),
                        LONG(chars.size()));
}

TEST(XGlyphSheetFormatTest, TheScanGivesBackWhatTheLayoutWrote) {
  std::vector<XGlyphBitmap> glyphs;
  // Each glyph has 4 rows above the baseline, the baseline row and 2 below. The widths cycle from
  // 1 to 7 and add up to 155, so a sheet limited to 40 needs several cell rows.
  for (int i = 0; i < 40; ++i) glyphs.push_back(Solid(char('A' + i), 1 + i % 7, 4 + 1 + 2));
  const XGlyphSheet sheet = BuildGlyphSheet(glyphs, 4, 2, kInk, kMarker, 40);
  const XGlyphSheetMetrics m = ScanGlyphSheet(sheet.pixels.data(), sheet.width, sheet.height, sheet.width,
                                              sheet.characters.data(), LONG(sheet.characters.size()));
  EXPECT_EQ(m.ink, kInk);
  EXPECT_EQ(m.marker, kMarker);
  EXPECT_EQ(m.baselineMark, 0);
  EXPECT_GT(m.cellRows, 1);
  EXPECT_EQ(m.cells, 40);
  for (const XGlyphBitmap& g : glyphs) {
    const XGlyphMetrics& r = m.glyphs[g.character];
    ASSERT_TRUE(r.present) << g.character;
    EXPECT_EQ(r.width, g.width);
    EXPECT_EQ(r.ascent, 4);
    EXPECT_EQ(r.descent, 2);
    EXPECT_EQ(r.height, 7);
    // The glyph's pixels are where the offset says.
    for (LONG y = 0; y < r.height; ++y)
      for (LONG x = 0; x < r.width; ++x) EXPECT_EQ(sheet.pixels[std::size_t(r.offset + y * sheet.width + x)], kInk);
  }
  EXPECT_EQ(m.largestAscent, 4);
  EXPECT_EQ(m.largestDescent, 2);
  EXPECT_EQ(m.lineHeight, 4 + 3 + 1);
  EXPECT_EQ(m.glyphColours, std::vector<BYTE>{kInk});
}

// Row 4 closes one cell, columns 1 and 2 between the markers at 0 and 3. The gap from column 4 on
// has no marker to its right, so 'b' stays unassigned. Only row 3 lies above the cell row, hence
// ascent 1.
TEST(XGlyphSheetFormatTest, AnUnclosedCellIsNoGlyphAndTakesNoCharacter) {
  const Drawn d = Draw({
      "i......",
      ".......",
      ".MMMMMM",
      "..i..i.",
      "M..M...",  // a cell of width 2, then a run that reaches the edge
      ".MMMMMM",
  });
  const XGlyphSheetMetrics m = Scan(d, "ab");
  EXPECT_EQ(m.cellRows, 1);
  EXPECT_TRUE(m.glyphs['a'].present);
  EXPECT_EQ(m.glyphs['a'].width, 2);
  EXPECT_EQ(m.glyphs['a'].ascent, 1);
  EXPECT_EQ(m.glyphs['a'].descent, 0);
  EXPECT_FALSE(m.glyphs['b'].present);
  EXPECT_EQ(m.cells, 1);
}

TEST(XGlyphSheetFormatTest, OnlyTheFirstTenCellRowsCount) {
  std::vector<std::string> rows = {"i..", "..."};
  // Each band's ".MM" line also closes the band before it, and the line after the loop closes the
  // eleventh, so only the limit of ten keeps 'k' out.
  for (int band = 0; band < 11; ++band) {
    rows.push_back(".MM");
    rows.push_back("M.M");
  }
  rows.push_back(".MM");
  const XGlyphSheetMetrics m = Scan(Draw(rows), "abcdefghijk");
  EXPECT_EQ(m.cellRows, 10);
  EXPECT_TRUE(m.glyphs['j'].present);
  EXPECT_FALSE(m.glyphs['k'].present);
}

// The markers close three cells of widths 1, 2 and 1. The second 'a' replaces the first, which
// leaves width 2; the third cell is counted but finds no character left.
TEST(XGlyphSheetFormatTest, ARepeatedCharacterGetsTheLaterCellAndExtraCellsAreIgnored) {
  const Drawn d = Draw({
      "i........",
      ".........",
      ".MMMMMMMM",
      "M.M..M.M.",
      ".MMMMMMMM",
  });
  const XGlyphSheetMetrics m = Scan(d, "aa");
  EXPECT_EQ(m.cells, 3);
  EXPECT_EQ(m.glyphs['a'].width, 2);
}

// The mark colour stands in column 0 of row 1 and again inside the cell at row 5. Row 7 has ink
// below the cell row, yet the descent is 0.
TEST(XGlyphSheetFormatTest, ABaselineMarkCutsTheGlyphAboveIt) {
  const Drawn d = Draw({
      "i....",
      "b....",
      ".MMMM",
      ".iii.",
      ".ii..",
      "...b.",
      "M...M",
      ".iii.",
      ".MMMM",
  });
  const XGlyphSheetMetrics m = Scan(d, "x");
  const XGlyphMetrics& g = m.glyphs['x'];
  ASSERT_TRUE(g.present);
  EXPECT_EQ(g.width, 3);
  EXPECT_EQ(g.ascent, 3);   // rows 3, 4, 5 between the marker line and the cell row
  EXPECT_EQ(g.height, 2);   // rows 3 and 4 lie above the mark (row 5)
  EXPECT_EQ(g.descent, 0);
  EXPECT_EQ(m.baselineMark, kMark);
  EXPECT_EQ(m.glyphColours, std::vector<BYTE>{kInk}) << "neither the mark nor the marker is a glyph colour";
}

// The cell row is row 3. Rows 0 to 2 give ascent 3 and row 4 gives descent 1, so the height is 3 +
// 1 + 1 = 5; offset 1 is column 1 of row 0.
TEST(XGlyphSheetFormatTest, MissingMarkersEndTheScanAtThePictureEdges) {
  const Drawn d = Draw({
      "i...",
      "....",
      ".ii.",
      "M..M",
      ".ii.",
  });
  const XGlyphSheetMetrics m = Scan(d, "q");
  const XGlyphMetrics& g = m.glyphs['q'];
  ASSERT_TRUE(g.present);
  EXPECT_EQ(g.ascent, 3);
  EXPECT_EQ(g.descent, 1);
  EXPECT_EQ(g.height, 5);
  EXPECT_EQ(g.offset, 1);
}

TEST(XGlyphSheetFormatTest, AnyPictureScansWithoutReadingOutsideIt) {
  for (LONG w = 0; w < 4; ++w)
    for (LONG h = 0; h < 4; ++h) {
      std::vector<BYTE> pixels(std::size_t(w * h), 7);
      // The character pointer is null although the count says 5, and a zero width or height leaves
      // the pixel vector empty.
      const XGlyphSheetMetrics m = ScanGlyphSheet(pixels.data(), w, h, w, nullptr, 5);
      EXPECT_EQ(m.cells >= 0, true);
    }
}

TEST(XGlyphSheetFormatTest, TheLayoutRefusesWhatTheFormatCannotHold) {
  auto message = [](const std::vector<XGlyphBitmap>& glyphs, BYTE ink, BYTE marker, LONG maxWidth) {
    try {
      // Ascent 2, the baseline row and descent 1 make the 4 rows that the glyphs below have, so
      // each case fails for its own reason.
      BuildGlyphSheet(glyphs, 2, 1, ink, marker, maxWidth);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(message({Solid('\xFF', 2, 4)}, kInk, kMarker, 50).find("0xFF"), std::string::npos);
  EXPECT_NE(message({Solid('a', 2, 4)}, kInk, kInk, 50).find("two different"), std::string::npos);
  EXPECT_NE(message({Solid('a', 2, 4)}, 0, kMarker, 50).find("non-zero"), std::string::npos);
  EXPECT_NE(message({Solid('a', 60, 4)}, kInk, kMarker, 50).find("wider than the sheet"), std::string::npos);
  // Two glyphs of width 8 cannot share a sheet 10 wide, so eleven of them need eleven cell rows,
  // one more than the scan reads.
  std::vector<XGlyphBitmap> many(11, Solid('a', 8, 4));
  EXPECT_NE(message(many, kInk, kMarker, 10).find("cell rows"), std::string::npos);
  XGlyphBitmap bad = Solid('a', 2, 4);
  bad.rows.pop_back();
  EXPECT_NE(message({bad}, kInk, kMarker, 50).find("do not match"), std::string::npos);
}

}  // namespace
