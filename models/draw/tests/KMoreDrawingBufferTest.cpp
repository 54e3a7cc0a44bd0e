// The model drawings' buffer: thick lines clipped to the buffer, symmetric about their middle
// and made of runs of 3 or 4 pixels across their minor axis (the pixels at ties are free), and
// filled arrowheads and triangles.
#include "models/draw/KMoreDrawingBuffer.h"
#include "models/draw/tests/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using drawtest::Drawn;
using drawtest::Pixels;
using drawtest::Show;

// The runs of a thick line across its minor axis: for each major coordinate the minor
// coordinates drawn there.
std::map<LONG, std::set<LONG>> RunsOf(const Pixels& p, bool vertical) {
  std::map<LONG, std::set<LONG>> runs;
  for (const auto& [x, y] : p) runs[vertical ? x : y].insert(vertical ? y : x);
  return runs;
}

TEST(ThickLines, AreSymmetricAboutTheirMiddleWithOneRunOfThreeOrFourAtEachStep) {
  struct Case {
    LONG x1, y1, x2, y2;
    int run;
  } cases[] = {
      {4, 10, 40, 13, 3},  {4, 10, 41, 13, 3},  {40, 13, 4, 10, 3},  {10, 4, 13, 40, 3},  {5, 5, 35, 35, 4},
      {35, 5, 5, 35, 4},   {5, 5, 36, 27, 4},   {5, 5, 36, 26, 3},   {20, 3, 20, 40, 3},  {3, 20, 40, 20, 3},
      {6, 30, 38, 8, 3}, {6, 31, 38, 8, 4},   {6, 9, 30, 39, 4},   {8, 8, 9, 30, 3},    {8, 8, 30, 9, 3},
  };
  for (const Case& c : cases) {
    KMoreDrawingBuffer b(XRect(0, 0, 48, 48));
    b.DrawThickLineAt(c.x1, c.y1, c.x2, c.y2, 3);
    const Pixels drawn = Drawn(b);
    const bool vertical = std::abs(c.x2 - c.x1) > std::abs(c.y2 - c.y1);
    const auto runs = RunsOf(drawn, vertical);
    const LONG from = vertical ? std::min(c.x1, c.x2) : std::min(c.y1, c.y2);
    const LONG to = vertical ? std::max(c.x1, c.x2) : std::max(c.y1, c.y2);
    ASSERT_EQ(runs.size(), std::size_t(to - from + 1)) << Show(drawn);
    EXPECT_EQ(runs.begin()->first, from);
    for (const auto& [major, minors] : runs) {
      ASSERT_EQ(minors.size(), std::size_t(c.run)) << "at " << major << ": " << Show(drawn);
      EXPECT_EQ(*minors.rbegin() - *minors.begin(), c.run - 1) << "one unbroken run at " << major;
    }
    // The centre pixel of each run (1 in from its first pixel, 2 for a run of 4) and the one of
    // the mirrored step add up to the two ends; a middle step between two rows may take either.
    const LONG sum = vertical ? c.y1 + c.y2 : c.x1 + c.x2;
    for (const auto& [major, minors] : runs) {
      const LONG mirror = (vertical ? c.x1 + c.x2 : c.y1 + c.y2) - major;
      const LONG centre = *minors.begin() + c.run / 2, other = *runs.at(mirror).begin() + c.run / 2;
      if (mirror == major && sum % 2 != 0) continue;
      EXPECT_EQ(centre + other, sum) << "steps " << major << " and " << mirror << ": " << Show(drawn);
    }
    // The centre pixels stay within a pixel of the exact line.
    for (const auto& [major, minors] : runs) {
      const LONG centre = *minors.begin() + c.run / 2;
      const double t = double(major - (vertical ? c.x1 : c.y1)) / double(vertical ? c.x2 - c.x1 : c.y2 - c.y1);
      const double exact = (vertical ? c.y1 : c.x1) + t * (vertical ? c.y2 - c.y1 : c.x2 - c.x1);
      EXPECT_LE(std::abs(centre - exact), 0.5 + 1e-9) << "at " << major;
    }
  }
}

TEST(ThickLines, OfZeroLengthDrawNothing) {
  KMoreDrawingBuffer b(XRect(0, 0, 16, 16));
  b.DrawThickLineAt(5, 5, 5, 5, 3);
  EXPECT_TRUE(Drawn(b).empty());
}

