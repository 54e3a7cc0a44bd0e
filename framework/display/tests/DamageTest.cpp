/*
 * Checks two ways of remembering a damaged area: a single rectangle that grows to cover what is
 * added, and a list of at most 16 that joins rectangles lying near each other. Joining depends on
 * distance and on the order of adding, so the tests build a list with Add and compare the stored
 * rectangles in order. Coordinates run left, top, right, bottom, with right and bottom just
 * outside the area. Where the exact area cannot be expressed, the expected result covers too much
 * rather than too little.
 */
#include "framework/display/XDamage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// An empty list still reports one entry, the empty rectangle, so the tests compare it with a
// vector holding kEmptyRect and not with an empty vector.
std::vector<XRect> Rects(const XRectListDamage& d) {
  std::vector<XRect> out;
  for (int32_t i = 0; i < d.GetCount(); ++i) out.push_back(d.GetRect(i));
  return out;
}

// Has no base class: InvalidateWindow needs nothing more than an Invalidate that takes a
// rectangle.
struct RecordingWindow {
  std::vector<XRect> calls;
  void Invalidate(const XRect& r) { calls.push_back(r); }
};

struct RecordingPane {
  std::vector<XRect> calls;
  std::vector<int> below;
  void Invalidate(const XRect& r, int withBelow) {
    calls.push_back(r);
    below.push_back(withBelow);
  }
};

// Goes through ForEachRect, which calls nothing for an empty list, whereas reading by index as
// Rects does yields one empty rectangle.
std::vector<XRect> Visited(const XDamage& d) {
  std::vector<XRect> out;
  XRectLambda f([&out](const XRect& r) { out.push_back(r); });
  d.ForEachRect(f);
  return out;
}

// --- nearness ----------------------------------------------------------------------------------

struct NearCase {
  const char* what;
  XRect b;
  bool near;
};

// Every case is measured against a = (100, 100, 200, 200).
const NearCase kNearCases[] = {
    {"overlapping", {150, 150, 250, 250}, true},
    {"sharing the right edge", {200, 100, 300, 200}, true},
    {"sharing only a corner", {200, 200, 300, 300}, true},
    {"32 to the right", {232, 120, 260, 180}, true},
    {"33 to the right", {233, 120, 260, 180}, false},
    {"32 to the left", {40, 120, 68, 180}, true},
    {"33 to the left", {40, 120, 67, 180}, false},
    {"4 below", {120, 204, 180, 230}, true},
    {"5 below", {120, 205, 180, 230}, false},
    {"4 above", {120, 80, 180, 96}, true},
    {"5 above", {120, 80, 180, 95}, false},
    {"32 across and 4 down", {232, 204, 260, 230}, true},
    {"32 across and 5 down", {232, 205, 260, 230}, false},
    {"33 across and 4 down", {233, 204, 260, 230}, false},
    {"far below but overlapping across", {120, 300, 180, 330}, false},
    {"empty inside", {120, 120, 120, 180}, false},
};

TEST(DamageNearness, GapsOf32AcrossAnd4DownMergeButNotOneMore) {
  const XRect a(100, 100, 200, 200);
  for (const NearCase& c : kNearCases) {
    // The right edge of a is 200, so a left edge at 232 leaves a gap of 32 and is near, while 233
    // is not; downwards 204 is near and 205 is not. Both directions have to be within their limit
    // at once.
    EXPECT_EQ(XRectListDamage::AreNear(a, c.b), c.near) << c.what;
    EXPECT_EQ(XRectListDamage::AreNear(c.b, a), c.near) << c.what << " (swapped)";

    XRectListDamage list;
    list.Add(a);
    list.Add(c.b);
    // Has to come before the test of c.near: an empty rectangle is not near, but it is not stored
    // as an entry of its own either.
    if (c.b.IsEmpty()) {
      EXPECT_EQ(Rects(list), std::vector<XRect>{a}) << c.what;
    } else if (c.near) {
      // The union also covers the gap: a and (232, 120, 260, 180) become (100, 100, 260, 200).
      EXPECT_EQ(Rects(list), std::vector<XRect>{a.Union(c.b)}) << c.what;
    } else {
      EXPECT_EQ(Rects(list), (std::vector<XRect>{a, c.b})) << c.what;
    }
  }
}

TEST(DamageNearness, FarApartRectanglesAtTheLimitsDoNotWrapIntoNearOnes) {
  constexpr LONG kMin = std::numeric_limits<LONG>::min();
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  // Computed in LONG, the gap from kMin + 10 to kMax - 10 would wrap to -21, and a negative
  // distance would pass for an overlap.
  const XRect left(kMin, 0, kMin + 10, 10);
  const XRect right(kMax - 10, 0, kMax, 10);
  EXPECT_FALSE(XRectListDamage::AreNear(left, right));
  EXPECT_FALSE(XRectListDamage::AreNear(right, left));
  const XRect top(0, kMin, 10, kMin + 10);
  const XRect bottom(0, kMax - 10, 10, kMax);
  EXPECT_FALSE(XRectListDamage::AreNear(top, bottom));
}

