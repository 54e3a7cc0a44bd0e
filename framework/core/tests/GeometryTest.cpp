/*
 * Checks rectangle, point and size arithmetic and the fixed-point type XFixed, mostly through
 * tables of operands and expected results. A raw XFixed value is the number times 65536, so
 * 0x10000 is one. The cases concentrate on edges: empty or inverted rectangles, zero divisors,
 * rounding direction, saturation and wrapping.
 */
#include "framework/core/XFixed.h"
#include "framework/core/XRect.h"

#include <gtest/gtest.h>

namespace {

// Rectangles are written left, top, right, bottom; each test applies its own operation to a and b.
struct RectCase {
  XRect a, b, want;
};

TEST(XRect, IntersectKeepsZeroWidthResultsAndEmptiesInvertedOnes) {
  // Touching edges count as a meeting: 0..10 and 10..20 give left = right = 10 and keep the
  // height. With a gap, left would be 11 and right 10, and such an inverted result becomes all
  // zeros.
  const RectCase cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},
      {{0, 0, 10, 10}, {11, 0, 20, 10}, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {0, 12, 10, 20}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.a.Intersect(c.b), c.want);
}

TEST(XRect, UnionIgnoresAnEmptyOperandWhateverItsCoordinates) {
  // An operand of zero width or height is ignored, so {5, 5, 5, 9} adds nothing. In the last row
  // both are empty, and b comes back unchanged, even inverted.
  const RectCase cases[] = {
      {{5, 5, 5, 9}, {1, 1, 2, 2}, {1, 1, 2, 2}},
      {{1, 1, 2, 2}, {5, 5, 5, 9}, {1, 1, 2, 2}},
      {{1, 1, 2, 2}, {4, 0, 6, 3}, {1, 0, 6, 3}},
      {{5, 5, 5, 9}, {7, 7, 3, 3}, {7, 7, 3, 3}},  // a is empty: b whatever it is
  };
  for (const auto& c : cases) EXPECT_EQ(c.a.Union(c.b), c.want);
}

TEST(XRect, SubtractRectFollowsItsRuleOrder) {
  const XRect r(0, 0, 100, 100);
  // b must span a fully in one direction to cut anything. The first band leaves 0..40 above and
  // 60..100 below, and one rectangle can hold just one of them.
  const RectCase cases[] = {
      {r, {-10, 40, 110, 60}, {0, 0, 100, 40}},   // band across the middle: the part above stays
      {r, {-10, -10, 110, 30}, {0, 30, 100, 100}},
      {r, {-10, 70, 110, 120}, {0, 0, 100, 70}},
      {r, {40, 40, 60, 60}, {0, 0, 100, 100}},    // a hole cannot be said by one rectangle
      {r, {-1, -1, 101, 101}, {0, 0, 0, 0}},
      {r, {-5, -5, 30, 105}, {30, 0, 100, 100}},  // spans vertically, cuts the left
      {r, {70, -5, 130, 105}, {0, 0, 70, 100}},   // spans vertically, cuts the right
      {r, {-10, 200, 110, 300}, r},               // spans horizontally but misses
  };
  for (const auto& c : cases) EXPECT_EQ(c.a.SubtractRect(c.b), c.want) << c.b.left << "," << c.b.top;
}

TEST(XRect, SizeNormalizeAndOffsets) {
  XRect r(10, 20, 4, 8);
  // Right minus left is 4 - 10 = -6 and bottom minus top is 8 - 20 = -12. Size keeps the signs;
  // Normalize below swaps the edges.
  EXPECT_EQ(r.Size(), XSize(-6, -12));
  EXPECT_TRUE(r.IsEmpty());
  r.Normalize();
  EXPECT_EQ(r, XRect(4, 8, 10, 20));
  EXPECT_EQ(r.OffsetBy({1, -1}), XRect(5, 7, 11, 19));
  EXPECT_EQ(r.OffsetBy({3, 4}).OffsetByNegative({3, 4}), r);
  EXPECT_EQ(XRect(), kEmptyRect);
}

TEST(XPointSize, DivisionTruncatesTowardZeroAndZeroDivisorIsRefused) {
  // -3 / 2 gives -1, not the -2 of a floor.
  EXPECT_EQ(XPoint(-3, 5) / 2, XPoint(-1, 2));
  EXPECT_EQ(XSize(-3, 5) / 2, XSize(-1, 2));
  EXPECT_EQ(XPoint(7, 7) / 0, kZeroPoint);
  EXPECT_EQ(XSize(7, 7) / 0, kZeroSize);
  EXPECT_EQ(XSize(2, -3) * 3, XSize(6, -9));
  EXPECT_EQ(XPoint(1, 2) - XPoint(3, 5), XPoint(-2, -3));
}

