// Fractions and the geometry figures: each renders its parts and mark once into a map of its
// own, in the font's ink on the index nearest to black, and stands with its label (or whole
// part) on the text's baseline.
#include "MarkupFixture.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/EmbedFraction.h"
#include "widgets/text/EmbedRaveraziObj.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;

// Checks the figures pixel by pixel. Read turns markup into a text, ObjectAt takes the object at a
// mark's index, and the helpers here look into the map that the object rendered. The expected
// sizes are sums of glyph widths, one-column gaps and font heights from the fixture, so a change
// to its fonts moves these numbers. The last tests take the font list away and then set the
// figures side by side in one box to compare their baselines.
class EmbedFiguresTest : public MarkupTest {
 protected:
  // The rows of the object's map as '#' (ink) and '.'.
  template <class T>
  static std::string MapRows(const T& object) {
    return Rows(*const_cast<XPixelMap*>(object.GetPixelMap()));
  }
  template <class T>
  static BYTE At(const T& object, LONG x, LONG y) {
    return Pixel(*const_cast<XPixelMap*>(object.GetPixelMap()), x, y);
  }
  // The lowest row of the map with colour in columns [left, right), or -1.
  static LONG LowestInk(XPixelMap& map, LONG left, LONG right) {
    XPixelMapBits bits(map, 1);
    // The rows are searched from the bottom up, so the first coloured pixel found is the lowest;
    // index 0 counts as empty.
    for (LONG y = bits.Height() - 1; y >= 0; --y)
      for (LONG x = left; x < right; ++x)
        if (bits.Row(y)[x] != 0) return y;
    return -1;
  }
};

TEST_F(EmbedFiguresTest, AFractionStacksItsPartsBesideTheWholePartOnItsBaseline) {
  const CTextBuffer text = Read("<<frac { 1 } { 3 } { 4 } 300099 300099>>");
  auto* fraction = ObjectAt<EmbedFraction>(text, 0);
  ASSERT_NE(fraction, nullptr);
  // Whole 4 wide, a gap of 1, the fraction 4 wide; 12 + 12 + 3 rows high. The whole part's
  // baseline is row 27 - 2 - drop - 1 with drop = 12 - (9 + 1) / 2 + 1 = 8.
  ASSERT_EQ(fraction->GetSize(), XSize(9, 27));
  // The offset counts the rows below the baseline: 27 - 10 - 1 = 16, the row on which the whole
  // part stands in the loop below.
  EXPECT_EQ(fraction->GetOffset(), 2 + 8);
  const std::string rows = MapRows(*fraction);
  std::string expected;
  for (LONG y = 0; y < 27; ++y) {
    const bool whole = y >= 16 - 9 && y <= 16 + 2;
    // The numerator fills rows 0 to 11 and the denominator, on baseline 24, rows 15 to 26. Rows 12
    // to 14 between them stay empty, and so does column 4, the gap after the whole part.
    const bool part = y <= 11 || (y >= 24 - 9 && y <= 24 + 2);
    expected += std::string(whole ? "####" : "....") + "." + (part ? "####" : "....") + "\n";
  }
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(At(*fraction, 4, 0), 0) << "the map's fill: index 0, nearest to black";
  EXPECT_EQ(At(*fraction, 5, 11), kInk) << "the bar, in the ink";
}

TEST_F(EmbedFiguresTest, RenderingWithAFontWhoseLastBoxIsGoneLeavesTheFontAsFound) {
  // The box draws with its font, which keeps the box's map as its target; the box goes.
  Make(XRect(0, 0, 100, 20), 0, Read("ab"));
  CTextFont* font = GetCurrentFontList()->GetFont(kBoxFont);
  const CTextFont::TargetState before = font->GetTargetState();
  // Without a target to begin with, the comparison at the end would prove nothing.
  ASSERT_NE(before.target, nullptr);
  boxes.clear();
  const CTextBuffer text = Read("<<frac { 1 } { 3 } { 4 } 300099 300099>>");
  // A map shows that the fraction was really rendered with this font between the two looks at its
  // state.
  ASSERT_NE(ObjectAt<EmbedFraction>(text, 0)->GetPixelMap(), nullptr);
  // Only the pointers are compared, not what they point at, because the box is gone by now.
  EXPECT_EQ(font->GetTargetState().target, before.target);
  EXPECT_EQ(font->GetTargetState().width, before.width);
}

