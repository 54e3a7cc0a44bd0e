// Areas as lists of rectangles (update regions, visible areas): every operation keeps the
// exact area.
#include "platform/gdi/RectList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::RectList;

TEST(RectList, AddSubtractAndIntersectKeepTheExactArea) {
  RectList a(RECT{0, 0, 10, 10});
  a.Add(RECT{5, 5, 15, 15});
  // The squares overlap in 5 by 5 pixels, which must be counted once.
  EXPECT_EQ(a.Area(), 100 + 100 - 25);
  EXPECT_EQ(a.Bounds(), (RECT{0, 0, 15, 15}));
  // The 6 by 6 hole lies wholly inside the covered area, so all 36 pixels go.
  a.Subtract(RECT{2, 2, 8, 8});
  EXPECT_EQ(a.Area(), 175 - 36);
  EXPECT_FALSE(a.Contains(POINT{4, 4}));
  EXPECT_TRUE(a.Contains(POINT{9, 9}));
  EXPECT_FALSE(a.Contains(POINT{15, 15})) << "right and bottom are outside";
  a.Intersect(RECT{0, 0, 10, 3});
  // Ten columns by three rows, less the six pixels of the hole in row 2.
  EXPECT_EQ(a.Area(), 30 - 6);
  RectList b(RECT{0, 0, 10, 2});
  b.Add(RECT{0, 2, 2, 3});
  b.Add(RECT{8, 2, 10, 3});
  // b has the same 20 + 2 + 2 pixels built from other rectangles, so equality must go by area and
  // not by how it is cut up.
  EXPECT_TRUE(a == b);
  a.Subtract(RECT{-100, -100, 100, 100});
  EXPECT_TRUE(a.IsEmpty());
}

TEST(RectList, ManyOverlappingAddsStayExact) {
  RectList r;
  long long cells = 0;
  std::vector<std::vector<bool>> grid(40, std::vector<bool>(40, false));
  for (int i = 0; i < 200; ++i) {
    // The multipliers scatter the rectangles repeatably. The right edge reaches at most 32 + 7 =
    // 39 and the bottom 30 + 5 = 35, so all stay on the grid.
    const int x = (i * 7) % 33, y = (i * 13) % 31, w = 1 + (i % 7), h = 1 + (i % 5);
    r.Add(RECT{x, y, x + w, y + h});
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) grid[yy][xx] = true;
  }
  for (auto& row : grid)
    for (bool b : row) cells += b;
  // The grid counts a pixel once however often it was covered, so any overlap left in the list
  // would make the area too large.
  EXPECT_EQ(r.Area(), cells);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(r.Contains(POINT{x, y}), grid[y][x]) << x << "," << y;
}

}  // namespace
