// fontsheet: DejaVu rendered into a glyph sheet whose scan by the program's reader gives back
// the metrics the generator laid out, and bad fonts, sizes, colours and character lists
// refused on one line with no output.
#include "framework/formats/XGlyphSheetFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/formats/XPcxRle.h"
#include "tools/common/tests/ToolTest.h"
#include "tools/fontsheet/FontSheet.h"
#include "tools/png/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// An absolute path: the tests need the DejaVu fonts installed at this place on the machine that
// runs them.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Two different indices, neither of them 0, because make refuses an ink of 0 and an ink equal to
// the marker.
constexpr BYTE kInk = 40, kMarker = 200;

// Red counts up with the index, so no two entries are equal and the ink colour stands in the
// palette once. Entry 40 is (40, 215, 13).
std::vector<XPcxRgb> Palette() {
  std::vector<XPcxRgb> pal(256);
  for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 3)};
  return pal;
}

// Gives each test a palette file and short ways to run the tool on files in the test's own folder.
class FontSheetTest : public ToolTest {
 protected:
  FontSheetTest() : ToolTest("fontsheet", &fontsheet::Run) {}
  void SetUp() override {
    ToolTest::SetUp();
    // The picture is 16 by 16 pixels of index 0; make takes only its 256 colours.
    Write("pal.png", tools::EncodeIndexedPng(std::vector<BYTE>(256, 0), 16, 16, Palette()));
  }
  // Turns a word such as "@font.pcx" into the path of font.pcx in the test's folder. A lone "@"
  // stays as it is. The words come by value, so they can be changed in place.
  int Run(std::vector<std::string> args) {
    for (auto& a : args)
      if (a.size() > 1 && a[0] == '@') a = Path(a.substr(1));
    return ToolTest::Run(args);
  }
  int Make(std::vector<std::string> extra) {
    std::vector<std::string> args = {"make",    kDejaVu, "@font.pcx", "@font.txt", "--size",
                                     "12",      "--palette", "@pal.png", "--ink", std::to_string(kInk),
                                     "--marker", std::to_string(kMarker)};
    // The extra words go last so that a test can repeat an option: with "--size 30" added, the
    // later value counts instead of 12.
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  // A set, because a directory is listed in no fixed order. Comparing it whole also catches
  // leftover files a failed run was not expected to make.
  std::set<std::string> Files() const {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_)) found.insert(e.path().filename().string());
    return found;
  }
};

TEST_F(FontSheetTest, TheScanOfAGeneratedSheetGivesBackTheMetricsTheGeneratorWrote) {
  ASSERT_EQ(Make({"--png", "@font.png"}), 0) << err_;
  const std::vector<BYTE> chars = Read("font.txt");
  // No --chars was given, so these are the default characters: 95 codes from 32 to 126 and 95 from
  // 160 to 254, 190 in all.
  const std::vector<BYTE> expected = fontsheet::ParseCharacterRanges("32-126,160-254");
  EXPECT_EQ(chars, expected);
  // The spacing of 1 has to equal the one make uses by default, or the widths compared below would
  // differ.
  const fontsheet::RenderedFont rendered = fontsheet::RenderFont(kDejaVu, 12, expected, 1);
  EXPECT_LE(rendered.ascent, 12);
  EXPECT_GE(rendered.ascent, 8);
  EXPECT_GE(rendered.descent, 1);

  const std::vector<BYTE> pcx = Read("font.pcx");
  const XPcxHeader h = ParsePcxHeader(pcx.data(), pcx.size());
  std::vector<BYTE> pixels(std::size_t(h.width * h.height));
  std::vector<std::uint32_t> index;
  const RECT all{0, 0, h.width, h.height};
  // The pitch equals the width, so the rows lie without gaps and can be compared with the
  // preview's pixels as one block.
  DecodePcxBits(PcxBitsView(pcx.data(), h), index, XPcxTarget{pixels.data(), h.width, h.width, h.height}, all, all,
                nullptr);
  EXPECT_EQ(ReadPcxPalette(pcx.data(), pcx.size(), h), Palette());
  EXPECT_EQ(pixels[1 * std::size_t(h.width)], 0) << "the baseline-mark pixel (0, 1) says: no mark";
  // The scan gets the character list to know which cell belongs to which code; its glyphs are then
  // looked up by character code, not by cell order.
  const XGlyphSheetMetrics m = ScanGlyphSheet(pixels.data(), h.width, h.height, h.width, chars.data(), LONG(chars.size()));
  EXPECT_EQ(m.ink, kInk);
  EXPECT_EQ(m.marker, kMarker);
  EXPECT_EQ(m.glyphColours, std::vector<BYTE>{kInk}) << "one ink colour";
  EXPECT_LE(m.cellRows, kMaxGlyphCellRows);
  for (const XGlyphBitmap& g : rendered.glyphs) {
    const XGlyphMetrics& r = m.glyphs[g.character];
    ASSERT_TRUE(r.present) << int(g.character);
    EXPECT_EQ(r.width, g.width) << int(g.character);
    // Ascent and descent are common to the font, so each glyph is held to the same two values.
    EXPECT_EQ(r.ascent, rendered.ascent);
    EXPECT_EQ(r.descent, rendered.descent);
  }
  EXPECT_FALSE(m.glyphs[0xFF].present);
  EXPECT_EQ(m.glyphs['W'].width > m.glyphs['i'].width, true);
  // A space has no ink, so its cell is only the advance less the spacing: 4 - 1 = 3.
  EXPECT_EQ(m.glyphs[' '].width, 3);

  // show prints what the scan reads.
  ASSERT_EQ(Run({"show", "@font.pcx", "@font.txt"}), 0) << err_;
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // output begins with the text.
  EXPECT_EQ(out_.rfind("ink 40 marker 200 baseline-mark 0", 0), 0u) << out_;
  // 87 is the code of 'W'. The line break before it and the space after the width keep the search
  // from matching part of another number.
  EXPECT_NE(out_.find("\n87 " + std::to_string(m.glyphs['W'].width) + " "), std::string::npos) << out_;
  const tools::PngPicture preview = tools::DecodePng(Read("font.png"), "font.png");
  EXPECT_EQ(preview.pixels, pixels);
}

