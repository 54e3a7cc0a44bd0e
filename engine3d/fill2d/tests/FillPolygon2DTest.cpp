// The flat 2-D fills: the pixels of the even-odd and the convex fill, clipping to the clip and
// the map, polygons of many points, and degenerate ones.
#include "engine3d/fill2d/FillPolygon2D.h"

#include "framework/graphics/XPixelMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr LONG kSize = 100;

class Fill2DTest : public ::testing::Test {
 protected:
  // The map is locked for the fixture's whole life, because At, Clear and the fillers need its
  // bits. A test that unlocks it must lock it again before reading pixels and before the
  // destructor's Unlock. The constructor sets no pixel values, so a test calls Clear before it
  // fills.
  Fill2DTest() : map_(XSize(kSize, kSize)) { map_.Lock(); }
  ~Fill2DTest() override { map_.Unlock(); }

  // Rows are reached by the map's own row step, which need not equal kSize. Nothing checks x and
  // y, so both must stay within 0 to 99.
  BYTE At(LONG x, LONG y) { return map_.GetBits()[std::ptrdiff_t(y) * map_.GetRowStep() + x]; }
  void Clear() {
    for (LONG y = 0; y < kSize; ++y)
      for (LONG x = 0; x < kSize; ++x) map_.GetBits()[std::ptrdiff_t(y) * map_.GetRowStep() + x] = 0;
  }
  // A copy in row order without any bytes between rows, so that the results of two fills can be
  // compared with a plain ==.
  std::vector<BYTE> Pixels() {
    std::vector<BYTE> p;
    for (LONG y = 0; y < kSize; ++y)
      for (LONG x = 0; x < kSize; ++x) p.push_back(At(x, y));
    return p;
  }
  int Count(BYTE v) {
    int n = 0;
    for (BYTE b : Pixels()) n += b == v;
    return n;
  }

  XPixelMap map_;
  const XRect all_{0, 0, kSize, kSize};
};

using Filler = void (*)(XPixelMap&, const XRect&, const XPoint*, int, BYTE);

