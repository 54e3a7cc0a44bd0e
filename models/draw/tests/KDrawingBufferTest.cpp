// The drawing buffer: a locked 8-bit map of the drawing's rectangle, and its thin lines,
// circles and arcs matching pixel for pixel what the integer algorithms give, worked here
// independently (DrawingTestSupport.h).
#include "models/draw/KDrawingBuffer.h"
#include "models/draw/RoundHalfAway.h"
#include "models/draw/tests/DrawingTestSupport.h"

#include "framework/graphics/XPixelMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using drawtest::Drawn;
using drawtest::Pixels;
using drawtest::Show;

// The rectangle's right and bottom edges are exclusive: 100 to 110 gives width 10, so x 9 is the
// last column and x 10 already lies outside.
TEST(Buffer, CoversItsRectangleLockedAndTransparent) {
  KBuffer b(XRect(100, 50, 110, 56));
  EXPECT_EQ(b.GetWidth(), 10);
  EXPECT_EQ(b.GetHeight(), 6);
  ASSERT_NE(b.GetPixelMap(), nullptr);
  EXPECT_TRUE(b.GetPixelMap()->IsLocked());
  EXPECT_EQ(b.GetPixelMap()->GetSize(), XSize(10, 6));
  EXPECT_TRUE(Drawn(b).empty());
  // Local coordinates count from the rectangle's corner: 103 - 100 = 3 and 52 - 50 = 2.
  EXPECT_EQ(b.ToLocal({103, 52}), XPoint(3, 2));
  EXPECT_TRUE(b.Contains(0, 0));
  EXPECT_TRUE(b.Contains(9, 5));
  EXPECT_FALSE(b.Contains(10, 5));
  EXPECT_FALSE(b.Contains(-1, 0));
  b.Fill(7);
  EXPECT_EQ(b.PixelAt(9, 5), 7);
  EXPECT_EQ(b.PixelAt(10, 5), 0) << "outside reads 0";
  *b.PixelAddress(2, 3) = 9;
  EXPECT_EQ(b.PixelAt(2, 3), 9);

  // A rectangle of zero width gets no pixel map, so GetPixelMap must be checked before use.
  KBuffer empty(XRect(5, 5, 5, 9));
  EXPECT_EQ(empty.GetPixelMap(), nullptr);
  EXPECT_FALSE(empty.Contains(0, 0));
  // A side longer than kMaxSide is cut to it, and the rectangle kept by the buffer shrinks with
  // it, its top-left corner staying put.
  KBuffer huge(XRect(0, 0, 100000, 3));
  EXPECT_EQ(huge.GetWidth(), KBuffer::kMaxSide);
  EXPECT_EQ(huge.GetRect(), XRect(0, 0, KBuffer::kMaxSide, 3));
}

TEST(Buffer, SetPixelWritesOnlyInsideAndTheAtFormsKeepTheDrawingColour) {
  KDrawingBuffer b(XRect(0, 0, 8, 8));
  EXPECT_EQ(b.GetColor(), 255);
  b.SetPixel(8, 0, 3);
  b.SetPixel(-1, 2, 3);
  EXPECT_TRUE(Drawn(b).empty());
  b.SetPixel(7, 7, 3);
  EXPECT_EQ(b.PixelAt(7, 7), 3);
  b.DrawLineAt(0, 0, 3, 0, 12);
  EXPECT_EQ(b.PixelAt(2, 0), 12);
  EXPECT_EQ(b.GetColor(), 255) << "the colour was for the one call";
  // DrawLine takes no colour and uses the drawing colour, still 255. A thin line of zero length
  // sets its one pixel, while a thick one draws nothing.
  b.DrawLine(0, 1, 0, 1);
  EXPECT_EQ(b.PixelAt(0, 1), 255);
}

