// The widgets demo run headless through the real message loop, as a person would run it: its
// text screen shows the overlay background and the lines of text in the generated fonts, and
// the screenshot is read back: the background where the overlay put it, and each line where
// its alignment puts it (left, centred, justified, clipped at its box). Its dialog screen's
// tour photographs the sample dialog closed, in the middle of its warp, open with its menu
// down and after a drag, and switches screens with the dialog open.
#include "platform/testing/PngRead.h"
#include "platform/testing/ProgramRunTest.h"
#include "widgets/demo/DemoIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::testing::At;
using platform::testing::Colour;
using platform::testing::RgbImage;
using namespace widgetsdemo;

// The columns of a line's band that hold ink: pixels other than the panel's colour.
struct Ink {
  int first = -1, last = -1, pixels = 0;
};
Ink InkIn(const RgbImage& shot, Colour panel, int left, int right, int top, int bottom) {
  Ink ink;
  for (int x = left; x < right; ++x)
    for (int y = top; y < bottom; ++y) {
      if (At(shot, x, y) == panel) continue;
      if (ink.first < 0) ink.first = x;
      ink.last = x;
      ++ink.pixels;
    }
  return ink;
}

class WidgetsDemoTest : public platform::testing::ProgramRunTest {
 protected:
  WidgetsDemoTest() : ProgramRunTest("nebrix-widgets-demo") {}
  int Run(const std::string& script, const std::string& cd = NEBRIX_BINARY_DIR "/cd", const std::string& options = "") {
    return RunProgram({NEBRIX_WIDGETS_DEMO, cd, script, "", options});
  }
};

constexpr int kLine = 15;  // a line's band: ascent 11, the baseline row and descent 3

TEST_F(WidgetsDemoTest, TheTextScreenShowsTheOverlayAndItsLinesAlignedAndClipped) {
  ASSERT_EQ(Run(NEBRIX_SOURCE_DIR "/widgets/demo/tour.txt"), 0) << out << err;
  EXPECT_EQ(err, "");
  EXPECT_NE(out.find("the text screen is shown"), std::string::npos) << out;
  EXPECT_NE(trace.find("module id=930000 result=open"), std::string::npos) << trace;
  const RgbImage shot = platform::testing::ReadPng((dir / "text.png").string());
  ASSERT_TRUE(shot.ok);
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);

  // The overlay: the paper panel (40, 70)-(600, 430) in one light colour inside its frame, the
  // sky above it and the title ribbon across the top.
  const Colour panel = At(shot, 320, 400);
  EXPECT_GT(panel.r, 180);
  EXPECT_EQ(At(shot, 41, 71), panel);
  EXPECT_EQ(At(shot, 598, 428), panel);
  EXPECT_NE(At(shot, 37, 200), panel) << "the frame";
  EXPECT_NE(At(shot, 20, 60), panel) << "the sky";
  EXPECT_GT(At(shot, 20, 60).b, At(shot, 20, 60).r);
  const Colour ribbon = At(shot, 5, 30);
  EXPECT_GT(ribbon.r, ribbon.b) << "orange";
  EXPECT_EQ(InkIn(shot, panel, 40, 600, 340, 430).pixels, 0) << "nothing below the lines";

  // The title: light glyphs on the ribbon, centred on the screen.
  const Ink title = InkIn(shot, ribbon, 0, 640, kTitleTop, kTitleTop + kLine);
  ASSERT_GT(title.pixels, 100);
  EXPECT_LE(std::abs((title.first - 0) - (639 - title.last)), 3);

  // Left: starts at the box's left edge (a glyph's side bearing at most).
  const Ink left = InkIn(shot, panel, 40, 600, kLeftTop, kLeftTop + kLine);
  ASSERT_GT(left.pixels, 100);
  EXPECT_GE(left.first, kBoxLeft);
  EXPECT_LE(left.first, kBoxLeft + 2);
  EXPECT_LT(left.last, 420) << "a short line";

  // Centred: as much room left and right of it in its box.
  const Ink centred = InkIn(shot, panel, 40, 600, kCentredTop, kCentredTop + kLine);
  ASSERT_GT(centred.pixels, 50);
  EXPECT_LE(std::abs((centred.first - kBoxLeft) - (kBoxRight - 1 - centred.last)), 3)
      << centred.first << ".." << centred.last;

  // Justified: from the box's left edge to its right edge.
  const Ink justified = InkIn(shot, panel, 40, 600, kJustifiedTop, kJustifiedTop + kLine);
  EXPECT_LE(justified.first, kBoxLeft + 2);
  EXPECT_GE(justified.last, kBoxRight - 3);
  EXPECT_LT(justified.last, kBoxRight);

  // Clipped: capitals right up to the box's edge (a glyph cut there, or the gap between two)
  // and no ink past it, though the text goes on.
  const Ink clipped = InkIn(shot, panel, 40, 600, kClippedTop, kClippedTop + kLine);
  EXPECT_LE(clipped.first, kBoxLeft + 2);
  EXPECT_GE(clipped.last, kClippedRight - 4);
  EXPECT_LT(clipped.last, kClippedRight);
  EXPECT_GT(InkIn(shot, panel, kClippedRight - 12, kClippedRight, kClippedTop, kClippedTop + kLine).pixels, 10);

  // The Latin-1 line in the shared font, through a colour map: dark blue glyphs.
  const Ink latin = InkIn(shot, panel, 40, 600, kLatinTop, kLatinTop + kLine);
  ASSERT_GT(latin.pixels, 100);
  int blue = 0;
  for (int x = latin.first; x <= latin.last; ++x)
    for (int y = kLatinTop; y < kLatinTop + kLine; ++y) {
      const Colour c = At(shot, x, y);
      if (!(c == panel) && c.b > c.r + 30) ++blue;
    }
  EXPECT_GT(blue, latin.pixels / 2);
  const Colour body = At(shot, left.first, kLeftTop + 11);
  EXPECT_FALSE(body.b > body.r + 30) << "the other lines keep the fonts' dark ink";
}

