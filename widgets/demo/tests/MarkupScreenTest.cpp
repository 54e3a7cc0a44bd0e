// The widgets demo's markup screen run headless through the real message loop: every object
// of its texts stands on the baseline of its line (as the demo reports where it drew them, and
// as the screenshot shows the plain text and the objects' own labels ending on one row), the
// fills of fractions and figures let the box's background through, and the links post their
// commands only on a release over them, after their pressed look of at least 133 ms.
#include "platform/testing/PngRead.h"
#include "platform/testing/ProgramRunTest.h"
#include "widgets/demo/DemoIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using platform::testing::At;
using platform::testing::Colour;
using platform::testing::RgbImage;
using namespace widgetsdemo;

// An object as the demo reported it: its box, tag and drawn rectangle (pane coordinates).
struct Drawn {
  std::string box, tag;
  int x, y, width, height, offset;
  // The text's baseline: the object's bottom row lies `offset` rows below it.
  int Baseline() const { return y + height - 1 - offset; }
};

std::vector<Drawn> DrawnObjects(const std::string& out) {
  static const std::regex line(R"(object (\w+) (\S{4}) at (\d+),(\d+) size (\d+)x(\d+) offset (-?\d+))");
  std::vector<Drawn> objects;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    objects.push_back(Drawn{m[1], m[2], std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]),
                            std::stoi(m[7])});
  }
  return objects;
}

// The virtual time of the first line of the demo's output holding the text after `from`, or -1.
int SaidAt(const std::string& out, const std::string& text, std::size_t& from) {
  const std::size_t at = out.find(text, from);
  if (at == std::string::npos) return -1;
  from = at + text.size();
  const std::size_t open = out.rfind('[', at);
  return std::stoi(out.substr(open + 1));
}

// The lowest row of the area with a pixel other than the background, or -1.
int LowestInk(const RgbImage& shot, const XRect& area, Colour background) {
  for (int y = area.bottom - 1; y >= area.top; --y)
    for (int x = area.left; x < area.right; ++x)
      if (!(At(shot, x, y) == background)) return y;
  return -1;
}

int InkPixels(const RgbImage& shot, const XRect& area, Colour background) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (!(At(shot, x, y) == background)) ++n;
  return n;
}

class MarkupScreenTest : public platform::testing::ProgramRunTest {
 protected:
  MarkupScreenTest() : ProgramRunTest("nebrix-markup-screen") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    exitCode = RunProgram({NEBRIX_WIDGETS_DEMO, NEBRIX_BINARY_DIR "/cd", NEBRIX_SOURCE_DIR "/widgets/demo/markup-tour.txt"});
  }
  RgbImage Shot(const char* name) const { return platform::testing::ReadPng((dir / name).string()); }

  int exitCode = -1;
};