TEST(ThinLines, MatchTheIntegerLineInEveryDirection) {
  struct Case {
    LONG x1, y1, x2, y2;
  } cases[] = {{2, 2, 30, 9},  {30, 9, 2, 2},   {2, 20, 30, 3},  {5, 2, 9, 30},   {9, 30, 5, 2},  {20, 2, 3, 31},
               {3, 3, 3, 20},  {3, 20, 3, 3},   {1, 5, 30, 5},   {30, 5, 1, 5},   {2, 2, 20, 20}, {20, 2, 2, 20},
               {4, 4, 5, 6},   {10, 10, 10, 10}, {0, 0, 31, 1},  {0, 31, 31, 30}, {6, 1, 7, 30},  {0, 13, 31, 14}};
  // The buffer is 32 by 32 with its corner at (40, 40), so adding 40 makes each case's numbers the
  // local coordinates that ReferenceLine works in. The reference orders the ends by x, so a line
  // and its reverse must give the same pixels. Ties are covered too: from (2, 2) to (30, 9), step
  // 2 is exactly half a row down and goes to (28 + 28) / 56 = 1, row 3.
  for (const Case& c : cases) {
    KDrawingBuffer b(XRect(40, 40, 72, 72));
    b.DrawLineAt(40 + c.x1, 40 + c.y1, 40 + c.x2, 40 + c.y2, 5);
    const Pixels want = drawtest::ReferenceLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Drawn(b), want) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << "\n got " << Show(Drawn(b))
                              << "\nwant " << Show(want);
  }
}

// Thin lines are not clipped: one end outside drops the whole line, even where part of it crosses
// the buffer.
TEST(ThinLines, WithAnEndOutsideTheBufferDrawNothing) {
  KDrawingBuffer b(XRect(10, 10, 30, 30));
  b.DrawLineAt(12, 12, 30, 20, 5);  // x 30 is one past the last column
  b.DrawLineAt(9, 15, 20, 15, 5);
  b.DrawLineAt(15, 15, 15, 31, 5);
  EXPECT_TRUE(Drawn(b).empty());
  // Both corners are inside, local (0, 0) to (19, 19), so the diagonal has 20 pixels.
  b.DrawLineAt(10, 10, 29, 29, 5);
  EXPECT_EQ(Drawn(b).size(), 20u);
}

TEST(Circles, MatchBresenhamsCircleAtEveryRadius) {
  for (LONG r = 0; r <= 30; ++r) {
    // Radius 30 about (40, 40) stays well within 80 by 80, so no pixel is lost at an edge and
    // whole sets can be compared.
    KDrawingBuffer b(XRect(0, 0, 80, 80));
    b.DrawCircleAt(40, 40, r, 9);
    const Pixels want = drawtest::ReferenceCircle(40, 40, r);
    EXPECT_EQ(Drawn(b), want) << "radius " << r << "\n got " << Show(Drawn(b)) << "\nwant " << Show(want);
  }
}

// ReferenceCircle gives the same three: its walk runs while y >= 0, so from y = 0 it takes one
// vertical move to -1, which is mirrored above and below the centre.
TEST(Circles, OfRadiusZeroSetTheCentreAndThePixelsAboveAndBelow) {
  KDrawingBuffer b(XRect(0, 0, 5, 5));
  b.DrawCircleAt(2, 2, 0, 9);
  EXPECT_EQ(Drawn(b), (Pixels{{2, 1}, {2, 2}, {2, 3}}));
}

TEST(Circles, SkipTheirPixelsOutsideTheBufferOneByOne) {
  // The buffer shows the layer from (50, 50); the circle's centre lies near its corner.
  KDrawingBuffer b(XRect(50, 50, 70, 66));
  // The centre is local (3, 2), so radius 9 runs past the left and top edges. Unlike a thin line,
  // the circle keeps the pixels that fall inside.
  b.DrawCircleAt(53, 52, 9, 4);
  EXPECT_EQ(Drawn(b), drawtest::Inside(drawtest::ReferenceCircle(3, 2, 9), 20, 16));
  EXPECT_FALSE(Drawn(b).empty());
  KDrawingBuffer away(XRect(0, 0, 10, 10));
  away.DrawCircleAt(100, 100, 20, 4);
  EXPECT_TRUE(Drawn(away).empty());
}

// A point on the circle at `degrees` counter-clockwise on the screen from the right.
XPoint OnCircle(LONG cx, LONG cy, LONG r, double degrees) {
  const double a = degrees * 3.14159265358979323846 / 180;
  // Screen y grows downward, so the sine is negated: 90 degrees at radius 12 about (32, 32) gives
  // (32, 20), above the centre.
  return {cx + RoundHalfAway(r * std::cos(a)), cy + RoundHalfAway(-r * std::sin(a))};
}