struct RatioCase {
  LONG a, b, want;
};

TEST(XFixed, SetRatioResultsAndGuards) {
  // The raw result is a * 65536 / b, cut toward zero: 65536 / 3 = 21845 = 0x5555. A zero divisor
  // gives plus or minus 0x7FFF0000 by the sign of a, with 0 counted as positive.
  const RatioCase cases[] = {
      {1, 3, 0x5555},
      {-5, 0, static_cast<LONG>(0x80010000u)},
      {5, 0, 0x7FFF0000},
      {0, 0, 0x7FFF0000},
      {7, 1, 7 * 65536},
      {-1, 2, -0x8000},
      {32767, 2, 32767 * 32768},
      {-32768, 32767, static_cast<LONG>((-32768LL * 65536) / 32767)},
      // Divisors whose low 16 bits are 0 once divided by zero; now they divide properly.
      {65536, 65536, 0x10000},
      {1, 65536, 1},
      {-131072, 65536, -0x20000},
      {0x40000000, 2, 0x7FFF0000},  // quotient beyond 32 bits saturates
  };
  for (const auto& c : cases) EXPECT_EQ(XFixed::FromRatio(c.a, c.b).Raw(), c.want) << c.a << "/" << c.b;
}

TEST(XFixed, SetRatio16) {
  XFixed f;
  f.SetRatio16(1, 0);
  // The limits for a zero divisor differ from those of FromRatio: the full 32-bit extremes.
  EXPECT_EQ(f.Raw(), 0x7FFFFFFF);
  f.SetRatio16(-1, 0);
  EXPECT_EQ(f.Raw(), static_cast<LONG>(0x80000000u));
  f.SetRatio16(3, 4);
  EXPECT_EQ(f.Raw(), 0xC000);
  // -32768 * 65536 / -1 is 2 to the power 31, one more than a signed 32-bit value holds.
  f.SetRatio16(-32768, -1);  // wraps instead of overflowing
  EXPECT_EQ(f.Raw(), static_cast<LONG>(0x80000000u));
}

TEST(XFixed, DoubleRoundAndFloor) {
  EXPECT_EQ(XFixed::FromDouble(-1.75).Raw(), -0x1C000);
  EXPECT_EQ(XFixed::FromDouble(0.999897867).Raw(), 0xFFF9);
  EXPECT_EQ(XFixed::FromDouble(2.5).Round(), 3);
  // Halves round away from zero, so -2.5 gives -3.
  EXPECT_EQ(XFixed::FromDouble(-2.5).Round(), -3);
  EXPECT_EQ(XFixed::FromDouble(2.499).Round(), 2);
  // Raw -0x8000 is -0.5, and ToInt takes the floor, -1, where a cast would give 0.
  EXPECT_EQ(XFixed::FromRaw(-0x8000).ToInt(), -1);
  EXPECT_EQ(XFixed::FromRaw(0x18000).ToInt(), 1);
}

TEST(XFixed, ArithmeticWrapsAndRounds) {
  const XFixed oneHalf = XFixed::FromDouble(1.5);
  EXPECT_EQ(XFixed::Multiply(oneHalf, oneHalf).Raw(), XFixed::FromDouble(2.25).Raw());
  // The exact product is half of the smallest step, and it rounds up to 1.
  EXPECT_EQ(XFixed::Multiply(XFixed::FromRaw(1), XFixed::FromRaw(0x8000)).Raw(), 1);
  EXPECT_EQ(XFixed::Multiply(XFixed::FromInt(-3), XFixed::FromDouble(0.5)).Raw(), -0x18000);
  EXPECT_EQ(XFixed::AddInt(0x10002, XFixed::FromRaw(5)).Raw(), 0x20005);  // n taken as 16 bits
  EXPECT_EQ(XFixed::SubtractFromInt(1, XFixed::FromRaw(1)).Raw(), 0xFFFF);
  // The integer is cut to its low 16 bits, 3, so the product is 6, or 0x60000.
  EXPECT_EQ(XFixed::FromInt(2).MultiplyInt(0x10003).Raw(), 0x60000);
  EXPECT_EQ((XFixed::FromRaw(0x7FFFFFFF) + XFixed::FromRaw(1)).Raw(), static_cast<LONG>(0x80000000u));
  // 0x8000 moved up 16 bits lands on the sign bit, which reads as -32768.
  EXPECT_EQ(XFixed::FromInt(0x8000).Raw(), static_cast<LONG>(0x80000000u));
  EXPECT_EQ(kFixedOne.Raw(), 0x10000);
}

}  // namespace