// --- adding ------------------------------------------------------------------------------------

TEST(RectListDamage, StartsEmptyAndTakesTheFirstRectangleAsItIs) {
  XRectListDamage list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(Rects(list), std::vector<XRect>{kEmptyRect});

  list.Add(XRect(5, 5, 5, 50));  // empty: ignored
  EXPECT_EQ(Rects(list), std::vector<XRect>{kEmptyRect});

  list.Add(XRect(-7, 3, 11, 9));
  EXPECT_FALSE(list.IsEmpty());
  // The first rectangle takes the place of the empty entry instead of being joined with it or
  // stored behind it.
  EXPECT_EQ(Rects(list), std::vector<XRect>{XRect(-7, 3, 11, 9)});
  EXPECT_EQ(list.GetBounds(), XRect(-7, 3, 11, 9));
}

TEST(RectListDamage, ARectangleBridgingTwoStoredOnesMergesAllThree) {
  XRectListDamage list;
  list.Add(XRect(0, 0, 10, 10));
  list.Add(XRect(100, 0, 110, 10));
  list.Add(XRect(0, 300, 10, 310));  // stays apart from everything
  ASSERT_EQ(list.GetCount(), 3);

  list.Add(XRect(40, 0, 70, 10));  // 30 from the first, 30 from the second
  // The joined rectangle keeps the first place and the second one's place closes up, so the
  // distant rectangle moves from index 2 to index 1.
  EXPECT_EQ(Rects(list), (std::vector<XRect>{XRect(0, 0, 110, 10), XRect(0, 300, 10, 310)}));
}

TEST(RectListDamage, GrowingOneRectangleSwallowsTheOnesItNowReaches) {
  XRectListDamage list;
  list.Add(XRect(0, 0, 10, 10));
  list.Add(XRect(0, 100, 10, 110));
  list.Add(XRect(0, 200, 10, 210));
  ASSERT_EQ(list.GetCount(), 3);
  // Near the first only; once joined it reaches the second and then the third.
  list.Add(XRect(0, 12, 10, 202));
  // A single Add leaves one rectangle: its top 0 comes from the first, and its bottom 210 from the
  // third, which reaches past the 202 of the new one.
  EXPECT_EQ(Rects(list), std::vector<XRect>{XRect(0, 0, 10, 210)});
}

TEST(RectListDamage, TheSeventeenthRectangleCollapsesTheListToItsBounds) {
  XRectListDamage list;
  // Steps of 100 with a width of 10 leave gaps of 90, far over the limit of 32, so nothing joins
  // and the list fills up.
  for (LONG i = 0; i < 16; ++i) list.Add(XRect(i * 100, 0, i * 100 + 10, 10));
  ASSERT_EQ(list.GetCount(), 16);

  // A 17th near one already stored joins it and the list keeps its 16.
  list.Add(XRect(1520, 0, 1530, 10));
  ASSERT_EQ(list.GetCount(), 16);
  // The last one ended at 1510, so the new one at 1520 is 10 away and the two become 1500 to 1530.
  EXPECT_EQ(list.GetRect(15), XRect(1500, 0, 1530, 10));

  // Near nothing, and there is no place left. The bounds take left -50 and bottom 1010 from this
  // one, top 0 and right 1530 from those stored.
  list.Add(XRect(-50, 1000, -40, 1010));
  EXPECT_EQ(Rects(list), std::vector<XRect>{XRect(-50, 0, 1530, 1010)});
}

// --- clipping ----------------------------------------------------------------------------------

TEST(RectListDamage, ClippingWithAnEmptyRectangleChangesNothing) {
  XRectListDamage list;
  list.Add(XRect(0, 0, 10, 10));
  list.Add(XRect(100, 0, 110, 10));
  const auto before = Rects(list);
  // To the list an empty clip rectangle means no clipping; the single rectangle further down
  // treats it as clipping everything away.
  list.ClipTo(kEmptyRect);
  EXPECT_EQ(Rects(list), before);
  // Zero width is enough to count as empty, even with a height of 500.
  list.ClipOut(XRect(0, 0, 0, 500));
  EXPECT_EQ(Rects(list), before);

  // A single rectangle empties under an empty clip rectangle, wherever either lies.
  XRectDamage one(XRect(10, 10, 20, 20));
  one.ClipTo(kEmptyRect);
  EXPECT_TRUE(one.IsEmpty());
  XRectDamage overOrigin(XRect(-5, -5, 5, 5));
  overOrigin.ClipTo(kEmptyRect);
  EXPECT_TRUE(overOrigin.IsEmpty());
}