TEST(Arcs, MatchTheCircleWalkedCounterClockwiseFromTheirStartToTheirEnd) {
  struct Case {
    double from, to;  // degrees of the two ends
    LONG r;
    // ReferenceArc reads it only when both ends share a quadrant, as at 10 and 40 degrees, to
    // choose between the short way and a full turn.
    double angle;  // the measure handed to the arc
    // 0 starts the walk at the second point, so {90, 0, 12, 90, 0} is the same arc as {0, 90, 12,
    // 90, 1}.
    int fromFirst;
  } cases[] = {
      {0, 90, 12, 90, 1},    {30, 150, 12, 120, 1},  {100, 350, 15, 250, 1}, {200, 250, 10, 50, 1},
      {10, 40, 20, 30, 1},   {40, 10, 20, 330, 1},   {0, 180, 9, 180, 1},    {90, 0, 12, 90, 0},
      {150, 30, 12, 120, 0}, {300, 60, 14, 120, 1},  {225, 45, 11, 180, 1},  {170, 190, 25, 20, 1},
  };
  for (const Case& c : cases) {
    KDrawingBuffer b(XRect(0, 0, 64, 64));
    const XPoint p1 = OnCircle(32, 32, c.r, c.from), p2 = OnCircle(32, 32, c.r, c.to);
    b.DrawArcAt(32, 32, p1.x, p1.y, p2.x, p2.y, c.r, c.angle, c.fromFirst, 6);
    const Pixels want = drawtest::ReferenceArc(32, 32, p1.x, p1.y, p2.x, p2.y, c.r, c.angle, c.fromFirst != 0);
    EXPECT_EQ(Drawn(b), want) << c.from << " to " << c.to << " r " << c.r << "\n got " << Show(Drawn(b)) << "\nwant "
                              << Show(want);
  }
}

TEST(Arcs, WithBothEndsInOneQuadrantGoTheShortWayUpTo180DegreesAndAroundTheCircleBeyond) {
  const XPoint p1 = OnCircle(32, 32, 12, 10), p2 = OnCircle(32, 32, 12, 40);
  KDrawingBuffer shortWay(XRect(0, 0, 64, 64));
  shortWay.DrawArcAt(32, 32, p1.x, p1.y, p2.x, p2.y, 12, 30, 1, 6);
  KDrawingBuffer longWay(XRect(0, 0, 64, 64));
  // The same two points swapped: counter-clockwise from 40 degrees to 10 covers the other 330
  // degrees.
  longWay.DrawArcAt(32, 32, p2.x, p2.y, p1.x, p1.y, 12, 330, 1, 6);
  const Pixels circle = drawtest::ReferenceCircle(32, 32, 12);
  EXPECT_LT(Drawn(shortWay).size(), 10u);
  EXPECT_GT(Drawn(longWay).size(), circle.size() * 3 / 4);
  EXPECT_EQ(Drawn(shortWay).count({32 - 12, 32}), 0u) << "the short way keeps to the upper right";
  EXPECT_EQ(Drawn(longWay).count({32 - 12, 32}), 1u) << "the long way passes the left of the circle";
}

TEST(Arcs, WithAnEndOutsideTheBufferDrawNothing) {
  KDrawingBuffer b(XRect(0, 0, 20, 20));
  b.DrawArcAt(10, 10, 22, 10, 10, -2, 12, 90, 1, 6);
  // Only the second end is outside here, row 20 being one past the last, and that is enough to
  // drop the arc.
  b.DrawArcAt(10, 10, 18, 10, 10, 20, 8, 90, 1, 6);
  EXPECT_TRUE(Drawn(b).empty());
  b.DrawArcAt(10, 10, 18, 10, 10, 2, 8, 90, 1, 6);
  EXPECT_FALSE(Drawn(b).empty());
}

TEST(Rounding, GoesHalfAwayFromZero) {
  EXPECT_EQ(RoundHalfAway(2.5), 3);
  EXPECT_EQ(RoundHalfAway(-2.5), -3);
  EXPECT_EQ(RoundHalfAway(2.49), 2);
  EXPECT_EQ(RoundHalfAway(-0.4), 0);
  // Values beyond the 32-bit range are held at its limit, because casting them to LONG would be
  // undefined.
  EXPECT_EQ(RoundHalfAway(1e12), 2147483647);
  EXPECT_EQ(RoundHalfAway(std::nan("")), 0);
}

}  // namespace