TEST_F(FontSheetTest, AFewCharactersMakeASmallSheet) {
  // The codes keep the order of the ranges as they are written, and the list file holds them as
  // raw bytes.
  ASSERT_EQ(Make({"--chars", "65-67,97"}), 0) << err_;
  EXPECT_EQ(Read("font.txt"), (std::vector<BYTE>{'A', 'B', 'C', 'a'}));
}

TEST_F(FontSheetTest, ACodeDrawnFromAnotherCharacterShowsThatCharactersGlyph) {
  // The same glyphs as 'A' and the degree sign: the same font-wide ascent and descent.
  const fontsheet::RenderedFont degree = fontsheet::RenderFont(kDejaVu, 12, {'A', 176}, 1);
  const fontsheet::RenderedFont drawn = fontsheet::RenderFont(kDejaVu, 12, {'A', 161}, 1, {{161, 176}});
  const fontsheet::RenderedFont plain = fontsheet::RenderFont(kDejaVu, 12, {'A', 161}, 1);
  ASSERT_EQ(drawn.glyphs.size(), 2u);
  // The glyph keeps its own code 161; only the outline comes from 176.
  EXPECT_EQ(drawn.glyphs[1].character, 161);
  EXPECT_EQ(drawn.glyphs[1].rows, degree.glyphs[1].rows) << "161 shows the degree sign";
  EXPECT_EQ(drawn.glyphs[1].width, degree.glyphs[1].width);
  EXPECT_EQ(drawn.glyphs[0].rows, degree.glyphs[0].rows);
  EXPECT_NE(plain.glyphs[1].rows, drawn.glyphs[1].rows) << "without --draw 161 is the inverted exclamation mark";
  ASSERT_EQ(Make({"--chars", "65,161", "--draw", "161=176"}), 0) << err_;
  EXPECT_EQ(Read("font.txt"), (std::vector<BYTE>{'A', 161}));
  // 8730 does not fit in a byte, which is why the drawn character is a 32-bit number while the
  // code it stands under is a BYTE.
  EXPECT_EQ(fontsheet::ParseDrawnAs("161=176,65=8730", {65, 161}), (fontsheet::DrawnAs{{161, 176}, {65, 8730}}));
}