TEST_F(MarkupScreenTest, EveryObjectStandsOnTheBaselineOfItsLine) {
  ASSERT_EQ(exitCode, 0) << out << err;
  EXPECT_EQ(err, "");
  EXPECT_NE(trace.find("module id=933000 result=open"), std::string::npos) << trace;
  const std::vector<Drawn> objects = DrawnObjects(out);
  std::map<std::string, std::string> tags;
  for (const Drawn& o : objects) tags[o.box] += o.tag + " ";
  // 'none' and the unknown field left nothing; the rest is every keyword.
  EXPECT_EQ(tags["pictures"], "sprt sprt tbox anim ");
  EXPECT_EQ(tags["fractions"], "frac frac frac ");
  EXPECT_EQ(tags["figures"], "segm _ray line _arc sqrt sqrt segm ");
  EXPECT_EQ(tags["links"], "link link ");
  ASSERT_EQ(objects.size(), 16u) << out;

  // One baseline for the objects of each line, whatever their heights and offsets.
  auto baselineOf = [&](const char* box, std::size_t first, std::size_t last) {
    std::vector<int> baselines;
    std::size_t i = 0;
    for (const Drawn& o : objects) {
      if (o.box != box) continue;
      if (i >= first && i <= last) baselines.push_back(o.Baseline());
      ++i;
    }
    for (int b : baselines) EXPECT_EQ(b, baselines.front()) << box;
    return baselines.front();
  };
  baselineOf("pictures", 0, 1);
  const int fractions = baselineOf("fractions", 0, 2);
  const int figures = baselineOf("figures", 0, 5);

  const RgbImage shot = Shot("markup.png");
  ASSERT_TRUE(shot.ok);
  const Colour sky = At(shot, kFiguresBox.left + 2, kFiguresBox.top + 2);
  // The plain text before the first object ("The segment": "The" has no descender) ends on
  // the baseline, and so do the labels of the figures (capitals and digits).
  EXPECT_EQ(LowestInk(shot, XRect(kFiguresBox.left + kInset, figures - 14, kFiguresBox.left + 30, figures + 4), sky),
            figures);
  EXPECT_EQ(LowestInk(shot, XRect(kFractionsBox.left + kInset, fractions - 14, kFractionsBox.left + 40, fractions + 4),
                      sky),
            fractions)
      << "\"Half is\"";
  for (const Drawn& o : objects) {
    const XRect rect(o.x, o.y, o.x + o.width, o.y + o.height);
    if (o.box == "figures" && o.y < figures) {
      // Segments, rays, lines and arcs draw their marks above the label; a radical's stroke
      // reaches below the baseline.
      if (o.tag != "sqrt") {
        const int labelBottom = LowestInk(shot, XRect(rect.left, rect.top, rect.right, figures + 4), sky);
        EXPECT_EQ(labelBottom, figures) << o.tag << " at " << o.x;
      }
      // The map's fill (the index nearest to black) is left out: the box shows through it.
      EXPECT_GT(InkPixels(shot, rect, sky), 10) << o.tag;
      EXPECT_LT(InkPixels(shot, rect, sky), o.width * o.height / 2) << o.tag << " is see-through";
    }
    if (o.box == "fractions") {
      EXPECT_GT(InkPixels(shot, rect, sky), 10) << "fraction at " << o.x;
      EXPECT_LT(InkPixels(shot, rect, sky), o.width * o.height / 2) << "fraction at " << o.x << " is see-through";
    }
  }
  // A segment's bar is the top row of its figure, as wide as its label.
  const Drawn& segment = objects[7];
  ASSERT_EQ(segment.tag, "segm");
  EXPECT_EQ(InkPixels(shot, XRect(segment.x, segment.y, segment.x + segment.width, segment.y + 1), sky),
            segment.width);
  EXPECT_EQ(InkPixels(shot, XRect(segment.x, segment.y + 1, segment.x + segment.width, segment.y + 2), sky), 0);
}

TEST_F(MarkupScreenTest, ALinkPostsItsCommandOnlyOnAReleaseOverItAfterItsPressedLook) {
  ASSERT_EQ(exitCode, 0) << out << err;
  const RgbImage before = Shot("markup.png"), pressed = Shot("pressed.png"), followed = Shot("followed.png");
  ASSERT_TRUE(before.ok && pressed.ok && followed.ok);
  const XRect here(100, kLinksBox.top + 4, 136, kLinksBox.top + 21);
  const Colour sky = At(before, kLinksBox.left + 2, kLinksBox.top + 2);
  auto colours = [&](const RgbImage& shot) {
    std::vector<int> inked;
    for (int y = here.top; y < here.bottom; ++y)
      for (int x = here.left; x < here.right; ++x)
        if (!(At(shot, x, y) == sky)) inked.push_back((At(shot, x, y).r << 16) | (At(shot, x, y).g << 8) | At(shot, x, y).b);
    return inked;
  };
  const std::vector<int> normal = colours(before), held = colours(pressed);
  ASSERT_GT(normal.size(), 50u);
  ASSERT_EQ(held.size(), normal.size()) << "the same glyphs and underline";
  EXPECT_NE(held, normal) << "pressed colours while held";
  EXPECT_EQ(colours(followed), normal) << "the normal colours again";

  // The press at 4500 was let go at 4550; the command came when the look had lasted 133 ms.
  std::size_t from = 0;
  const int press = SaidAt(out, "press at 110,315", from);
  const int command = SaidAt(out, "link command 933101", from);
  ASSERT_GE(press, 0) << out;
  ASSERT_GE(command, 0) << out;
  EXPECT_GE(command - press, 133);
  EXPECT_LT(command - press, 200);
  // The second press on it was let go outside: nothing until the click on the other link,
  // which covers the rest of its text.
  const int outside = SaidAt(out, "press at 110,315", from);
  ASSERT_GT(outside, command);
  const std::size_t afterOutside = from;
  const int click = SaidAt(out, "press at 300,315", from);
  ASSERT_GT(click, outside);
  EXPECT_EQ(out.substr(afterOutside, from - afterOutside).find("link command"), std::string::npos) << out;
  EXPECT_GE(SaidAt(out, "link command 933102", from) - click, 133);
  EXPECT_EQ(out.find("link command 933101", out.find("link command 933101") + 1), std::string::npos);
  // The status line counts them.
  int changed = 0;
  for (int y = kStatusAt.y; y < kStatusAt.y + 16; ++y)
    for (int x = kStatusAt.x; x < 600; ++x) changed += At(before, x, y) == At(followed, x, y) ? 0 : 1;
  EXPECT_GT(changed, 0);
}

}  // namespace
