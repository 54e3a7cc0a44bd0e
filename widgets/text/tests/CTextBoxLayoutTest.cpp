// Text-box layout: the stored justification, line breaking at the last blank, the line pitch,
// alignment both ways, placed objects and their free runs, and the frame's size in each mode.
#include "TextBoxFixture.h"
#include "widgets/text/CTextBoxSettings.h"
#include "widgets/text/CTextFont.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;

// Lays text boxes out and compares their line records, frames and drawn pixels with sums worked
// out by hand. The arguments of Make choose the mode: a point alone gives a box sized to its text,
// a point and a width one that grows downwards, a rectangle a fixed frame. After a change of text,
// line spacing or placed objects the tests call Relayout(1, 0) before they look, while a new
// justification or font takes effect by itself. The sums rest on letters 4 wide, a blank 3 wide, 1
// column of spacing and baselines 16 rows apart.
class TextBoxLayoutTest : public TextBoxTest {};

TEST_F(TextBoxLayoutTest, JustificationIsStoredWithLeftAndTopWhenItHasNone) {
  const std::pair<BYTE, BYTE> cases[] = {{0x00, 0x11}, {0x08, 0x18}, {0x02, 0x12}, {0x24, 0x24},
                                         {0x80, 0x81}, {0x0C, 0x1C}, {0x40, 0x41}};
  for (const auto& [given, stored] : cases) {
    // The low and the high four bits are filled in separately: a half without a flag gets 0x01 or
    // 0x10. So 0x02 becomes 0x12, 0x80 becomes 0x81, and 0x24, which has both, stays.
    EXPECT_EQ(CTextBox::StoredJustification(given), stored) << int(given);
    CTextBox& box = Make(XRect(0, 0, 50, 50), 0, CTextBuffer("ab"), DefaultFontId, given);
    EXPECT_EQ(box.GetJustification(), stored) << int(given);
    // The new value differs from the one the box holds in each case, so a call that did nothing
    // would be noticed.
    box.SetJustification(given == 0 ? 0x02 : 0x00);
    EXPECT_EQ(box.GetJustification(), given == 0 ? 0x12 : 0x11);
  }
  EXPECT_EQ(Make(XPoint(0, 0), CTextBuffer("ab")).GetJustification(), 0) << "a mode-1 box stores none";
}

TEST_F(TextBoxLayoutTest, AFixedWidthBoxWrapsAfterTheBlankAndGrowsDownwards) {
  // Just wide enough for a, b, the blank and c: 4 + 1 + 4 + 1 + 3 + 1 + 4.
  CTextBox& box = Make(XPoint(20, 30), 18, CTextBuffer("ab cd"));
  ASSERT_EQ(box.GetLines().GetCount(), 2);
  const CTextLineDesc& first = Line(box, 0);
  EXPECT_EQ(first.start, 0);
  EXPECT_EQ(first.count, 3) << "the breaking blank belongs to the line";
  EXPECT_EQ(first.visible, 2);
  EXPECT_EQ(first.width, 10) << "a and b, each followed by the extra spacing";
  EXPECT_EQ(first.baseline, kAscent);
  EXPECT_EQ(first.rect, XRect(0, 0, 10, 12));
  const CTextLineDesc& second = Line(box, 1);
  EXPECT_EQ(second.start, 3);
  EXPECT_EQ(second.count, 2);
  // No spacing is counted after the text's last character: 4 + 1 + 4 = 9. The first line's 10
  // includes the spacing between b and its blank.
  EXPECT_EQ(second.width, 9);
  EXPECT_EQ(second.baseline, kAscent + kPitch) << "the previous descent + leading + size";
  // The frame: the given width, down to the last line's descent.
  EXPECT_EQ(box.GetFrame(), XRect(20, 30, 38, 30 + 25 + kDescent + 1));
  // The text rectangle is in the box's own coordinates, so it starts at 0, 0 wherever the box
  // stands. Its height is the second baseline 25, plus 2 descent rows, plus 1 because the bottom
  // edge is exclusive.
  EXPECT_EQ(box.GetTextRect(), XRect(0, 0, 18, 28));
  EXPECT_EQ(box.GetAnimation()->GetRect(), box.GetFrame());
}