// The bounding box of the pixels of an area that are neither of two colours.
struct InkBox {
  int left = -1, top = -1, right = -1, bottom = -1, pixels = 0;  // right and bottom inclusive
};
InkBox InkBetween(const RgbImage& shot, const XRect& area, Colour a, Colour b) {
  InkBox box;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const Colour c = At(shot, x, y);
      if (c == a || c == b) continue;
      if (box.pixels++ == 0) {
        box.left = box.right = x;
        box.top = box.bottom = y;
      }
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

// The inside of a framed box (its one-pixel border left out).
XRect Inside(const XRect& frame) { return XRect(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1); }

TEST_F(WidgetsDemoTest, TheTextBoxScreenShowsEachModeAndAlignmentAndEditsFromKeysAndClicks) {
  ASSERT_EQ(Run(NEBRIX_SOURCE_DIR "/widgets/demo/tour.txt"), 0) << out << err;
  EXPECT_EQ(err, "");
  EXPECT_NE(trace.find("module id=931000 result=open"), std::string::npos) << trace;
  const RgbImage boxes = platform::testing::ReadPng((dir / "boxes.png").string());
  const RgbImage edited = platform::testing::ReadPng((dir / "edited.png").string());
  const RgbImage blink = platform::testing::ReadPng((dir / "blink.png").string());
  ASSERT_TRUE(boxes.ok && edited.ok && blink.ok);

  // Every framed box: its border all round, its background inside, its text inside the text
  // rectangle (inset by 4) and placed by its alignment.
  const Colour border = At(boxes, kLeftTopBox.left, kLeftTopBox.top);
  const Colour sky = At(boxes, kLeftTopBox.right - 3, kLeftTopBox.bottom - 3);
  EXPECT_NE(border, sky);
  for (const XRect& frame : {kLeftTopBox, kCentredBox, kRightBottomBox, kSpreadBox, kSpreadLinesBox, kScrollBox}) {
    EXPECT_EQ(At(boxes, frame.right - 1, frame.bottom - 1), border);
    EXPECT_EQ(At(boxes, frame.left + 1, frame.top + 1), sky);
    const InkBox ink = InkBetween(boxes, Inside(frame), sky, border);
    ASSERT_GT(ink.pixels, 100);
    EXPECT_GE(ink.left, frame.left + kInset);
    EXPECT_LT(ink.right, frame.right - kInset);
    EXPECT_GE(ink.top, frame.top + kInset);
    if (frame != kScrollBox) {
      EXPECT_LT(ink.bottom, frame.bottom - kInset);
    }
  }
  const InkBox leftTop = InkBetween(boxes, Inside(kLeftTopBox), sky, border);
  EXPECT_LE(leftTop.left, kLeftTopBox.left + kInset + 1);
  EXPECT_LE(leftTop.top, kLeftTopBox.top + kInset + 3);
  const InkBox centred = InkBetween(boxes, Inside(kCentredBox), sky, border);
  EXPECT_LE(std::abs((centred.left - kCentredBox.left) - (kCentredBox.right - 1 - centred.right)), 3);
  EXPECT_LE(std::abs((centred.top - kCentredBox.top) - (kCentredBox.bottom - 1 - centred.bottom)), 4);
  const InkBox rightBottom = InkBetween(boxes, Inside(kRightBottomBox), sky, border);
  EXPECT_GE(rightBottom.right, kRightBottomBox.right - kInset - 2);
  EXPECT_GE(rightBottom.bottom, kRightBottomBox.bottom - kInset - 4) << "on the text rectangle's bottom";
  EXPECT_GT(rightBottom.left, kRightBottomBox.left + kInset + 8) << "a ragged left edge";
  const InkBox spread =
      InkBetween(boxes, XRect(kSpreadBox.left + 1, kSpreadBox.top + 1, kSpreadBox.right - 1, kSpreadBox.top + 20), sky,
                 border);
  EXPECT_LE(spread.left, kSpreadBox.left + kInset + 1);
  EXPECT_GE(spread.right, kSpreadBox.right - kInset - 2) << "a spread line fills the width";
  const InkBox lines = InkBetween(boxes, Inside(kSpreadLinesBox), sky, border);
  EXPECT_LE(lines.top, kSpreadLinesBox.top + kInset + 3);
  EXPECT_GE(lines.bottom, kSpreadLinesBox.bottom - kInset - 4) << "the lines spread down the frame";

  // The fixed-width box: its background as wide as asked and as high as its two lines; the
  // box sized to its text: its background ends where the text ends.
  const Colour panel = At(boxes, 320, 280);
  const Colour yellow = At(boxes, kFixedWidthAt.x + kFixedWidth - 1, kFixedWidthAt.y + 1);
  EXPECT_NE(yellow, panel);
  EXPECT_EQ(At(boxes, kFixedWidthAt.x + kFixedWidth, kFixedWidthAt.y + 1), panel);
  int yellowRows = 0;
  while (At(boxes, kFixedWidthAt.x + kFixedWidth - 1, kFixedWidthAt.y + yellowRows) == yellow) ++yellowRows;
  EXPECT_GE(yellowRows, 30);
  EXPECT_LE(yellowRows, 36);
  const Colour green = At(boxes, kSizedAt.x, kSizedAt.y);
  EXPECT_NE(green, panel);
  int greenColumns = 0;
  while (At(boxes, kSizedAt.x + greenColumns, kSizedAt.y) == green) ++greenColumns;
  const InkBox sized = InkBetween(boxes, XRect(kSizedAt.x, kSizedAt.y, kSizedAt.x + greenColumns, kSizedAt.y + 20),
                                  green, panel);
  EXPECT_GE(sized.right, kSizedAt.x + greenColumns - 2) << "as wide as its text";
  EXPECT_LE(sized.left, kSizedAt.x + 1);

  // The editable box: empty at first, the typed lines afterwards.
  const Colour orange = At(boxes, kEditBox.left, kEditBox.top);
  const Colour pale = At(boxes, kEditBox.right - 4, kEditBox.bottom - 4);
  const XRect editInside(kEditBox.left + 2, kEditBox.top + 2, kEditBox.right - 2, kEditBox.bottom - 2);
  EXPECT_LE(InkBetween(boxes, editInside, pale, orange).pixels, 20) << "at most its caret";
  const InkBox typed = InkBetween(edited, editInside, pale, orange);
  EXPECT_GT(typed.pixels, 150);
  EXPECT_LE(typed.left, kEditBox.left + kInset + 1);
  EXPECT_GE(typed.bottom - typed.top, 20) << "two lines";
  // Half a second later only the caret changed: a line one pixel wide between "two" and "b".
  InkBox caret;
  for (int y = editInside.top; y < editInside.bottom; ++y)
    for (int x = editInside.left; x < editInside.right; ++x) {
      if (At(edited, x, y) == At(blink, x, y)) continue;
      if (caret.pixels++ == 0) caret = InkBox{x, y, x, y, 1};
      caret.left = std::min(caret.left, x);
      caret.right = std::max(caret.right, x);
      caret.top = std::min(caret.top, y);
      caret.bottom = std::max(caret.bottom, y);
    }
  EXPECT_EQ(caret.left, caret.right) << "one column";
  EXPECT_GE(caret.bottom - caret.top, 12);
  EXPECT_GT(caret.top, typed.top + 10) << "on the second line";
  EXPECT_LT(caret.left, typed.right - 3) << "before the last letter";

  // The scrolled box shows other lines after the button's two presses.
  const InkBox before = InkBetween(boxes, Inside(kScrollBox), sky, border);
  const InkBox after = InkBetween(edited, Inside(kScrollBox), sky, border);
  EXPECT_NE(before.pixels, after.pixels);
  EXPECT_LT(after.right, before.right) << "the long first lines scrolled out";

  // What the demo said the editable box and the button did.
  const std::string said[] = {
      "pressed the editable box: caret 0", "typed: \"H\" caret 1", "typed: \"Hello, box\" caret 10",
      "typed: \"Hello, bo\" caret 9", "typed: \"Hello, b\" caret 8", "typed: \"Hello, b\" caret 7",
      "typed: \"Hello, xb\" caret 8", "typed: \"Hello, x\\rb\" caret 9", "typed: \"Hello, x\\rtwob\" caret 12",
      "scrolled: first line 1", "scrolled: first line 2"};
  std::size_t from = 0;
  for (const std::string& line : said) {
    const std::size_t at = out.find(line, from);
    EXPECT_NE(at, std::string::npos) << line << "\n" << out;
    if (at != std::string::npos) from = at;
  }
  EXPECT_EQ(out.find("typed: \"Hello, x\\rtwob\" caret 12", out.find("Page Up")), std::string::npos)
      << "Page Up is the screen's, not the box's";
}

// The dialog title band's blue (dark, unlike the sky's light blue).
bool IsTitleBlue(Colour c) { return c.b > 120 && c.g < 100 && c.r < 80; }

// The box of the pixels of a colour class above the open button (whose picture has the same
// blue); width 0 when there are none.
struct Box {
  int left = 640, top = 480, right = -1, bottom = -1, pixels = 0;
  int Width() const { return right >= left ? right - left + 1 : 0; }
  int Height() const { return bottom >= top ? bottom - top + 1 : 0; }
};
template <class F>
Box BoxOf(const RgbImage& shot, F is) {
  Box box;
  for (int y = 0; y < 415; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (is(At(shot, x, y))) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.pixels;
      }
  return box;
}

// The modal shade: every other pixel dark over the whole screen.
bool IsShaded(const RgbImage& shot, int x, int y) {
  const Colour a = At(shot, x, y), b = At(shot, x + 1, y);
  return (a.r < 40) != (b.r < 40);
}

TEST_F(WidgetsDemoTest, TheSampleDialogWarpsOpenDropsItsMenuTakesADragAndClosesWithTheScreen) {
  ASSERT_EQ(Run(NEBRIX_SOURCE_DIR "/widgets/demo/dialogs.txt"), 0) << out << err;
  EXPECT_EQ(err, "") << "nothing from the sanitizers either, after the screens changed with the dialog open";
  for (const char* line : {"the dialog opens", "the dialog is open", "colour: blue", "star 4", "the counter shows 6",
                           "the dialog is closed with OK", "the dialog is closed with the screen"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_NE(trace.find("module id=932000 result=open"), std::string::npos);
  EXPECT_NE(trace.find("sound id=930601"), std::string::npos) << "the opening sound";
  EXPECT_NE(trace.find("sound id=930602"), std::string::npos) << "the closing sound";
  const auto shot = [this](const char* name) {
    RgbImage image = platform::testing::ReadPng((dir / name).string());
    EXPECT_TRUE(image.ok) << name;
    EXPECT_EQ(image.width, 640);
    return image;
  };

  // Closed: the screen and its button, no dialog, no shade.
  const RgbImage closed = shot("closed.png");
  ASSERT_TRUE(closed.ok);
  EXPECT_EQ(BoxOf(closed, IsTitleBlue).pixels, 0);
  EXPECT_FALSE(IsShaded(closed, 60, 100));
  EXPECT_GT(At(closed, 270, 438).b, 200) << "the open button";

  // Mid-warp: a smaller picture of the dialog on its way from the button to the centre.
  const RgbImage warp = shot("warp.png");
  ASSERT_TRUE(warp.ok);
  const Box flying = BoxOf(warp, IsTitleBlue);
  EXPECT_GT(flying.pixels, 50);
  EXPECT_GT(flying.Width(), 20);
  EXPECT_LT(flying.Width(), 300) << "not yet its full width";
  EXPECT_GT(flying.top, 130) << "below its place";
  EXPECT_LT(flying.bottom, 414) << "above the button";
  EXPECT_LE(std::abs((flying.left + flying.right) / 2 - 320), 4) << "centred on the way";
  EXPECT_FALSE(IsShaded(warp, 60, 100)) << "the shade comes with the dialog";

  // Open, its menu down: the shade over the screen, the dialog's title band in its place, the
  // menu's three colours under the chooser.
  const RgbImage menu = shot("menu.png");
  ASSERT_TRUE(menu.ok);
  EXPECT_TRUE(IsShaded(menu, 60, 100));
  EXPECT_TRUE(IsShaded(menu, 600, 420));
  const Box title = BoxOf(menu, IsTitleBlue);
  EXPECT_GE(title.Width(), 350);
  EXPECT_LE(title.Width(), 360);
  EXPECT_GE(title.left, 140);
  EXPECT_LE(title.top, 125);
  const Colour red = At(menu, 385, 226), green = At(menu, 385, 250), blue = At(menu, 385, 274);
  EXPECT_GT(red.r, red.g + 60);
  EXPECT_GT(green.g, green.r + 40);
  EXPECT_GT(blue.b, blue.r + 60);
  EXPECT_FALSE(IsShaded(menu, 420, 240)) << "the menu above the shade";

  // After the drag: the fourth star lit, the first one not; the chooser shows blue.
  const RgbImage drag = shot("drag.png");
  ASSERT_TRUE(drag.ok);
  const Colour lit = At(drag, 302, 258), plain = At(drag, 182, 258);
  EXPECT_GT(lit.r, 180);
  EXPECT_GT(lit.g, 150);
  EXPECT_LT(lit.b, 120) << "yellow";
  EXPECT_LT(std::abs(plain.r - plain.b), 12) << "grey";
  const Colour chosen = At(drag, 385, 200);
  EXPECT_GT(chosen.b, chosen.r + 60) << "the chooser shows the colour chosen";
  EXPECT_EQ(BoxOf(drag, IsTitleBlue).top, title.top) << "the menu has gone, the dialog stays";

  // Closed again, and the text screen after the screens changed with the dialog open.
  EXPECT_EQ(BoxOf(shot("closed-again.png"), IsTitleBlue).pixels, 0);
  const RgbImage text = shot("text.png");
  ASSERT_TRUE(text.ok);
  EXPECT_GT(At(text, 5, 30).r, At(text, 5, 30).b) << "the text screen's ribbon";
  EXPECT_FALSE(IsShaded(text, 60, 100));
}

TEST_F(WidgetsDemoTest, TheControlsScreenDrawsThePointerShowsATipAndOpensTheLadder) {
  ASSERT_EQ(Run(NEBRIX_SOURCE_DIR "/widgets/demo/controls-tour.txt"), 0) << out << err;
  EXPECT_EQ(err, "");
  EXPECT_NE(out.find("the controls screen is shown"), std::string::npos) << out;
  EXPECT_NE(out.find("pointer zone: left and up"), std::string::npos) << out;
  EXPECT_NE(out.find("pointer zone: right"), std::string::npos) << out;
  EXPECT_NE(out.find("the ladder closed with Cancel: topic 0"), std::string::npos) << out;
  EXPECT_NE(out.find("slider: 14"), std::string::npos) << out;
  const RgbImage before = platform::testing::ReadPng((dir / "controls.png").string());
  const RgbImage left = platform::testing::ReadPng((dir / "zone-left.png").string());
  const RgbImage right = platform::testing::ReadPng((dir / "zone-right.png").string());
  const RgbImage tip = platform::testing::ReadPng((dir / "tip.png").string());
  const RgbImage ladder = platform::testing::ReadPng((dir / "ladder.png").string());
  const RgbImage topics = platform::testing::ReadPng((dir / "topics.png").string());
  ASSERT_TRUE(before.ok && left.ok && right.ok && tip.ok && ladder.ok && topics.ok);
  // The program's pointer: the top-left zone's red arrow centred on (100, 90) (15 by 15, hot
  // spot at its centre), and the right column's at (540, 200), the first gone.
  const Colour panel = At(before, 100, 90);
  EXPECT_GT(At(left, 101, 91).r, 150);
  EXPECT_LT(At(left, 101, 91).g, 100) << "red";
  EXPECT_EQ(At(left, 92, 82), panel) << "nothing left of or above the picture";
  EXPECT_EQ(At(left, 108, 98), panel);
  EXPECT_EQ(At(right, 100, 90), panel) << "the old place shows the panel again";
  EXPECT_GT(At(right, 541, 201).r, 150);
  EXPECT_LT(At(right, 541, 201).g, 100);
  // The ladder button's balloon above it and to the right, its tail at the button's centre
  // (110, 414): pale yellow where there was panel.
  const Colour balloon = At(tip, 170, 378);
  EXPECT_NE(balloon, At(before, 170, 378));
  EXPECT_GT(balloon.r, 230);
  EXPECT_GT(balloon.g, 220);
  EXPECT_LT(balloon.b, balloon.g) << "yellow";
  // The ladder dialog, centred as if its list showed: its blue title band, then the list with
  // topic C highlighted after two steps right.
  EXPECT_GT(At(ladder, 400, 60).b, At(ladder, 400, 60).r + 60) << "the title band";
  const Colour row = At(topics, 300, 216);
  EXPECT_GT(row.b, row.r + 60) << "topic C highlighted";
  EXPECT_NE(At(topics, 300, 231), row) << "topic D is not";
}

TEST_F(WidgetsDemoTest, OnASlowMachineTheDialogOpensAtOnceWithoutAnimation) {
  const std::string script = (dir / "slow.txt").string();
  std::ofstream(script) << "wait 1500\nkey Tab\nwait 1500\nclick 320 438\nwait 200\nscreenshot at-once.png\nkey Escape\n"
                           "wait 300\nkey Escape\nwait 300\n";
  ASSERT_EQ(Run(script, NEBRIX_BINARY_DIR "/cd", "--speed 1"), 0) << out << err;
  const RgbImage shot = platform::testing::ReadPng((dir / "at-once.png").string());
  ASSERT_TRUE(shot.ok);
  EXPECT_GE(BoxOf(shot, IsTitleBlue).Width(), 350) << "whole at once";
  EXPECT_TRUE(IsShaded(shot, 60, 100)) << "speed 1 still shades";
  EXPECT_NE(out.find("the dialog is closed with Cancel"), std::string::npos) << out;
  EXPECT_EQ(trace.find("sound id=930601"), std::string::npos) << "no warp, no warp sound";
}

TEST_F(WidgetsDemoTest, WithoutTheDemoArchiveItSaysWhatIsMissing) {
  EXPECT_EQ(Run("", (dir / "nocd").string()), 1);
  EXPECT_NE(err.find("WidgetsDemo.elf is missing"), std::string::npos) << err;
}

TEST_F(WidgetsDemoTest, HeadlessWithoutAScriptItEndsByItself) {
  ASSERT_EQ(Run(""), 0) << out << err;
  EXPECT_NE(out.find("the end"), std::string::npos);
}

}  // namespace