TEST_F(Fill2DTest, ASquareFillsRowsAndColumnsTenToNineteenWithEitherFiller) {
  // Spans are half-open on both axes: corners at 10 and 20 fill pixels 10 to 19, and column 20 and
  // row 20 stay 0.
  const XPoint square[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  for (Filler fill : {Filler(FillPolygon2D), Filler(FillConvexPolygon2D)}) {
    Clear();
    fill(map_, all_, square, 4, 7);
    for (LONG y = 0; y < kSize; ++y)
      for (LONG x = 0; x < kSize; ++x)
        ASSERT_EQ(At(x, y), (x >= 10 && x < 20 && y >= 10 && y < 20) ? 7 : 0) << x << ", " << y;
  }
}

TEST_F(Fill2DTest, ABowTieIsFilledByTheEvenOddRule) {
  Clear();
  const XPoint bow[4] = {{0, 0}, {20, 20}, {20, 0}, {0, 20}};
  FillPolygon2D(map_, all_, bow, 4, 9);
  // Row 2 crosses the edges at 0, 2, 18 and 20: the middle between the two wings is outside.
  EXPECT_EQ(At(1, 2), 9);
  // Crossings pair up from the left: 0 to 2 fills pixels 0 and 1, 18 to 20 fills pixels 18 and 19.
  // Pixels 2 and 17 below are the first ones outside each wing.
  EXPECT_EQ(At(10, 2), 0);
  EXPECT_EQ(At(19, 2), 9);
  EXPECT_EQ(At(2, 2), 0);
  EXPECT_EQ(At(17, 2), 0);
  // Near the crossing the wings meet.
  EXPECT_EQ(At(9, 10), 9);
  // Row 10 crosses at 0, 10, 10 and 20, so one span ends where the next begins and no gap shows.
  EXPECT_EQ(At(10, 10), 9);
  EXPECT_EQ(At(10, 25), 0);
}

TEST_F(Fill2DTest, APolygonHalfOutsideTheClipAndTheMapFillsOnlyInsideTheClip) {
  const XPoint big[4] = {{-1000, -1000}, {3000, -1000}, {3000, 3000}, {-1000, 3000}};
  // The clip's right and bottom are exclusive: columns 5 to 14 and rows 6 to 16, which makes the
  // 10 * 11 pixels counted below.
  const XRect clip(5, 6, 15, 17);
  for (Filler fill : {Filler(FillPolygon2D), Filler(FillConvexPolygon2D)}) {
    Clear();
    fill(map_, clip, big, 4, 3);
    EXPECT_EQ(Count(3), 10 * 11);
    for (LONG y = 0; y < kSize; ++y)
      for (LONG x = 0; x < kSize; ++x) ASSERT_EQ(At(x, y) == 3, clip.Contains(XPoint(x, y))) << x << ", " << y;
    // A clip larger than the map is cut to it.
    Clear();
    fill(map_, XRect(-50, -50, 500, 500), big, 4, 4);
    EXPECT_EQ(Count(4), kSize * kSize);
  }
}

TEST_F(Fill2DTest, APolygonOf150PointsIsFilledLikeASmallOneAndByBothFillersAlike) {
  std::vector<XPoint> circle;
  for (int i = 0; i < 150; ++i) {
    const double a = 2 * M_PI * i / 150;
    // Radius 40 around (50, 50) keeps every corner between 10 and 90, so clipping plays no part
    // here.
    circle.push_back({LONG(std::lround(50 + 40 * std::cos(a))), LONG(std::lround(50 + 40 * std::sin(a)))});
  }
  Clear();
  FillPolygon2D(map_, all_, circle.data(), 150, 5);
  const std::vector<BYTE> evenOdd = Pixels();
  // The area is about 5027 pixels; the margin of 200 allows for corners rounded to whole pixels
  // and for the straight sides between them.
  EXPECT_NEAR(Count(5), M_PI * 40 * 40, 200);
  Clear();
  FillConvexPolygon2D(map_, all_, circle.data(), 150, 5);
  EXPECT_EQ(Pixels(), evenOdd);
}

TEST_F(Fill2DTest, ConvexPolygonsFillTheSamePixelsByBothFillers) {
  const std::vector<std::vector<XPoint>> shapes = {
      {{3, 4}, {40, 9}, {12, 60}},
      {{50, 5}, {90, 30}, {70, 95}, {20, 80}, {10, 40}},
      {{30, 30}, {30, 30}, {60, 30}, {60, 70}, {30, 70}},  // a repeated corner
      {{0, 50}, {99, 0}, {99, 99}},
      {{20, 10}, {60, 10}, {80, 30}, {80, 60}, {60, 80}, {20, 80}, {0, 60}, {0, 30}},
  };
  for (const auto& s : shapes) {
    Clear();
    FillPolygon2D(map_, all_, s.data(), int(s.size()), 1);
    const std::vector<BYTE> evenOdd = Pixels();
    // Without this, two fills that both drew nothing would pass the comparison.
    EXPECT_GT(Count(1), 0);
    Clear();
    FillConvexPolygon2D(map_, all_, s.data(), int(s.size()), 1);
    EXPECT_EQ(Pixels(), evenOdd) << "shape of " << s.size() << " points starting at " << s[0].x << ", " << s[0].y;
  }
}

TEST_F(Fill2DTest, DegenerateInputFillsNothing) {
  const XPoint flat[4] = {{10, 30}, {50, 30}, {70, 30}, {20, 30}};
  const XPoint two[2] = {{0, 0}, {50, 50}};
  for (Filler fill : {Filler(FillPolygon2D), Filler(FillConvexPolygon2D)}) {
    Clear();
    // None of these calls may write, so one count after all four is enough: a polygon without
    // height, two points, a null array with a count of 5, and a clip whose left equals its right.
    fill(map_, all_, flat, 4, 2);
    fill(map_, all_, two, 2, 2);
    fill(map_, all_, nullptr, 5, 2);
    fill(map_, XRect(20, 20, 20, 40), flat, 4, 2);
    EXPECT_EQ(Count(2), 0);
  }
  map_.Unlock();
  const XPoint square[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  FillPolygon2D(map_, all_, square, 4, 2);  // unlocked: no pixels to fill
  // Counting reads the bits, so the lock has to come back first.
  map_.Lock();
  EXPECT_EQ(Count(2), 0);
}

}  // namespace