struct BreakCase {
  const char* text;
  LONG width;
  const char* lines;
};

TEST_F(TextBoxLayoutTest, LinesBreakAtTheLastBlankThatFitsAndLongWordsAreCut) {
  const BreakCase cases[] = {
      {"ab cd ef", 30, "ab cd |ef"},     // the last blank before the overflow
      {"abcdef", 14, "abc|def"},         // a word longer than the width: cut where it stops fitting
      {"Wa", 6, "W|a"},                  // one character wider than the room stands alone
      {"a\r", 100, "a\r|"},              // a return ends the line; an empty line follows
      {"a\rb", 100, "a\r|b"},
      {"ab  cd", 10, "ab | c|d"},        // the second blank starts a line: measured, no break
      {"ab cd  ", 100, "ab cd  "},       // blanks at the end stay on the last line
      {"", 40, ""},
  };
  // Texts puts a bar between lines, so a bar at the end stands for an empty last line. A line may
  // fill its width exactly: abc takes 4 + 1 + 4 + 1 + 4 = 14 of 14, and the spacing after c does
  // not push it out.
  for (const BreakCase& c : cases) {
    CTextBox& box = Make(XPoint(0, 0), c.width, CTextBuffer(c.text));
    EXPECT_EQ(Texts(box), c.lines) << '"' << c.text << "\" in " << c.width;
  }
  CTextBox& blank = Make(XPoint(0, 0), 10, CTextBuffer("ab  cd"));
  EXPECT_EQ(Line(blank, 1).count, 2);
  EXPECT_EQ(Line(blank, 1).visible, 2);
  // The blank, a spacing and c make 3 + 1 + 4 = 8; d would need 5 more and pass 10. As a blank
  // that starts a line is no place to break, the word is cut between c and d.
  EXPECT_EQ(Line(blank, 1).width, 8) << "the leading blank is measured";
}

TEST_F(TextBoxLayoutTest, TheLinePitchIsThePreviousDescentPlusLeadingPlusSize) {
  CTextBox& box = Make(XRect(0, 0, 100, 100), 0, CTextBuffer("a\rb\rc"));
  ASSERT_EQ(box.GetLines().GetCount(), 3);
  EXPECT_EQ(Line(box, 0).baseline, 9);
  EXPECT_EQ(Line(box, 1).baseline, 9 + 2 + 2 + 12);
  EXPECT_EQ(Line(box, 2).baseline, 25 + 16);

  // Another line spacing replaces the leading from the second line on.
  box.SetLineSpacing(5);
  // The pitch becomes 2 + 5 + 12 = 19, which puts the baselines at 9, 28 and 47. The first stays,
  // since it depends on the ascent alone.
  box.Relayout(1, 0);
  EXPECT_EQ(Line(box, 0).baseline, 9);
  EXPECT_EQ(Line(box, 1).baseline, 9 + 2 + 5 + 12);
  EXPECT_EQ(Line(box, 2).baseline, 28 + 19);

  // An object that reaches 5 rows below the baseline deepens its line.
  CTextBuffer text("ab\rc");
  PlaceObject(text, 1, std::make_unique<CountedObj>(MakeFourCharCode('t', 'e', 's', 't'), XSize(3, 8), 0, 5));
  CTextBox& deep = Make(XRect(0, 0, 100, 100), 0, text);
  EXPECT_EQ(Line(deep, 0).descent, 5);
  // The object's 5 rows replace the font's 2 as the first line's descent, so this baseline is 28
  // instead of 25.
  EXPECT_EQ(Line(deep, 1).baseline, 9 + 5 + 2 + 12);
  EXPECT_EQ(Line(deep, 0).width, 4 + 1 + 3 + 1 + 4 + 1) << "the object's width and the spacing after it";
}

struct AlignCase {
  BYTE flags;
  // When empty, the whole frame serves as the text rectangle.
  XRect textRect;
  LONG x;
};