TEST_F(FontSheetTest, BadInputIsOneLineWithNoOutput) {
  // The words added to make, the exit status and a part of the message. Status 2 is for words that
  // are wrong in themselves; status 1 is for a size or width that reads well but gives no valid
  // sheet. 1114112 is one more than the last Unicode code point, 0x10FFFF.
  struct Case {
    std::vector<std::string> extra;
    int code;
    const char* says;
  } cases[] = {
      {{"--chars", "250-255"}, 2, "character 255 marks embedded objects"},
      {{"--chars", "65,65"}, 2, "listed twice"},
      {{"--chars", "9-3"}, 2, "bad character range"},
      {{"--size", "30"}, 1, "more than 12 (choose a smaller --size)"},
      {{"--width", "20"}, 1, "cell rows; a sheet holds 10"},
      {{"--marker", "40"}, 2, "two colours"},
      {{"--ink", "0"}, 2, "from 1 to 255"},
      {{"--chars", "65", "--draw", "66=176"}, 2, "which the font's characters do not list"},
      {{"--chars", "65", "--draw", "65"}, 2, "CODE=UNICODE pairs"},
      {{"--chars", "65", "--draw", "65=1114112"}, 2, "no Unicode character"},
      {{"--chars", "65", "--draw", "65=66,65=67"}, 2, "twice"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.extra), c.code) << c.says;
    ExpectOneLineError();
    EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    // Only the palette from SetUp may be left, so neither the sheet nor the character list was
    // written.
    EXPECT_EQ(Files(), std::set<std::string>{"pal.png"});
  }
  std::vector<XPcxRgb> twice = Palette();
  // Colour 7 now equals the ink's colour 40. The words are right and the palette file is at fault,
  // hence status 1.
  twice[7] = twice[kInk];
  Write("pal.png", tools::EncodeIndexedPng(std::vector<BYTE>(256, 0), 16, 16, twice));
  EXPECT_EQ(Make({}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("is also colour 7"), std::string::npos) << err_;
  WriteText("not-a-font.ttf", "hello");
  // Run is called directly because Make fixes the font. The ink is 41 since pal.png still holds
  // colour 40 twice and could be refused for that instead.
  EXPECT_EQ(Run({"make", "@not-a-font.ttf", "@font.pcx", "@font.txt", "--size", "12", "--palette", "@pal.png",
                 "--ink", "41", "--marker", "200"}),
            1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("not a font FreeType can read"), std::string::npos) << err_;
  EXPECT_EQ(Files(), (std::set<std::string>{"pal.png", "not-a-font.ttf"}));
}

// show reads only a whole sheet with its own character list: half a sheet, an empty list, a
// list of garbage (a range written out as text) or of another sheet is bad input, and nothing
// is printed.
TEST_F(FontSheetTest, ShowRefusesASheetCutShortOrAListThatIsNotItsOwn) {
  ASSERT_EQ(Make({"--chars", "65-70"}), 0) << err_;
  const std::vector<BYTE> pcx = Read("font.pcx");
  Write("half.pcx", std::vector<BYTE>(pcx.begin(), pcx.begin() + std::ptrdiff_t(pcx.size() / 2)));
  std::vector<BYTE> noPalette = pcx;
  // 769 bytes are the 768 of the palette and the marker byte before them, so the header and the
  // pixel runs stay whole.
  noPalette.resize(pcx.size() - 769);
  Write("bare.pcx", noPalette);
  Write("empty.txt", {});
  // The file is read as raw characters, not as a range: '0', '-', '9', and then the second '9' is
  // the repeat.
  WriteText("range.txt", "0-99999");
  WriteText("fewer.txt", "ABC");
  WriteText("more.txt", "ABCDEFG");
  WriteText("twice.txt", "ABCDEA");
  WriteText("other.txt", "ABCDEZ");
  // Six codes for six cells, so the count is right and only the rule about 255 can refuse the
  // list.
  Write("mark.txt", {'A', 'B', 'C', 'D', 'E', 0xFF});
  struct Case {
    const char* sheet;
    const char* list;
    const char* says;
  } cases[] = {
      {"@half.pcx", "@font.txt", "half.pcx: "},
      {"@bare.pcx", "@font.txt", "bare.pcx: PCX picture without its palette"},
      {"@font.pcx", "@empty.txt", "empty.txt: the character list is empty"},
      {"@font.pcx", "@range.txt", "range.txt: character '9' (57) is listed twice"},
      {"@font.pcx", "@fewer.txt", "fewer.txt: 3 characters for the sheet's 6 cells"},
      {"@font.pcx", "@more.txt", "more.txt: 7 characters for the sheet's 6 cells"},
      {"@font.pcx", "@twice.txt", "twice.txt: character 'A' (65) is listed twice"},
      {"@font.pcx", "@mark.txt", "mark.txt: character 255 marks embedded objects"},
      {"@pal.png", "@font.txt", "pal.png: "},
  };
  for (const Case& c : cases) {
    // A bad list is status 1 here, where it is the content of a file, but 2 when it is given to
    // make as a word.
    EXPECT_EQ(Run({"show", c.sheet, c.list}), 1) << c.says;
    ExpectOneLineError();
    EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    EXPECT_EQ(out_, "") << c.says;
  }
  // A list of the sheet's length whose last character is another one still has a glyph for
  // each cell; the scan's answer is shown.
  EXPECT_EQ(Run({"show", "@font.pcx", "@other.txt"}), 0) << err_;
  // 90 is 'Z', the code that the list puts in place of 'F' for the last cell.
  EXPECT_NE(out_.find("\n90 "), std::string::npos) << out_;
  EXPECT_EQ(Run({"show", "@font.pcx", "@font.txt"}), 0) << err_;
}

// A word an error quotes is cut short and its control bytes escaped.
TEST_F(FontSheetTest, AHostileWordIsShownShortAndEscaped) {
  EXPECT_EQ(Make({"--chars", HostileWord()}), 2);
  ExpectHostileWordShownShort();
  EXPECT_EQ(Files(), std::set<std::string>{"pal.png"});
}

}  // namespace