TEST_F(EmbedFiguresTest, AFractionWithoutAWholePartHasNoGapAndItsBarStartsAtZero) {
  const CTextBuffer text = Read("<<frac {  } { 1 } { 2 } 300099 300099>>");
  auto* fraction = ObjectAt<EmbedFraction>(text, 0);
  ASSERT_NE(fraction, nullptr);
  ASSERT_EQ(fraction->GetSize(), XSize(4, 27));
  // With no whole part to align, the baseline is the middle row: 27 - 13 - 1 = 13.
  EXPECT_EQ(fraction->GetOffset(), 0 + 13);
  // A row takes 5 characters here, 4 columns and the line end, so row 11 starts at 55.
  EXPECT_EQ(MapRows(*fraction).substr(11 * 5, 5), "####\n");
  EXPECT_EQ(MapRows(*fraction).substr(13 * 5, 5), "....\n");
}

TEST_F(EmbedFiguresTest, AWholePartOfTheOneRaisedCharacterTakesOnlyItsDescentAsOffset) {
  const CTextBuffer text = Read("<<frac { \xBB } { 1 } { 2 } 5200 300099>>");
  auto* fraction = ObjectAt<EmbedFraction>(text, 0);
  ASSERT_NE(fraction, nullptr);
  EXPECT_EQ(fraction->GetOffset(), 3);
  const CTextBuffer plain = Read("<<frac { a } { 1 } { 2 } 5200 300099>>");
  // An ordinary whole part adds its drop to the descent: 12 - 6 + 1 = 7, where 13 / 2 is cut to 6,
  // so the offset is 3 + 7 = 10. The raised character above keeps only the 3.
  EXPECT_EQ(ObjectAt<EmbedFraction>(plain, 0)->GetOffset(), 3 + (12 - (12 + 1) / 2 + 1));
}

TEST_F(EmbedFiguresTest, ASegmentBarsItsLabelAndAnEmptyOneReadsSegment) {
  const CTextBuffer text = Read("<<segm { AB } 300099>><<segm {  } 300099>>");
  auto* segment = ObjectAt<EmbedLines>(text, 0);
  ASSERT_NE(segment, nullptr);
  // Two capitals of 5 columns and a gap make 11. The bar and an empty row stand above the 12 rows
  // of the label, which makes 14.
  ASSERT_EQ(segment->GetSize(), XSize(11, 14));
  EXPECT_EQ(segment->GetOffset(), kDescent);
  const std::string rows = MapRows(*segment);
  EXPECT_EQ(rows.substr(0, 24), "###########\n...........\n");
  EXPECT_EQ(rows.substr(2 * 12, 12), "#####.#####\n") << "the label from row 2";
  auto* empty = ObjectAt<EmbedLines>(text, 1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetLabel().ToString(), "Segment");
  const XSize size = empty->GetSize();
  // The S is 5 wide and the six small letters 4 each, with six gaps between the seven: 35 columns.
  EXPECT_EQ(size.cx, 5 + 6 * 4 + 6);
  EXPECT_EQ(MapRows(*empty).substr(0, std::size_t(size.cx) + 1), std::string(std::size_t(size.cx), '#') + "\n");
}