TEST_F(TextBoxLayoutTest, LinesArePlacedLeftRightCentredOrSpread) {
  // "ab" is 9 wide.
  const AlignCase cases[] = {
      {0x01, kEmptyRect, 0},           {0x02, kEmptyRect, 91},          {0x04, kEmptyRect, 50 - 4},
      {0x08, kEmptyRect, 0},           {0x03, kEmptyRect, 0},           {0x06, kEmptyRect, 91},
      {0x01, XRect(10, 5, 90, 60), 10}, {0x02, XRect(10, 5, 90, 60), 81}, {0x04, XRect(10, 5, 90, 60), 10 + 40 - 4},
  };
  // Right alignment leaves 100 - 9 = 91 columns before the text. Centring halves the two widths
  // separately, 50 - 4 = 46, which is not the same as half of 91. Where flags are combined, left
  // beats right (0x03) and right beats centre (0x06). A spread line without blanks has nothing to
  // widen and starts at the left.
  for (const AlignCase& c : cases) {
    CTextBox& box = Make(XRect(0, 0, 100, 60), 0, CTextBuffer("ab"), DefaultFontId, c.flags, c.textRect);
    EXPECT_EQ(Line(box, 0).x, c.x) << int(c.flags);
    EXPECT_EQ(Line(box, 0).baseline, c.textRect.top + kAscent);
    EXPECT_EQ(Line(box, 0).rect, XRect(c.x, c.textRect.top, c.x + 9, c.textRect.top + 12));
    const auto [first, last] = InkColumns(*box.GetAnimation()->GetPixelMap(), c.textRect.top + kAscent);
    EXPECT_EQ(first, c.x) << int(c.flags);
    EXPECT_EQ(last, c.x + 8) << int(c.flags);
  }
}

TEST_F(TextBoxLayoutTest, ASpreadLineSharesItsFreeRoomOutAmongItsBlanks) {
  // a, b and c (4 each) with two blanks (3 each) and four spacings: 22 of 41.
  CTextBox& box = Make(XRect(0, 0, 41, 20), 0, CTextBuffer("a b c"), DefaultFontId, 0x08);
  const CTextLineDesc& line = Line(box, 0);
  // The free 19 columns and the blanks' own 6 are shared out together: 25 / 2 gives 12, and the
  // last blank gets the remaining 13.
  EXPECT_EQ(line.blankAdvance, 12);
  EXPECT_EQ(line.lastBlankAdvance, 13) << "the last blank takes what the division left";
  XPixelMap& map = *box.GetAnimation()->GetPixelMap();
  EXPECT_EQ(InkColumns(map, kAscent), std::make_pair(LONG(0), LONG(40))) << "from edge to edge";
  EXPECT_EQ(Pixel(map, 4, kAscent), 0);
  EXPECT_NE(Pixel(map, 4 + 1 + 12 + 1, kAscent), 0) << "b after the first blank's share";
  // Changing only the justification aligns the same lines again.
  const CTextLineDesc* before = box.GetLines().GetFirst();
  box.SetJustification(0x02);
  // The same first record shows that the lines were moved and not built anew, which is also why
  // the references line and map may still be used here. The text now starts at 41 - 22 = 19.
  EXPECT_EQ(box.GetLines().GetFirst(), before);
  EXPECT_EQ(Line(box, 0).x, 41 - line.width);
  EXPECT_EQ(InkColumns(map, kAscent).second, 40);
}

struct VerticalCase {
  BYTE flags;
  LONG moved[3];
};

TEST_F(TextBoxLayoutTest, AFixedFrameSharesItsSlackByTheVerticalFlags) {
  // Three lines whose last descent ends at row 43; the frame is 64 high: 20 rows of slack.
  const VerticalCase cases[] = {
      {0x10, {0, 0, 0}}, {0x20, {20, 20, 20}}, {0x40, {10, 10, 10}}, {0x80, {0, 10, 20}}, {0x30, {0, 0, 0}}};
  // With 0x80 the 20 rows are divided between the two gaps, 10 each, so the lines move by 0, 10
  // and 20. In 0x30 top beats bottom, as left beats right across the line.
  for (const VerticalCase& c : cases) {
    CTextBox& box = Make(XRect(0, 0, 100, 64), 0, CTextBuffer("a\rb\rc"), DefaultFontId, c.flags);
    for (LONG i = 0; i < 3; ++i) {
      EXPECT_EQ(Line(box, i).displacement, c.moved[i]) << int(c.flags) << " line " << i;
      // The shift is kept out of rect, which stays where the line was laid; the place on the pixel
      // map has to be read from drawn.
      EXPECT_EQ(Line(box, i).drawn, Line(box, i).rect.OffsetBy(XPoint(0, c.moved[i])));
    }
    if (c.flags == 0x20) {
      XPixelMap& map = *box.GetAnimation()->GetPixelMap();
      EXPECT_NE(Pixel(map, 0, 63), 0) << "the last descent row is the text rectangle's last row";
      // The last line's 12 rows fill 52 to 63, so row 51 must be free of ink.
      EXPECT_EQ(Pixel(map, 0, 63 - 12), 0);
    }
  }
}

