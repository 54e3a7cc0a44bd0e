/*
 * Draws small recipes held as strings and checks single pixels, palette entries and error
 * messages, then runs the whole tool on files. The PicRecipe tests call pictool::DrawRecipe
 * directly through Draw, or through Refusal where an error is expected. The PicToolTest cases go
 * through the fixture's Run instead, which brings in argument parsing, exit statuses and output
 * files. The coordinates checked follow from the numbers in each recipe, so both have to change
 * together.
 */
#include "tools/pictool/PicTool.h"

#include "tools/common/ToolFiles.h"
#include "tools/common/tests/ToolTest.h"
#include "tools/pictool/PicRecipe.h"
#include "tools/png/PngFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using pictool::DrawnPicture;

// The name t.pic is what the messages expected by the refusal cases begin with. Only the font name
// sans is set up here, so a text that asks for another font is refused.
DrawnPicture Draw(const std::string& text) {
  pictool::RecipeSources sources;
  sources.fonts["sans"] = PICTOOL_SANS;
  return pictool::DrawRecipe(text, "t.pic", sources);
}

// A recipe that draws after all answers "(drawn)", which matches no expected message, so a missing
// refusal shows up as a failed comparison.
std::string Refusal(const std::string& text) {
  try {
    Draw(text);
  } catch (const tools::ToolFailure& e) {
    return e.what();
  }
  return "(drawn)";
}

// Counts the pixels of one index in a half-open rectangle: x1 and y1 themselves are left out, so 0
// 0 20 12 covers a whole 20 x 12 picture.
int Count(const DrawnPicture& p, BYTE index, LONG x0, LONG y0, LONG x1, LONG y1) {
  int n = 0;
  for (LONG y = y0; y < y1; ++y)
    for (LONG x = x0; x < x1; ++x) n += p.At(x, y) == index;
  return n;
}

TEST(PicRecipe, ShapesLandOnTheirPixels) {
  // The shapes are laid out so that they do not overlap, except for the last command: replace
  // turns index 1 into 9 in columns 16 to 19 and rows 8 to 11, which takes in a corner of the
  // frame.
  const DrawnPicture p = Draw(
      "size 20 12\n"
      "colour 3 10 20 30\n"
      "name ink 3\n"
      "fill 1\n"
      "frame 0 0 width height ink\n"
      "rect 2 2 3 2 4\n"
      "line 6 2 9 5 5\n"
      "bevel 11 2 5 4 6 7\n"
      "gradient 2 6 1 5 10 14\n"
      "replace 1 9 16 8 4 4\n");
  EXPECT_EQ(p.width, 20);
  EXPECT_EQ(p.height, 12);
  EXPECT_EQ(p.palette[3].red, 10);
  EXPECT_EQ(p.palette[3].green, 20);
  EXPECT_EQ(p.palette[3].blue, 30);
  // The four corners and two points along the edges: a frame of 20 x 12 has its last column at 19
  // and its last row at 11.
  for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 11}, {19, 11}, {10, 0}, {19, 6}}) EXPECT_EQ(p.At(x, y), 3) << x << "," << y;
  // The rectangle is 3 wide and 2 high, hence 6 pixels. Counting over the whole picture also
  // proves that nothing else was drawn in index 4.
  EXPECT_EQ(Count(p, 4, 0, 0, 20, 12), 6);
  EXPECT_EQ(p.At(2, 2), 4);
  EXPECT_EQ(p.At(4, 3), 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p.At(6 + k, 2 + k), 5);  // both ends included
  EXPECT_EQ(p.At(11, 2), 6);  // light top and left
  EXPECT_EQ(p.At(15, 5), 7);  // dark bottom and right
  EXPECT_EQ(p.At(13, 3), 1);
  const int rows[] = {10, 11, 12, 13, 14};
  // Five rows share the indices 10 to 14, so each row from 6 to 10 moves on by exactly one.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p.At(2, 6 + k), rows[k]);
  EXPECT_EQ(p.At(17, 9), 9);   // replaced inside the rectangle
  EXPECT_EQ(p.At(15, 9), 1);   // not outside it
  EXPECT_EQ(p.At(19, 9), 3);   // the frame is not the colour replaced
}