TEST(RectListDamage, ClipToDropsWhatFallsOutside) {
  XRectListDamage list;
  list.Add(XRect(0, 0, 10, 10));
  list.Add(XRect(100, 0, 110, 10));
  list.Add(XRect(200, 0, 210, 10));
  // Each rectangle is cut to its overlap with the clip. The first ends at 10, left of 95, and is
  // dropped; the third loses its last 5 columns, and both that remain end at 5 instead of 10.
  list.ClipTo(XRect(95, -5, 205, 5));
  EXPECT_EQ(Rects(list), (std::vector<XRect>{XRect(100, 0, 110, 5), XRect(200, 0, 205, 5)}));

  XRectListDamage single;
  single.Add(XRect(0, 0, 10, 10));
  // Losing its only rectangle has to make the list empty again, so that ForEachRect hands out
  // nothing.
  single.ClipTo(XRect(50, 50, 60, 60));
  EXPECT_TRUE(single.IsEmpty());
  EXPECT_TRUE(Visited(single).empty());
}

TEST(RectListDamage, ClipOutRemovesTheAreaInsteadOfKeepingIt) {
  XRectListDamage list;
  list.Add(XRect(0, 0, 100, 100));
  list.Add(XRect(300, 0, 310, 10));
  // The band reaches past both sides of the first rectangle, so what is left is again one
  // rectangle, from 40 to 100. It ends at 110 and does not reach the second at 300.
  list.ClipOut(XRect(-10, -10, 110, 40));  // a band across the top of the first
  EXPECT_EQ(Rects(list), (std::vector<XRect>{XRect(0, 40, 100, 100), XRect(300, 0, 310, 10)}));

  list.ClipOut(XRect(290, -10, 320, 20));  // covers the second entirely
  EXPECT_EQ(Rects(list), std::vector<XRect>{XRect(0, 40, 100, 100)});

  // What one rectangle cannot say stays damaged: a hole in the middle removes nothing.
  list.ClipOut(XRect(40, 60, 60, 80));
  EXPECT_EQ(Rects(list), std::vector<XRect>{XRect(0, 40, 100, 100)});

  // The single rectangle follows the same rule: a band across its full width can be cut off.
  XRectDamage one(XRect(0, 0, 100, 100));
  one.ClipOut(XRect(-10, -10, 110, 40));
  EXPECT_EQ(one.GetRect(), XRect(0, 40, 100, 100));
}

// --- queries -----------------------------------------------------------------------------------

TEST(Damage, IntersectsCountsSharedEdgesAndContainsIsHalfOpen) {
  XRectDamage one(XRect(10, 10, 20, 20));
  XRectListDamage list;
  list.Add(XRect(10, 10, 20, 20));
  list.Add(XRect(100, 100, 120, 120));
  // Both kinds have to answer alike, so the same checks run through the base class. The list's
  // second rectangle lies too far away to change any of them.
  for (const XDamage* d : std::initializer_list<const XDamage*>{&one, &list}) {
    EXPECT_TRUE(d->Intersects(XRect(20, 0, 30, 10)));   // corner
    EXPECT_TRUE(d->Intersects(XRect(0, 12, 10, 14)));   // left edge
    EXPECT_FALSE(d->Intersects(XRect(21, 0, 30, 30)));
    EXPECT_TRUE(d->Contains(XPoint(10, 10)));
    // Right and bottom are the first column and row outside, so 19 is in and 20 is out, although
    // Intersects counts a rectangle that merely touches at 20.
    EXPECT_TRUE(d->Contains(XPoint(19, 19)));
    EXPECT_FALSE(d->Contains(XPoint(20, 15)));
    EXPECT_FALSE(d->Contains(XPoint(15, 20)));
  }
  EXPECT_TRUE(list.Intersects(XRect(119, 119, 130, 130)));
  EXPECT_TRUE(list.Contains(XPoint(119, 119)));
  // The position lies inside the first rectangle, so the answer comes from r being empty, not from
  // where it is.
  EXPECT_FALSE(list.Intersects(XRect(15, 15, 15, 15)));  // an empty r meets nothing
  EXPECT_EQ(list.GetBounds(), XRect(10, 10, 120, 120));
}