class PlacedObjectTest : public TextBoxLayoutTest {
 protected:
  // A 100 by 80 fixed frame with an object of the size at the point, the text flowing round.
  CTextBox& BoxWithObject(const char* text, XPoint at, XSize size, int flow = 1) {
    CTextBox& box = Make(XRect(0, 0, 100, 80), 0, CTextBuffer(text));
    EmbedRef ref(std::make_unique<CountedObj>(MakeFourCharCode('p', 'i', 'c', 't'), size));
    EXPECT_EQ(box.AddPlacedEmbed(ref, at, 7, flow), 1);
    // Make laid the text out before the object was there, so the lines have to be broken again to
    // flow round it.
    box.Relayout(1, 0);
    return box;
  }
};

TEST_F(PlacedObjectTest, TextFlowsInTheLongestFreeRunBesideAnObject) {
  // 10 free columns right of a 90-wide object: "ab" fits, the blank does not.
  CTextBox& narrow = BoxWithObject("ab cd ef", XPoint(0, 0), XSize(90, 30));
  EXPECT_EQ(Texts(narrow), "ab |cd |ef");
  EXPECT_EQ(Line(narrow, 0).x, 90);
  EXPECT_EQ(Line(narrow, 0).leftInset, 90);
  EXPECT_EQ(Line(narrow, 0).rightInset, 0);
  EXPECT_EQ(Line(narrow, 1).x, 90) << "rows 16-27 still meet the object";
  // The third baseline is 9 + 2 * 16 = 41, so this line's rows begin at 32, clear of the object,
  // which ends at row 29.
  EXPECT_EQ(Line(narrow, 2).x, 0) << "below it the whole width";
  EXPECT_EQ(narrow.GetPlacedEmbeds().GetFirst()->GetKey(), 7);

  // The longer of the two runs, right of an object at 30..50.
  CTextBox& middle = BoxWithObject("ab", XPoint(30, 0), XSize(20, 30));
  EXPECT_EQ(Line(middle, 0).x, 50);
  EXPECT_EQ(Line(middle, 0).leftInset, 50);
  // Equal runs: the first one.
  CTextBox& equal = BoxWithObject("ab", XPoint(40, 0), XSize(20, 30));
  EXPECT_EQ(Line(equal, 0).x, 0);
  // An inset runs from the edge to the chosen run, across whatever lies between: 100 - 40 = 60
  // takes in the object and the equal run behind it.
  EXPECT_EQ(Line(equal, 0).rightInset, 60);
}

TEST_F(PlacedObjectTest, RunsOfSixColumnsTakeNoTextAndTheTextGoesOnBelow) {
  // The object covers columns 3 to 93, which leaves runs of 3 and 6. Even the 6 is refused,
  // although an a needs only 4, so the lines at rows 0 to 11 and 16 to 27 stay empty and the
  // third, from row 32, takes the text.
  CTextBox& box = BoxWithObject("ab cd", XPoint(3, 0), XSize(91, 30));
  ASSERT_EQ(box.GetLines().GetCount(), 3);
  EXPECT_EQ(Line(box, 0).count, 0);
  EXPECT_EQ(Line(box, 1).count, 0);
  EXPECT_EQ(Texts(box), "||ab cd");
  EXPECT_EQ(Line(box, 2).baseline, 9 + 2 * kPitch);
  // An object that does not flow leaves the text alone.
  CTextBox& over = BoxWithObject("ab cd", XPoint(0, 0), XSize(100, 30), 0);
  EXPECT_EQ(Texts(over), "ab cd");
}