TEST(PicRecipe, LoopsVariablesAndTextsComputeTheirNumbers) {
  const DrawnPicture p = Draw(
      "size 40 30\n"
      "let step 37/9\n"  // 4
      "for k 0 8\n"
      "  rect k*step 0 1 2 100+k\n"
      "end\n"
      "for k 5 4\n"       // runs no pass
      "  fill 9\n"
      "end\n"
      "text 0 8 sans 14 2 \"{chr 65+step}{(7-2)*-3}\"\n"
      "text 0 8 sans 14 3 \"I\" right 40\n");
  // Both bounds of a for are included, so 0 to 8 makes nine passes. With step at 4 (37/9 rounded
  // down) they fill columns 0, 4 and so on up to 32, in indices 100 to 108.
  for (int k = 0; k <= 8; ++k) EXPECT_EQ(p.At(k * 4, 1), 100 + k);
  EXPECT_EQ(p.At(1, 1), 0);
  // "E-15" in ink 2 on the left; an "I" set against the right edge.
  EXPECT_GT(Count(p, 2, 0, 8, 30, 30), 20);
  // The glyph counts are lower bounds, so the test asks for ink in the right area and not for an
  // exact glyph shape.
  EXPECT_GT(Count(p, 3, 34, 8, 40, 30), 5);
  EXPECT_EQ(Count(p, 3, 0, 0, 30, 30), 0);
  // The loop from 5 to 4 would have filled the whole picture with 9 had it run even once.
  EXPECT_EQ(Count(p, 9, 0, 0, 40, 30), 0);
}

TEST(PicRecipe, EllipsesAndPolygonsFillTheirInside) {
  const DrawnPicture p = Draw("size 30 20\nellipse 0 0 10 10 1\nring 10 0 10 10 2\npolygon 3 20 0 30 0 20 10\n");
  EXPECT_EQ(p.At(5, 5), 1);
  EXPECT_EQ(p.At(0, 0), 0);  // outside the circle
  EXPECT_EQ(p.At(15, 5), 0);  // a ring is hollow
  EXPECT_EQ(p.At(10, 5), 2);
  // The slanted edge runs from (30,0) to (20,10), where x + y is 30. The point (21,1) adds up to
  // 22 and is inside; (28,8) adds up to 36 and is outside.
  EXPECT_EQ(p.At(21, 1), 3);
  EXPECT_EQ(p.At(28, 8), 0);  // beyond the slanted edge
}

TEST(PicRecipe, EveryProblemIsRefusedWithItsLine) {
  // Each message is compared whole, including the line number, which counts blank lines too. In
  // the case that runs too long, the body sets k back to 0 on each pass, so the loop can end only
  // by the limit on the work done.
  const struct {
    const char* recipe;
    const char* message;
  } cases[] = {
      {"", "t.pic: the recipe gives no size"},
      {"fill 1", "t.pic:1: fill before size"},
      {"size 0 10", "t.pic:1: a size outside 1 to 2048 pixels"},
      {"size 4 4\nsize 4 4", "t.pic:2: the size is given once"},
      {"size 4 4\n\nrect 0 0 1", "t.pic:3: rect takes 5 words"},
      {"size 4 4\nfill 256", "t.pic:2: a colour index outside 0 to 255: 256"},
      {"size 4 4\nfill nothing", "t.pic:2: unknown name nothing in \"nothing\""},
      {"size 4 4\nrect 1/0 0 1 1 1", "t.pic:2: a division by zero in \"1/0\""},
      {"size 4 4\nrect (1 0 1 1 1", "t.pic:2: a ')' missing in \"(1\""},
      {"size 4 4\nlet x 99999*99999", "t.pic:2: a number too large in \"99999*99999\""},
      {"size 4 4\nfor k 0 1", "t.pic:2: for without end"},
      {"size 4 4\nend", "t.pic:2: end without for"},
      {"size 4 4\nfor k 0 9\nlet k 0\nend", "t.pic:3: the recipe runs too long"},
      {"size 4 4\nwobble", "t.pic:2: unknown command wobble"},
      {"size 4 4\ntext 0 0 sans 9 1 \"unterminated", "t.pic:2: unterminated text"},
      {"size 4 4\ntext 0 0 serif 9 1 \"A\"", "t.pic:2: no font named serif"},
      {"size 4 4\ntext 0 0 sans 9 1 A", "t.pic:2: the text goes in double quotes"},
      {"size 4 4\ntext 0 0 sans 2 1 \"A\"", "t.pic:2: a text size outside 4 to 256 pixels"},
      {"size 4 4\ntext 0 0 sans 9 1 \"\xff\"", "t.pic:2: the text is not UTF-8"},
      {"size 4 4\ntext 0 0 sans 9 1 \"A\" middle 4", "t.pic:2: align is left, centre or right"},
      {"size 4 4\nlet width 3", "t.pic:2: not a name: width"},
      {"size 4 4\ninclude other.pic", "t.pic:2: no includes here"},
      {"size 4 4\npolygon 1 0 0 1 1", "t.pic:2: polygon takes a colour and three points or more"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.recipe), c.message) << c.recipe;
  // The explicit length of 17 keeps the NUL as the last byte of the recipe; built from the literal
  // alone, the string would stop before it.
  EXPECT_EQ(Refusal(std::string("size 4 4\nfill 1 \0", 17)), "t.pic:2: a NUL byte");
}