TEST(ThickLines, AreClippedAtTheBuffersEdge) {
  struct Case {
    XPoint p1, p2;
    bool kept;
    XPoint c1, c2;
  } cases[] = {
      {{5, 5}, {20, 9}, true, {5, 5}, {20, 9}},          // both inside: as they are
      {{-10, 10}, {20, 10}, true, {0, 10}, {20, 10}},    // from the left
      {{10, 10}, {50, 10}, true, {10, 10}, {40, 10}},    // out at the right: up to the boundary 0..width
      {{20, -20}, {20, 20}, true, {20, 0}, {20, 20}},
      {{-10, -10}, {50, 50}, true, {0, 0}, {30, 30}},    // both ends outside, through the buffer
      {{-10, 5}, {-2, 25}, false, {}, {}},               // wholly left of it
      {{50, -5}, {60, 5}, false, {}, {}},
  };
  for (const Case& c : cases) {
    KMoreDrawingBuffer b(XRect(0, 0, 40, 30));
    XPoint p1 = c.p1, p2 = c.p2;
    EXPECT_EQ(b.ClipSegment(p1, p2), c.kept) << c.p1.x << "," << c.p1.y;
    if (c.kept) {
      EXPECT_EQ(p1, c.c1) << c.p1.x << "," << c.p1.y;
      EXPECT_EQ(p2, c.c2) << c.p1.x << "," << c.p1.y;
    }
    b.DrawThickLineAt(c.p1.x, c.p1.y, c.p2.x, c.p2.y, 3);
    KMoreDrawingBuffer clipped(XRect(0, 0, 40, 30));
    if (c.kept) clipped.DrawThickLine(c.c1.x, c.c1.y, c.c2.x, c.c2.y);
    EXPECT_EQ(Drawn(b), Drawn(clipped)) << "the line drawn is the clipped segment's";
    EXPECT_EQ(Drawn(b).empty(), !c.kept);
  }
  // Drawn in layer coordinates: the buffer's corner is the layer's (100, 200).
  KMoreDrawingBuffer layer(XRect(100, 200, 140, 230));
  layer.DrawThickLineAt(90, 210, 120, 210, 3);
  EXPECT_EQ(Drawn(layer).count({0, 10}), 1u);
  EXPECT_EQ(Drawn(layer).count({20, 11}), 1u);
  EXPECT_EQ(Drawn(layer).count({21, 10}), 0u);
}

TEST(Arrowheads, AreTwentyPixelsLongAndTenWideFromTheTailToTheTip) {
  KMoreDrawingBuffer b(XRect(0, 0, 40, 40));
  b.DrawArrowheadAt(30, 20, 0, 20, 8);
  // The triangle (30, 20), (10, 15), (10, 25): rows 15 to 24, widest at the base, one pixel at
  // the rows' ends toward the tip.
  const Pixels p = Drawn(b);
  LONG top = 99, bottom = -1, left = 99, right = -1;
  for (const auto& [x, y] : p) {
    top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
  }
  EXPECT_EQ(top, 15);
  EXPECT_EQ(bottom, 24);
  EXPECT_EQ(left, 10);
  EXPECT_EQ(right, 30);
  for (LONG x = 10; x <= 30; ++x) EXPECT_EQ(p.count({x, 20}), 1u) << "the row through the tip is whole at " << x;
  EXPECT_EQ(p.count({10, 15}), 1u);
  EXPECT_EQ(p.count({11, 15}), 0u);
  KMoreDrawingBuffer none(XRect(0, 0, 40, 40));
  none.DrawArrowheadAt(12, 12, 12, 12, 8);
  EXPECT_TRUE(Drawn(none).empty());
  // Pointing up and to the left.
  KMoreDrawingBuffer up(XRect(0, 0, 40, 40));
  up.DrawArrowheadAt(5, 5, 35, 35, 8);
  EXPECT_EQ(Drawn(up).count({5, 5}), 1u);
  EXPECT_EQ(Drawn(up).count({30, 30}), 0u);
  EXPECT_EQ(Drawn(up).count({15, 15}), 1u);
}

TEST(Triangles, FillTheRowsFromTheTopVertexToTheOneBeforeTheBottom) {
  KMoreDrawingBuffer b(XRect(0, 0, 20, 20));
  b.FillTriangle({2, 2}, {12, 2}, {2, 6});
  Pixels want;
  // Rows 2 to 5: the long edge (2,2)-(2,6) on the left, the edge (12,2)-(2,6) on the right.
  for (LONG y = 2; y < 6; ++y)
    for (LONG x = 2; x <= LONG(12.0 - 10.0 * (y - 2) / 4.0); ++x) want.insert({x, y});
  EXPECT_EQ(Drawn(b), want) << Show(Drawn(b));
  KMoreDrawingBuffer flat(XRect(0, 0, 20, 20));
  flat.FillTriangle({2, 7}, {12, 7}, {5, 7});
  EXPECT_TRUE(Drawn(flat).empty()) << "no row lies before the bottom one";
  KMoreDrawingBuffer edge(XRect(0, 0, 10, 10));
  edge.FillTriangle({-5, -5}, {20, -5}, {5, 20});
  EXPECT_EQ(Drawn(edge).count({0, 0}), 1u) << "outside pixels are skipped, the inside ones set";
  EXPECT_EQ(Drawn(edge).count({9, 0}), 1u);
}

}  // namespace