TEST_F(PlacedObjectTest, OnlyReadyOrdinaryObjectsArePlacedAndOnlyInFixedFrames) {
  CTextBox& wide = Make(XPoint(0, 0), 50, CTextBuffer("ab"));
  EmbedRef ordinary(std::make_unique<CountedObj>());
  EXPECT_EQ(wide.AddPlacedEmbed(ordinary, XPoint(0, 0), 1, 1), 0);
  CTextBox& frame = Make(XRect(0, 0, 50, 50), 0, CTextBuffer("ab"));
  auto unready = std::make_unique<CountedObj>();
  unready->MakeUnready();
  EmbedRef notReady(std::move(unready));
  EXPECT_EQ(frame.AddPlacedEmbed(notReady, XPoint(0, 0), 1, 1), 0);
  class Link : public EmbedObj {
   public:
    Link() : EmbedObj(MakeFourCharCode('l', 'i', 'n', 'k'), kHyperLink, 0, 0, kReadyMode) {}
  };
  EmbedRef link(std::make_unique<Link>());
  EXPECT_EQ(frame.AddPlacedEmbed(link, XPoint(0, 0), 1, 1), 0);
  // This is the reference the fixed-width box turned down, so that refusal was due to the box's
  // mode, and it left the reference usable.
  EXPECT_EQ(frame.AddPlacedEmbed(ordinary, XPoint(5, 6), 1, 1), 1);
  EXPECT_TRUE(frame.GetPlacedEmbeds().GetFirst()->SharesObjectWith(ordinary));
}

TEST_F(PlacedObjectTest, BoxesWithoutRoomStillEndTheirLayout) {
  // No width at all: each character stands alone on its line.
  EXPECT_EQ(Texts(Make(XPoint(0, 0), 0, CTextBuffer("ab c"))), "a|b| |c");
  EXPECT_EQ(Texts(Make(XRect(0, 0, 50, 50), 0, CTextBuffer("ab"), DefaultFontId, 0, XRect(10, 10, 10, 40))), "a|b");
  // An object over the whole width and lines that climb instead of going down: after the
  // first empty line the text is laid out over it rather than never.
  CTextBox& box = Make(XRect(0, 0, 100, 80), 0, CTextBuffer("ab cd"));
  // Empty lines beside an object make progress by going down, but here the pitch is 2 - 40 + 12 =
  // -26, so they would never get below it. That Relayout returns at all is the main thing tested.
  box.SetLineSpacing(-40);
  EmbedRef ref(std::make_unique<CountedObj>(MakeFourCharCode('p', 'i', 'c', 't'), XSize(100, 80)));
  box.AddPlacedEmbed(ref, XPoint(0, 0), 1, 1);
  box.Relayout(1, 0);
  EXPECT_EQ(box.GetText().GetLength(), 5);
  EXPECT_GE(box.GetLines().GetCount(), 2);
}

TEST_F(TextBoxLayoutTest, ASettingsFrameFarTooLargeIsCutToTheLargestBox) {
  CTextBoxSettings settings;
  settings.text = "ab";
  // The sides lie 4,000,000,000 apart, more than a signed 32-bit number holds, so the width must
  // be limited without relying on a plain 32-bit difference.
  settings.frameLeft = -2000000000;
  settings.frameTop = 5;
  settings.frameRight = 2000000000;
  settings.frameBottom = 100000;
  settings.textRight = 2000000000;
  CTextBox& box = Make(settings);
  EXPECT_EQ(box.GetFrame().Width(), CTextBox::kMaxSide);
  EXPECT_EQ(box.GetFrame().Height(), CTextBox::kMaxSide);
  EXPECT_EQ(box.GetAnimation()->GetSize(), XSize(CTextBox::kMaxSide, CTextBox::kMaxSide));
  EXPECT_EQ(Texts(box), "ab");
}