class PicToolTest : public ToolTest {
 protected:
  PicToolTest() : ToolTest("pictool", &pictool::Run) {}
};

TEST_F(PicToolTest, DrawWritesTheIndexedPngAndTheIncludesItRead) {
  std::filesystem::create_directory(Path("shared"));
  WriteText("shared/palette.pic", "colour 1 200 100 50\nname warm 1\n");
  // The include stands before size, and the name warm used by fill comes from the included file.
  WriteText("icon.pic", "include shared/palette.pic\nsize 8 8\nfill warm\ntext 0 0 sans 8 0 \"x\"\n");
  ASSERT_EQ(Run({"draw", Path("icon.pic"), Path("icon.png"), "--font", std::string("sans=") + PICTOOL_SANS,
                 "--depfile", Path("icon.d")}),
            0)
      << err_;
  const tools::PngPicture png = tools::DecodePng(Read("icon.png"), "icon.png");
  ASSERT_TRUE(png.indexed);
  EXPECT_EQ(png.width, 8);
  // Pixel 7 is the right end of the top row, where the fill shows and the text leaves no ink.
  EXPECT_EQ(png.pixels[7], 1);
  ASSERT_GE(png.palette.size(), 2u);
  EXPECT_EQ(png.palette[1].red, 200);
  const std::string deps = ReadText("icon.d");
  // rfind with position 0 matches only at the start, so the rule has to begin with the output file
  // as its target.
  EXPECT_EQ(deps.rfind(Path("icon.png") + ":", 0), 0u) << deps;
  EXPECT_NE(deps.find("palette.pic"), std::string::npos);
  EXPECT_NE(deps.find("DejaVuSans.ttf"), std::string::npos);

  WriteText("bad.pic", "size 8 8\nrect 1 2\n");
  // A bad recipe gives status 1 and leaves no output file. The calls below are usage errors with
  // status 2: one lacks the output path, the other has a --font without its =FILE part.
  EXPECT_EQ(Run({"draw", Path("bad.pic"), Path("bad.png")}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("bad.pic:2: rect takes 5 words"), std::string::npos) << err_;
  EXPECT_FALSE(std::filesystem::exists(Path("bad.png")));
  EXPECT_EQ(Run({"draw", Path("bad.pic")}), 2);
  EXPECT_EQ(Run({"draw", "--font", "sans", Path("a"), Path("b")}), 2);
}

TEST_F(PicToolTest, TheSampleRecipesDraw) {
  for (const char* name : {"swatch.pic"}) {
    EXPECT_EQ(Run({"draw", std::string(PICTOOL_SAMPLES) + "/" + name, Path("out.png"), "--font",
                   std::string("sans=") + PICTOOL_SANS}),
              0)
        << err_;
  }
}

// A word of the recipe that an error quotes is cut short and its control bytes escaped.
TEST_F(PicToolTest, AHostileWordIsShownShortAndEscaped) {
  // The word is placed in three spots that quote it back: as a command, as the name in a let and
  // as a value.
  for (const std::string& recipe : {"size 4 4\n" + HostileWord() + "\n", "size 4 4\nlet " + HostileWord() + " 1\n",
                                    "size 4 4\nfill " + HostileWord() + "\n"}) {
    WriteText("t.pic", recipe);
    EXPECT_EQ(Run({"draw", Path("t.pic"), Path("t.png")}), 1);
    ExpectHostileWordShownShort();
    EXPECT_FALSE(std::filesystem::exists(Path("t.png")));
  }
}

}  // namespace