TEST(Damage, OffsetMovesEveryRectangle) {
  XRectListDamage list;
  list.Add(XRect(0, 0, 10, 10));
  list.Add(XRect(100, 0, 110, 10));
  // The point is added to both corners, so sizes stay as they were: left 0 and right 10 become -5
  // and 5.
  list.Offset(XPoint(-5, 7));
  EXPECT_EQ(Rects(list), (std::vector<XRect>{XRect(-5, 7, 5, 17), XRect(95, 7, 105, 17)}));
  XRectDamage one(XRect(0, 0, 10, 10));
  one.Offset(XPoint(3, 4));
  EXPECT_EQ(one.GetRect(), XRect(3, 4, 13, 14));
}

// --- merging -----------------------------------------------------------------------------------

TEST(Damage, MergeAddsEveryRectangleWhateverTheTwoKinds) {
  XRectListDamage a;
  a.Add(XRect(0, 0, 10, 10));
  a.Add(XRect(100, 0, 110, 10));
  XRectListDamage b;
  b.Add(XRect(140, 0, 150, 10));  // near a's second
  b.Add(XRect(0, 500, 10, 510));

  // Works on a copy, so that a is still as built for the merges further down.
  XRectListDamage list = a;
  // b's first starts at 140, 30 after a's second ends at 110, so they join as 100 to 150; the
  // other is near nothing and goes to the end.
  list.Merge(b);
  EXPECT_EQ(Rects(list), (std::vector<XRect>{XRect(0, 0, 10, 10), XRect(100, 0, 150, 10),
                                              XRect(0, 500, 10, 510)}));

  XRectDamage one(XRect(50, 50, 60, 60));
  // One rectangle can only widen: with (0, 0, 10, 10) and (100, 0, 110, 10) it becomes (0, 0, 110,
  // 60), the space between them included.
  one.Merge(a);
  EXPECT_EQ(one.GetRect(), XRect(0, 0, 110, 60));

  XRectListDamage fromOne = a;
  fromOne.Merge(XRectDamage(XRect(0, 14, 10, 20)));  // 4 below a's first
  EXPECT_EQ(Rects(fromOne), (std::vector<XRect>{XRect(0, 0, 10, 20), XRect(100, 0, 110, 10)}));

  XRectDamage both(XRect(0, 0, 1, 1));
  both.Merge(XRectDamage(XRect(9, 9, 10, 10)));
  EXPECT_EQ(both.GetRect(), XRect(0, 0, 10, 10));
}

TEST(Damage, MergingAListIntoItselfLeavesItAsItWas) {
  XRectListDamage list;
  list.Add(XRect(0, 0, 10, 10));
  list.Add(XRect(100, 0, 110, 10));
  list.Add(XRect(200, 0, 210, 10));
  const auto before = Rects(list);
  // The list being read is also the one being added to. A rectangle overlaps its own copy and so
  // adds nothing, and gaps of 90 keep the three apart.
  list.Merge(list);
  EXPECT_EQ(Rects(list), before);
}

// --- handing out rectangles --------------------------------------------------------------------

TEST(Damage, AnEmptyListCallsNothingButAnEmptyRectangleIsHandedOnce) {
  XRectListDamage list;
  RecordingWindow w;
  RecordingPane p;
  list.InvalidateWindow(w);
  list.InvalidatePane(p);
  // The recorders are used again below, so they have to be empty here for the counts after it to
  // hold.
  EXPECT_TRUE(w.calls.empty());
  EXPECT_TRUE(p.calls.empty());
  EXPECT_TRUE(Visited(list).empty());

  XRectDamage one;
  // The single rectangle has no empty state that skips the call, so whoever receives it has to
  // accept an empty rectangle.
  one.InvalidateWindow(w);
  one.InvalidatePane(p);
  EXPECT_EQ(w.calls, std::vector<XRect>{kEmptyRect});
  EXPECT_EQ(p.calls, std::vector<XRect>{kEmptyRect});
  EXPECT_EQ(Visited(one), std::vector<XRect>{kEmptyRect});
}

TEST(Damage, EachStoredRectangleIsHandedOnInOrderWithTheLayersBelow) {
  XRectListDamage list;
  // The right-hand one goes in first, so handing them out sorted by position would not match the
  // expected order.
  list.Add(XRect(100, 0, 110, 10));
  list.Add(XRect(0, 0, 10, 10));
  const std::vector<XRect> expected{XRect(100, 0, 110, 10), XRect(0, 0, 10, 10)};
  RecordingWindow w;
  RecordingPane p;
  list.InvalidateWindow(w);
  list.InvalidatePane(p);
  EXPECT_EQ(w.calls, expected);
  EXPECT_EQ(p.calls, expected);
  // The flag is passed as 1 with each of the two rectangles, not just once for the whole list.
  EXPECT_EQ(p.below, (std::vector<int>{1, 1}));
  EXPECT_EQ(Visited(list), expected);
}

}  // namespace