TEST_F(EmbedFiguresTest, LinesAndRaysCarryTheirArrowheadsTwoRowsAboveAndBelow) {
  const CTextBuffer text = Read("<<line { AB } 300099>><<_ray { AB } 300099>><<line {  } 300099>>");
  auto* line = ObjectAt<EmbedLines>(text, 0);
  auto* ray = ObjectAt<EmbedLines>(text, 1);
  ASSERT_TRUE(line != nullptr && ray != nullptr);
  // Five rows of arrowhead and an empty one come before the 12 rows of the label, so the bar lies
  // on row 2 and not on row 0 as in a segment.
  ASSERT_EQ(line->GetSize(), XSize(11, 18));
  EXPECT_EQ(MapRows(*line).substr(0, 6 * 12),
            "....###....\n"
            "..#######..\n"
            "###########\n"
            "..#######..\n"
            "....###....\n"
            "...........\n");
  // The ray has no head on the left: its rows 1 and 3 start at column 4, where those of the line
  // start at 2. Its bar still begins at column 0.
  EXPECT_EQ(MapRows(*ray).substr(0, 6 * 12),
            "....###....\n"
            "....#####..\n"
            "###########\n"
            "....#####..\n"
            "....###....\n"
            "...........\n");
  EXPECT_EQ(ray->GetTag(), kRayTag);
  EXPECT_EQ(ObjectAt<EmbedLines>(text, 2)->GetLabel().ToString(), "Line");
}

TEST_F(EmbedFiguresTest, AnArchRisesWithTheLabelsWidthAndIsCutAtTheTop) {
  // Up to a width of 2 there is no arch. The widths from 3 to 10 give the least height of 2, and
  // from there it grows with the label: 3 rows at 11, 5 at 20, 10 at 40.
  struct Case {
    LONG width, height;
  } cases[] = {{0, 0}, {2, 0}, {3, 2}, {6, 2}, {7, 2}, {10, 2}, {11, 3}, {20, 5}, {40, 10}};
  for (const Case& c : cases) EXPECT_EQ(EmbedArc::ArchHeight(c.width), c.height) << c.width;

  const CTextBuffer text = Read("<<_arc { Aaaa } 300099>><<_arc { Aa } 300099>><<_arc { i } 300099>><<_arc {  } 0>>");
  auto* wide = ObjectAt<EmbedArc>(text, 0);
  ASSERT_NE(wide, nullptr);
  // The capital and three small letters take 5 + 3 * 4 columns and three gaps, 20 in all. The arch
  // over them is 5 rows high, with one empty row before the label.
  ASSERT_EQ(wide->GetSize(), XSize(20, 5 + 12 + 1));
  EXPECT_EQ(MapRows(*wide).substr(0, 5 * 21),
            ".......######.......\n"
            "....############....\n"
            "..###..........###..\n"
            ".##..............##.\n"
            "#..................#\n");
  auto* narrow = ObjectAt<EmbedArc>(text, 1);
  ASSERT_EQ(narrow->GetSize(), XSize(10, 2 + 12 + 1));
  EXPECT_EQ(MapRows(*narrow).substr(0, 3 * 11), ".########.\n#........#\n..........\n") << "its top row cut";
  auto* flat = ObjectAt<EmbedArc>(text, 2);
  ASSERT_EQ(flat->GetSize(), XSize(2, 13));
  EXPECT_EQ(MapRows(*flat).substr(0, 3), "..\n") << "no arch over a label 2 wide";
  EXPECT_EQ(ObjectAt<EmbedArc>(text, 3)->GetLabel().ToString(), "Arc");
  EXPECT_EQ(wide->GetMarkColour(), kInk);
}

TEST_F(EmbedFiguresTest, ASquareRootDrawsItsRadicalFromTheLabelsAscentAndDescent) {
  const CTextBuffer text = Read("<<sqrt { 2 } 5200>>");
  auto* root = ObjectAt<EmbedSquareRoot>(text, 0);
  ASSERT_NE(root, nullptr);
  // Ascent 12, descent 3: 4 + 12 + 1 wide, 16 + 2 high; the short stroke from (0, H - 9) to
  // (3, H - 3), the long one from (12, 0) to (3, H - 3), the bar along row 0.
  ASSERT_EQ(root->GetSize(), XSize(17, 18));
  EXPECT_EQ(root->GetOffset(), 3);
  // The points follow the radical with H = 18: the short stroke falls two rows a column from (0,
  // 9) through (1, 11) to (3, 15), and the bar runs from column 12 to 16. The two checks after the
  // loop look just outside its ends.
  for (const XPoint& p : {XPoint(0, 9), XPoint(1, 11), XPoint(3, 15), XPoint(12, 0), XPoint(16, 0)})
    EXPECT_EQ(At(*root, p.x, p.y), kInk) << p.x << "," << p.y;
  EXPECT_EQ(At(*root, 0, 8), 0);
  EXPECT_EQ(At(*root, 11, 0), 0);
  EXPECT_EQ(At(*root, 13, 1), 0) << "the label starts at row 2";
  EXPECT_EQ(At(*root, 13, 2), kInk);
}