TEST_F(TextBoxLayoutTest, ABoxSizedToItsTextIsOneLineAsWideAndHighAsItsGlyphs) {
  CTextBox& box = Make(XPoint(10, 20), CTextBuffer("a\rb"));
  EXPECT_EQ(box.GetMode(), CTextBox::kSizedToText);
  EXPECT_EQ(box.GetFrame(), XRect(10, 20, 10 + 9, 20 + 12)) << "a return does not break it";
  // This mode keeps no line records, so the drawn pixels are examined instead.
  EXPECT_TRUE(box.GetLines().IsEmpty());
  XPixelMap& map = *box.GetAnimation()->GetPixelMap();
  EXPECT_EQ(InkColumns(map, 0), std::make_pair(LONG(0), LONG(8))) << "the glyphs' top row is drawn";
  EXPECT_EQ(InkColumns(map, 11), std::make_pair(LONG(0), LONG(8))) << "and their lowest descent row";

  // The modes differ on empty text. Sized to its text, a box is still 9 + 1 = 10 rows high,
  // without the descent; with a fixed width it has height 0. A side of 0 is then raised to 1.
  CTextBox& empty = Make(XPoint(5, 5));
  EXPECT_EQ(empty.GetFrame(), XRect(5, 5, 6, 5 + kAscent + 1)) << "no width (then 1), the ascent and baseline";
  CTextBox& emptyWide = Make(XPoint(5, 5), 30, CTextBuffer());
  EXPECT_EQ(emptyWide.GetFrame(), XRect(5, 5, 35, 6)) << "the width and height 0 (then 1)";
}

TEST_F(TextBoxLayoutTest, TheDefaultFontIdStandsForTheModulesFontSet) {
  CTextBox& box = Make(XPoint(0, 0), CTextBuffer("ab"));
  EXPECT_EQ(box.GetFont()->GetId(), kBoxModule + 99999);
  CTextBox& other = Make(XPoint(0, 0), CTextBuffer("ab"), kOtherFont);
  EXPECT_EQ(other.GetFont()->GetId(), kOtherFont);
  // This font needs 3 rows more than the usual one, 15 against 12, so the change of font below
  // must show in the height.
  EXPECT_EQ(other.GetFrame().Height(), kAscent + 3 + 1 + kDescent);
  other.SetFont(kBoxFont);
  EXPECT_EQ(other.GetFrame().Height(), 12) << "a new font lays the box out again";
}

TEST_F(TextBoxLayoutTest, AGrowingFixedWidthBoxKeepsItsFirstTextRectangle) {
  CTextBox& box = Make(XPoint(0, 0), 18, CTextBuffer("ab"));
  EXPECT_EQ(box.GetFrame(), XRect(0, 0, 18, 12));
  EXPECT_EQ(box.GetTextRect(), XRect(0, 0, 18, 12));
  box.GetText() += " cd ef";
  box.Relayout(1, 0);
  EXPECT_EQ(Texts(box), "ab |cd |ef");
  EXPECT_EQ(box.GetFrame(), XRect(0, 0, 18, 41 + kDescent + 1));
  // Only the frame follows the text, from 12 to 41 + 2 + 1 = 44 rows. The text rectangle keeps the
  // height of the first layout, so it does not tell how high the present text is.
  EXPECT_EQ(box.GetTextRect(), XRect(0, 0, 18, 12));
  EXPECT_EQ(box.GetAnimation()->GetRect(), box.GetFrame());
}

