// The widgets demo run headless through the real message loop, as a person would run it: its
// text screen shows the overlay background and the lines of text in the generated fonts, and
// the screenshot is read back: the background where the overlay put it, and each line where
// its alignment puts it (left, centred, justified, clipped at its box).
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/PngRead.h"
#include "widgets/demo/DemoIds.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::testing::RgbImage;
using namespace widgetsdemo;

struct Colour {
  std::uint8_t r, g, b;
  friend bool operator==(const Colour&, const Colour&) = default;
};

Colour At(const RgbImage& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return Colour{p[0], p[1], p[2]};
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

class WidgetsDemoTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = platform::testing::MakeTestFolder("nebrix-widgets-demo"); }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  int Run(const std::string& script, const std::string& cd = NEBRIX_BINARY_DIR "/cd") {
    const std::string command = "cd '" + dir.string() + "' && timeout 120 env NEBRIX_BACKEND=headless NEBRIX_MACHINE='" +
                                (dir / "machine").string() + "' NEBRIX_CD='" + cd + "' NEBRIX_SCRIPT='" + script +
                                "' NEBRIX_TRACE=trace.txt '" NEBRIX_WIDGETS_DEMO "' >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    out = ReadText(dir / "out.txt");
    err = ReadText(dir / "err.txt");
    trace = ReadText(dir / "trace.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::string out, err, trace;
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

TEST_F(WidgetsDemoTest, WithoutTheDemoArchiveItSaysWhatIsMissing) {
  EXPECT_EQ(Run("", (dir / "nocd").string()), 1);
  EXPECT_NE(err.find("WidgetsDemo.elf is missing"), std::string::npos) << err;
}

TEST_F(WidgetsDemoTest, HeadlessWithoutAScriptItEndsByItself) {
  ASSERT_EQ(Run(""), 0) << out << err;
  EXPECT_NE(out.find("the end"), std::string::npos);
}

}  // namespace