TEST_F(EmbedFiguresTest, FontZeroIsTheDefaultFigureFontAndNoFontListRendersNothing) {
  const CTextBuffer text = Read("<<segm { AB } 0>>");
  auto* segment = ObjectAt<EmbedLines>(text, 0);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->GetFontId(), 200012);
  EXPECT_EQ(segment->GetSize(), XSize(11, 14));
  EXPECT_TRUE(alerts.empty());

  boxes.clear();
  environment.reset();
  EmbedRaveraziReader bare;
  const CTextBuffer unrendered("a<<sqrt { 2 } 0>><<frac { 1 } { 2 } { 3 } 0 0>>b", &bare, 1);
  // The literal is split because b is a hex digit and would be taken into the escape before it.
  ASSERT_EQ(unrendered.ToString(), "a\xFF\xFF" "b");
  EXPECT_EQ(unrendered.FindEmbed(1)->GetObject()->GetSize(), XSize(0, 0));
  EXPECT_EQ(unrendered.FindEmbed(2)->GetObject()->GetSize(), XSize(0, 0));
  XPixelMap map(XSize(8, 8));
  // There is nothing to compare here: drawing an object that has no map must simply come back.
  unrendered.FindEmbed(1)->GetObject()->Draw(XPoint(0, 0), XPoint(0, 0), map, XRect(0, 0, 8, 8));
}

TEST_F(EmbedFiguresTest, EveryFigureStandsOnTheBaselineOfItsLine) {
  const CTextBuffer text = Read(
      "x<<frac { 1 } { 3 } { 4 } 300099 300099>>y<<sqrt { 2 } 300099>><<segm { AB } 0>> "
      "<<_ray { CD } 0>> <<line { EF } 0>> <<_arc { Aaaa } 0>>z");
  CTextBox& box = Make(XRect(0, 0, 400, 60), 0, text);
  XPixelMap& map = *box.GetAnimation()->GetPixelMap();
  const CTextBuffer& shown = box.GetText();
  const LONG base = LowestInk(map, 0, 4);  // the descent row of x
  // A glyph alone would end at row 11. The fraction has 16 rows above its baseline, so the whole
  // line has to move down.
  ASSERT_GT(base, 14) << "the line's ascent makes room for the fraction";
  LONG objects = 0;
  for (LONG i = 0; i < shown.GetLength(); ++i) {
    const EmbedRef* ref = shown.FindEmbed(i);
    if (ref == nullptr) continue;
    ++objects;
    const XRect r = ref->GetDrawnRect();
    ASSERT_GT(r.Width(), 0);
    const bool fraction = ref->GetObject()->GetTag() == kFractionTag;
    // Each object is measured at a part that stands on the baseline. The fraction's right side
    // will not do, since its denominator reaches below the line, nor will the left side of the
    // root, where the radical is.
    const LONG left = fraction ? r.left : r.right - 4;  // the whole part; a label's last glyph
    EXPECT_EQ(LowestInk(map, left, left + 4), base) << "object at " << i;
  }
  // Objects that are not found are skipped by the loop, so the count makes sure that all six were
  // measured.
  EXPECT_EQ(objects, 6);
  // The last object stands right before z, and one column of gap lies between them.
  const LONG zLeft = shown.FindEmbed(shown.GetLength() - 2)->GetDrawnRect().right + 1;
  EXPECT_EQ(LowestInk(map, zLeft, zLeft + 4), base) << "z";
}

}  // namespace