TEST_F(TextBoxLayoutTest, ABoxMadeFromSettingsTakesTheirModeAndLooks) {
  CTextBoxSettings settings;
  EXPECT_EQ(settings.fontId, kBoxFont) << "the environment's default font";
  settings.text = "ab cd";
  settings.originX = 7;
  settings.originY = 8;
  settings.width = 18;
  settings.borderWidth = -3;
  settings.borderColour = 0x105;
  settings.backColour = 0x1F3;
  settings.justification = 0x02;
  CTextBox& wide = Make(settings);
  EXPECT_EQ(wide.GetMode(), CTextBox::kFixedWidth);
  EXPECT_EQ(wide.GetFrame().TopLeft(), XPoint(7, 8));
  EXPECT_EQ(Texts(wide), "ab |cd");
  EXPECT_EQ(wide.GetBorderWidth(), 0) << "a negative width counts as 0";
  // Only a colour's low byte is kept: 0x105 becomes 0x05 and 0x1F3 becomes 0xF3.
  EXPECT_EQ(wide.GetBorderColour(), 5);
  EXPECT_EQ(wide.GetBackColour(), 0xF3);
  EXPECT_EQ(wide.GetJustification(), 0x12);

  // A width of -1 asks for a box sized to its text, but only while the frame is empty. Once the
  // frame's sides are set below, they decide the mode although the width is still -1.
  settings.width = -1;
  EXPECT_EQ(Make(settings).GetMode(), CTextBox::kSizedToText);
  settings.frameRight = 60;
  settings.frameBottom = 40;
  settings.editable = 1;
  CTextBox& frame = Make(settings);
  EXPECT_EQ(frame.GetMode(), CTextBox::kFixedFrame);
  EXPECT_EQ(frame.GetFrame(), XRect(0, 0, 60, 40)) << "the origin counts only for an empty frame";
  EXPECT_TRUE(frame.IsFocused()) << "an editable box joins the focus list";

  CTextBoxSettings out;
  // The settings handed back describe the box as it stands, not as it was asked for: the width is
  // the frame's 60 instead of -1, the text rectangle is filled in as 60 by 40, and the
  // justification is the stored 0x12 instead of 0x02.
  frame.GetSettings(out);
  EXPECT_EQ(out.text.ToString(), "ab cd");
  EXPECT_EQ(out.width, 60);
  EXPECT_EQ(out.frameRight, 60);
  EXPECT_EQ(out.textRight, 60);
  EXPECT_EQ(out.textBottom, 40);
  EXPECT_EQ(out.editable, 1);
  EXPECT_EQ(out.justification, 0x12);
  EXPECT_EQ(out.lastFlag, 0);
  EXPECT_EQ(out.owner, layer);
}

TEST_F(TextBoxLayoutTest, TheTextFormOfSettingsHoldsTwentyThreeNumbers) {
  CTextBuffer form("tbox 1 2 3 -1 5 6 7 8 290 10 11 12 13 1 260 3 17 18 19 999 2 511 1");
  // Reading starts at the first number, past the five characters of the keyword and its blank, and
  // Parse moves the position on to the end.
  LONG position = 5;
  CTextBoxSettings s;
  s.text = "left over";
  s.Parse(form, position);
  EXPECT_EQ(position, form.GetLength());
  EXPECT_EQ(s.text.GetLength(), 0) << "the text starts empty";
  // The order here is that of the text form, for reading and writing alike. A field moved in one
  // place only would shift the meaning of the numbers after it.
  const LONG numbers[] = {s.originX,  s.originY,     s.fontId,    s.width,        s.frameLeft, s.frameTop,
                          s.frameRight, s.frameBottom, s.justification, s.textLeft, s.textTop,  s.textRight,
                          s.textBottom, s.editable,   s.borderColour, s.borderWidth, s.backSpriteId, s.backX,
                          s.backY,    s.lineSpacing,  s.charSpacing, s.backColour,   s.lastFlag};
  const LONG expected[] = {1, 2, 3, -1, 5, 6, 7, 8, 290 & 0xFF, 10, 11, 12, 13, 1, 260 & 0xFF, 3, 17, 18, 19, 999, 2,
                           511 & 0xFF, 1};
  for (int i = 0; i < CTextBoxSettings::kNumberCount; ++i) EXPECT_EQ(numbers[i], expected[i]) << "number " << i + 1;
  CTextBuffer written;
  s.Write(written);
  // The byte-sized numbers come back cut, 290 as 34, 260 as 4 and 511 as 255. A blank follows each
  // number, the last included, and neither the keyword nor the box's text is written.
  EXPECT_EQ(written.ToString(), "1 2 3 -1 5 6 7 8 34 10 11 12 13 1 4 3 17 18 19 999 2 255 1 ");

  // Missing and empty numbers read 0, not the defaults.
  CTextBuffer shorter("1  3");
  position = 0;
  s.Parse(shorter, position);
  EXPECT_EQ(s.originX, 1);
  EXPECT_EQ(s.originY, 0);
  EXPECT_EQ(s.fontId, 3);
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.borderColour, 0);
  EXPECT_EQ(s.backSpriteId, 0);
  EXPECT_EQ(s.lineSpacing, 0);
  EXPECT_EQ(s.lastFlag, 0);
}

}  // namespace
