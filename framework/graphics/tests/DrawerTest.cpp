/*
 * Checks the two drawers: XPixelMapDrawer, which draws into a pixel map's DIB, and XPortDrawer,
 * which draws on a device context. The fixture's palette has distinct colours and a new map is all
 * index 0, so a test draws with Colour(i), collects the touched points with Set and compares them
 * with an exact set, a count or a bounding box. The two drawers deliberately differ in where lines
 * and frames end, and the tests pin down both behaviours. Text formats, fonts and the search for
 * pending input messages are covered as well.
 */
#include "framework/graphics/CPalId.h"
#include "framework/graphics/CRegion.h"
#include "framework/graphics/IsInputPending.h"
#include "framework/graphics/XFont.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XPortDrawer.h"
#include "framework/graphics/tests/DistinctPalette.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/Text.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// Pixel maps whose palette gives every entry from 10 to 245 a colour of its own, so that
// Colour(i) draws index i. Every map starts filled with index 0.
class DrawerTest : public DistinctPaletteTest {
 protected:
  // The formula must stay the same as in DistinctPaletteRGB, or the colours no longer lead back to
  // index i.
  static XRGB Colour(int i) { return XRGB::FromRGB(BYTE(i), BYTE(255 - i), BYTE(i / 2)); }
  static std::unique_ptr<XPixelMap> Map(LONG w, LONG h) {
    auto map = std::make_unique<XPixelMap>(XSize(w, h));
    map->GetDib()->Fill(0);
    return map;
  }
  // The points of the map that do not hold index 0.
  static std::set<std::pair<LONG, LONG>> Set(const XPixelMap& map) {
    // Drawing with index 0 would be invisible here, so the tests use other indices for shapes they
    // mean to find.
    std::set<std::pair<LONG, LONG>> out;
    const CDibG& dib = *map.GetDib();
    for (LONG y = 0; y < dib.GetHeight(); ++y)
      for (LONG x = 0; x < dib.GetWidth(); ++x)
        if (dib.GetPixelXY(x, y) != 0) out.insert({x, y});
    return out;
  }

};

TEST_F(DrawerTest, ColoursBecomeTheIndicesOfTheMapsPalette) {
  auto map = Map(4, 4);
  XPixelMapDrawer drawer(*map);
  // The ends of the range, 10 and 245, are tested along with two indices between them.
  for (int i : {10, 77, 200, 245}) EXPECT_EQ(drawer.ColorIndex(Colour(i)), i);
}

TEST_F(DrawerTest, LinesOnAMapIncludeTheLastPointAndOnADeviceLeaveItOut) {
  auto map = Map(8, 4);
  XPixelMapDrawer drawer(*map);
  drawer.DrawLine(XPoint(0, 0), XPoint(3, 0), Colour(50), kDrawCopy);
  EXPECT_EQ(Set(*map), (std::set<std::pair<LONG, LONG>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(map->GetDib()->GetPixelXY(2, 0), 50);

  platform::Surface surface(8, 4);
  platform::DeviceContext dc(surface, POINT{0, 0}, RECT{0, 0, 8, 4});
  XPortDrawer port(&dc);
  port.DrawLine(XPoint(0, 0), XPoint(3, 0), XRGB::White, kDrawCopy);
  int set = 0;
  // The comparison adds 1 for each white pixel. The map gets the four pixels 0 to 3, the device
  // only 0 to 2.
  for (int x = 0; x < 8; ++x) set += GetPixel(&dc, x, 0) == RGB(255, 255, 255);
  EXPECT_EQ(set, 3);
  EXPECT_NE(GetPixel(&dc, 3, 0), RGB(255, 255, 255));
}

TEST_F(DrawerTest, ASinglePointLineAndSteepLinesDrawOnePixelPerStep) {
  auto map = Map(10, 10);
  XPixelMapDrawer drawer(*map);
  // A line whose ends coincide still draws its one point.
  drawer.DrawLine(XPoint(4, 4), XPoint(4, 4), Colour(20), kDrawCopy);
  EXPECT_EQ(Set(*map).size(), 1u);
  map->GetDib()->Fill(0);
  drawer.DrawLine(XPoint(1, 9), XPoint(3, 0), Colour(20), kDrawCopy);
  const auto points = Set(*map);
  // The longer axis runs from row 9 up to row 0, which makes ten pixels, one in each row. This
  // line is drawn upwards, so the step direction matters too.
  EXPECT_EQ(points.size(), 10u);
  std::set<LONG> rows;
  for (auto& p : points) rows.insert(p.second);
  EXPECT_EQ(rows.size(), 10u);
  EXPECT_TRUE(points.count({1, 9}) && points.count({3, 0}));
}

// The decision rule of the map's lines: along the longer axis one pixel per step; the shorter
// axis steps when the decision value (starting at 2 * shorter - longer) is 0 or more, so at a
// tie the line steps at once, and a line drawn backwards can take other pixels.
TEST_F(DrawerTest, LinesTakeTheirPixelsByTheDecisionRuleFromTheFirstPoint) {
  using Points = std::set<std::pair<LONG, LONG>>;
  struct Case {
    const char* name;
    XPoint from, to;
    Points pixels;
  };
  // For (0, 0) to (4, 2) the decision value starts at 2 * 2 - 4 = 0, so the first step already
  // moves down, to (1, 1). For (0, 0) to (5, 2) it starts at 4 - 5 = -1, so (1, 0) stays on the
  // first row. The backwards case uses the same two end points as the first one and takes (3, 1)
  // and (1, 0) instead of (3, 2) and (1, 1).
  const Case cases[] = {
      {"a tie steps at once", XPoint(0, 0), XPoint(4, 2), {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"backwards", XPoint(4, 2), XPoint(0, 0), {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {"steep with a tie", XPoint(0, 0), XPoint(2, 4), {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"no tie", XPoint(0, 0), XPoint(5, 2), {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"diagonal", XPoint(3, 0), XPoint(0, 3), {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
  };
  auto map = Map(8, 8);
  XPixelMapDrawer drawer(*map);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one map, so the previous line is wiped first.
    map->GetDib()->Fill(0);
    drawer.DrawLine(c.from, c.to, Colour(60), kDrawCopy);
    EXPECT_EQ(Set(*map), c.pixels);
  }
}

TEST_F(DrawerTest, AClippedLineStartsWhereItCrossesTheClipInIntegers) {
  auto map = Map(12, 8);
  XPixelMapDrawer drawer(*map);
  drawer.SetClipRect(XRect(2, 0, 10, 7));
  // Enters at x = 2, y = 0 + 4 * (2 - 0) / 8 = 1, and runs from there by the rule.
  drawer.DrawLine(XPoint(0, 0), XPoint(8, 4), Colour(60), kDrawCopy);
  // The slope of 4 over 8 makes the starting decision value 2 * 4 - 8 = 0, a tie, so the pixel
  // after the entry point (2, 1) is (3, 2).
  EXPECT_EQ(Set(*map), (std::set<std::pair<LONG, LONG>>{{2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}}));
}

TEST_F(DrawerTest, XorTwiceRestoresAndOtherModesChangeNothing) {
  auto map = Map(16, 12);
  for (LONG y = 0; y < 12; ++y)
    for (LONG x = 0; x < 16; ++x) map->GetDib()->SetPixelXY(x, y, BYTE(x * 7 + y * 3));
  // The clone is compared with the map after drawing, so it must have pixels of its own.
  auto before = map->Clone();
  XPixelMapDrawer drawer(*map);
  auto same = [&] {
    for (LONG y = 0; y < 12; ++y)
      for (LONG x = 0; x < 16; ++x)
        if (map->GetDib()->GetPixelXY(x, y) != before->GetDib()->GetPixelXY(x, y)) return false;
    return true;
  };
  // The first pass must change the map and the second must undo it exactly, including for the line
  // that runs off both sides. Where line and rectangle overlap, the two XORs cancel within one
  // pass.
  for (int pass = 0; pass < 2; ++pass) {
    drawer.DrawLine(XPoint(-3, 2), XPoint(20, 9), Colour(99), kDrawXor);
    drawer.FillRect(XRect(2, 2, 9, 7), Colour(99), kDrawXor);
    EXPECT_EQ(same(), pass == 1);
  }
  // Mode 2 is neither copy nor XOR here, and each of these shapes has to ignore it.
  drawer.DrawLine(XPoint(0, 0), XPoint(15, 11), Colour(99), 2);
  drawer.FillRect(XRect(0, 0, 16, 12), Colour(99), 2);
  drawer.FrameEllipse(XRect(0, 0, 16, 12), Colour(99), XSize(1, 1), 2);
  drawer.FillRoundRect(XRect(0, 0, 16, 12), 6, 6, Colour(99), 2);
  EXPECT_TRUE(same());
}

TEST_F(DrawerTest, AMapFrameReachesPastTheRectangleWhereADeviceFrameStaysInside) {
  auto map = Map(32, 32);
  XPixelMapDrawer drawer(*map);
  drawer.FrameRect(XRect(10, 10, 20, 20), Colour(30), XSize(1, 1), kDrawCopy);
  const auto points = Set(*map);
  for (auto p : {std::pair<LONG, LONG>{20, 19}, {10, 20}, {10, 10}, {19, 10}, {19, 19}, {10, 19}})
    EXPECT_TRUE(points.count(p)) << p.first << "," << p.second;
  EXPECT_FALSE(points.count({20, 20}));
  EXPECT_FALSE(points.count({15, 15}));
  // A one-pixel frame inside a 10 x 10 rectangle has 36 pixels. The other two are (20, 19) and
  // (10, 20), just past the right and bottom edges.
  EXPECT_EQ(points.size(), 38u);

  platform::Surface surface(32, 32);
  platform::DeviceContext dc(surface, POINT{0, 0}, RECT{0, 0, 32, 32});
  XPortDrawer port(&dc);
  // The device frame uses the same rectangle but ends at (19, 19), with nothing in column 20 or
  // row 20.
  port.FrameRect(XRect(10, 10, 20, 20), XRGB::White, XSize(1, 1), kDrawCopy);
  EXPECT_EQ(GetPixel(&dc, 19, 19), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(&dc, 10, 10), RGB(255, 255, 255));
  EXPECT_NE(GetPixel(&dc, 20, 19), RGB(255, 255, 255));
  EXPECT_NE(GetPixel(&dc, 10, 20), RGB(255, 255, 255));
}

TEST_F(DrawerTest, LinesAndFillsAreCutToTheMap) {
  auto map = Map(20, 10);
  XPixelMapDrawer drawer(*map);
  drawer.DrawLine(XPoint(-30, -30), XPoint(60, 60), Colour(41), kDrawCopy);
  drawer.DrawLine(XPoint(-1000, 5), XPoint(1000, 5), Colour(40), kDrawCopy);
  // This line lies entirely outside the map and must add nothing.
  drawer.DrawLine(XPoint(-5, -5), XPoint(-1, -9), Colour(40), kDrawCopy);
  for (LONG x = 0; x < 20; ++x) EXPECT_EQ(map->GetDib()->GetPixelXY(x, 5), 40);
  for (LONG i = 0; i < 10; ++i) EXPECT_EQ(map->GetDib()->GetPixelXY(i, i), i == 5 ? 40 : 41);
  EXPECT_EQ(Set(*map).size(), 29u);

  auto fill = Map(20, 10);
  XPixelMapDrawer filler(*fill);
  // The origin is added to the coordinates, so the rectangle covers -5 to 5 on the map and only 5
  // x 5 = 25 pixels remain.
  filler.SetOrigin(XPoint(-5, -5));
  filler.FillRect(XRect(0, 0, 10, 10), Colour(60), kDrawCopy);
  EXPECT_EQ(Set(*fill).size(), 25u);
  // These two shapes are far larger than the map and have no expectation of their own; they only
  // have to run through with their drawing cut to the map.
  filler.FillEllipse(XRect(-100, -100, 300, 300), Colour(61), kDrawCopy);
  filler.FrameRoundRect(XRect(-100, -100, 300, 300), 40, 40, Colour(61), XSize(3, 3), kDrawCopy);
}

TEST_F(DrawerTest, ClipBoxFollowsTheLineDefaultAndOriginMoves) {
  auto map = Map(40, 30);
  XPixelMapDrawer drawer(*map);
  EXPECT_EQ(drawer.GetClipBox(), XRect(0, 0, 40, 30));
  // Without a clip even a point far off the map counts as visible.
  EXPECT_TRUE(drawer.PtVisible(XPoint(500, 500)));
  drawer.SetOrigin(XPoint(3, 4));
  drawer.DrawLine(XPoint(0, 0), XPoint(1, 1), Colour(12), kDrawCopy);
  // Drawing a line with no clip set changes the reported box: it is now 39 x 29 and starts at the
  // origin (3, 4), so it ends at 3 + 39 = 42 and 4 + 29 = 33.
  EXPECT_EQ(drawer.GetClipBox(), XRect(3, 4, 42, 33));

  XPixelMapDrawer clipped(*map);
  clipped.SetClipRect(XRect(0, 0, 5, 5));
  // A clip that has been set stays where it is on the map when the origin moves, so its reported
  // coordinates go the other way: 0 - 2 = -2 and 5 - 2 = 3.
  clipped.SetOrigin(XPoint(2, 2));
  EXPECT_EQ(clipped.GetClipBox(), XRect(-2, -2, 3, 3));
  clipped.OffsetOrigin(XPoint(-2, -2));
  EXPECT_EQ(clipped.GetClipBox(), XRect(0, 0, 5, 5));
  // Removing the top two rows leaves a single rectangle. Intersecting that with a distant one
  // leaves an empty region, which is a clip that hides everything and not the same as having none.
  EXPECT_EQ(clipped.ExcludeClipRect(XRect(0, 0, 5, 2)), SIMPLEREGION);
  EXPECT_EQ(clipped.GetClipBox(), XRect(0, 2, 5, 5));
  EXPECT_EQ(clipped.IntersectClipRect(XRect(10, 10, 20, 20)), NULLREGION);
  EXPECT_FALSE(clipped.RectVisible(XRect(0, 0, 5, 5)));

  XPixelMapDrawer unclipped(*map);
  // There is no clip to intersect with, so the call reports ERROR and the box remains the whole
  // map.
  EXPECT_EQ(unclipped.IntersectClipRect(XRect(0, 0, 1, 1)), ERROR);
  EXPECT_EQ(unclipped.GetClipBox(), XRect(0, 0, 40, 30));
}

TEST_F(DrawerTest, EllipsesTouchEveryEdgeOfTheirRectangleAndStayInside) {
  // The rectangles cover even and odd sizes, a very flat one and a single pixel.
  for (auto r : {XRect(2, 3, 12, 13), XRect(2, 3, 11, 10), XRect(0, 0, 31, 8), XRect(5, 5, 6, 6)}) {
    for (bool fill : {false, true}) {
      auto map = Map(40, 20);
      XPixelMapDrawer drawer(*map);
      if (fill) drawer.FillEllipse(r, Colour(80), kDrawCopy);
      else drawer.FrameEllipse(r, Colour(80), XSize(1, 1), kDrawCopy);
      // The extremes start outside the 40 x 20 map, so the first point found replaces them.
      LONG l = 99, t = 99, rr = -1, b = -1;
      for (auto [x, y] : Set(*map)) {
        l = std::min(l, x), t = std::min(t, y), rr = std::max(rr, x), b = std::max(b, y);
        EXPECT_TRUE(r.Contains(XPoint(x, y))) << x << "," << y;
      }
      // A filled ellipse starts one column inside its outline on the left.
      if (r.Width() > 2) {
        // Point extremes are inclusive while the rectangle's right and bottom are exclusive, hence
        // the + 1. For (2, 3, 12, 13) the outline gives l = 2, and the fill gives l = 3, from
        // which 1 is taken off.
        EXPECT_EQ(XRect(l - (fill ? 1 : 0), t, rr + 1, b + 1), r) << fill;
      }
      if (fill && r.Width() > 4) {
        EXPECT_TRUE(Set(*map).count({r.left + r.Width() / 2, r.top + r.Height() / 2}));
      }
    }
  }
}

TEST_F(DrawerTest, RoundRectanglesLeaveTheirCornersAndFillTheMiddle) {
  auto map = Map(40, 30);
  XPixelMapDrawer drawer(*map);
  const XRect r(4, 4, 30, 24);
  drawer.FillRoundRect(r, 8, 8, Colour(90), kDrawCopy);
  auto points = Set(*map);
  // The corner pixels are (4, 4) and (29, 23), since right and bottom are exclusive. Rounding must
  // leave both empty.
  EXPECT_FALSE(points.count({4, 4}));
  EXPECT_FALSE(points.count({29, 23}));
  EXPECT_TRUE(points.count({15, 14}));
  // The fill is checked at column 5; column 4 is asked for only from the frame below.
  EXPECT_TRUE(points.count({5, 14}));
  for (auto [x, y] : points) EXPECT_TRUE(r.Contains(XPoint(x, y))) << x << "," << y;

  auto frame = Map(40, 30);
  XPixelMapDrawer framer(*frame);
  framer.FrameRoundRect(r, 8, 8, Colour(90), XSize(1, 1), kDrawCopy);
  points = Set(*frame);
  EXPECT_FALSE(points.count({4, 4}));
  EXPECT_FALSE(points.count({15, 14}));
  // The middle of each side has to lie on the rectangle's edge, while the centre of the frame
  // stays empty.
  EXPECT_TRUE(points.count({4, 14}));
  EXPECT_TRUE(points.count({15, 4}));
  EXPECT_TRUE(points.count({29, 14}));
  EXPECT_TRUE(points.count({15, 23}));
  for (auto [x, y] : points) EXPECT_TRUE(r.Contains(XPoint(x, y))) << x << "," << y;
}

TEST_F(DrawerTest, TextIsCopiedThroughItsMaskInTheStyleColourAndStaysInTheMap) {
  auto map = Map(60, 20);
  XPixelMapDrawer drawer(*map);
  XTextStyle style{DT_LEFT, Colour(150), XFont("Arial", 14, 0)};
  // The origin pushes the text 3 pixels to the left and its rectangle is larger than the map, so
  // the drawing has to be cut.
  drawer.SetOrigin(XPoint(-3, 0));
  drawer.DrawText("Hello", XRect(0, 0, 80, 30), style);
  const auto points = Set(*map);
  EXPECT_GT(points.size(), 20u);
  // Each touched pixel has exactly the style's index, so no blended edge colours may appear.
  for (auto [x, y] : points) EXPECT_EQ(map->GetDib()->GetPixelXY(x, y), 150);
  drawer.DrawText("", XRect(0, 0, 80, 30), style);
  EXPECT_EQ(Set(*map), points);
}

TEST_F(DrawerTest, BottomAlignedTextIsOneLine) {
  // GDI honours bottom and vertical centring only for single-line text, so the format gains
  // DT_SINGLELINE for them. DT_NOPREFIX and DT_EXPANDTABS are added in both full comparisons;
  // together they are 0x840.
  EXPECT_EQ(DrawerTextFormat(DT_BOTTOM), unsigned(DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS));
  EXPECT_EQ(DrawerTextFormat(DT_VCENTER) & DT_SINGLELINE, unsigned(DT_SINGLELINE));
  EXPECT_EQ(DrawerTextFormat(DT_WORDBREAK), unsigned(DT_WORDBREAK | 0x840));

  // The same text and narrow rectangle are used twice. Adding DT_BOTTOM brings in the single-line
  // flag, which overrides word breaking, so only the first map gets several lines.
  auto top = Map(60, 60), bottom = Map(60, 60);
  XPixelMapDrawer a(*top), b(*bottom);
  a.DrawText("one two three four", XRect(0, 0, 40, 60), XTextStyle{DT_WORDBREAK, Colour(20), XFont("Arial", 10, 0)});
  b.DrawText("one two three four", XRect(0, 0, 40, 60),
             XTextStyle{DT_WORDBREAK | DT_BOTTOM, Colour(20), XFont("Arial", 10, 0)});
  std::set<LONG> rowsA, rowsB;
  for (auto p : Set(*top)) rowsA.insert(p.second);
  for (auto p : Set(*bottom)) rowsB.insert(p.second);
  ASSERT_FALSE(rowsA.empty());
  ASSERT_FALSE(rowsB.empty());
  // The limit of 15 rows is more than one line of this 10-pixel font covers and less than the
  // wrapped lines do.
  EXPECT_GT(*rowsA.rbegin() - *rowsA.begin(), 15);  // wrapped over lines
  EXPECT_LT(*rowsB.rbegin() - *rowsB.begin(), 15);  // one line
}

TEST_F(DrawerTest, FontStyleBitsAreBoldItalicUnderline) {
  // Style 5 is 1 + 4, bold and underline without italic; style 2 below is italic alone. The height
  // is negative because GDI then takes it as character height, not cell height.
  const LOGFONT lf = XFont("Arial", 12, 5).MakeLogFont();
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  const XFont description("Arial", 12, 2);
  // The described font has no GDI handle until it is copied, and the copy gets the handle while
  // the original stays without one.
  const XFont made(description);  // a copy makes the GDI font
  EXPECT_EQ(description.GetSafeHandle(), nullptr);
  EXPECT_NE(made.GetSafeHandle(), nullptr);
  EXPECT_EQ(made.MakeLogFont().lfItalic, 1);
}

TEST_F(DrawerTest, PixelMapCopiesHonourTheOriginAndClip) {
  auto source = Map(4, 4);
  source->GetDib()->Fill(33);
  auto map = Map(20, 20);
  XPixelMapDrawer drawer(*map);
  drawer.SetOrigin(XPoint(2, 2));
  // The clip is set after the origin and is relative to it, so it covers map pixels (2, 2) to (4,
  // 4): nine of the sixteen in the source.
  drawer.SetClipRect(XRect(0, 0, 3, 3));
  drawer.DrawPixelMap(*source, XRect(0, 0, 4, 4), XRect(0, 0, 4, 4), nullptr, 0);
  EXPECT_EQ(Set(*map).size(), 9u);
  EXPECT_TRUE(Set(*map).count({2, 2}));
  const XRect clip(1, 1, 2, 2);
  // The count must stay at nine: a clip passed with the call cannot open up map pixels outside the
  // drawer's own clip.
  drawer.DrawPixelMap(*source, XRect(0, 0, 4, 4), XRect(5, 5, 9, 9), &clip, 0);
  EXPECT_EQ(Set(*map).size(), 9u);
}

// Empties the thread's message queue at the end of the scope, so that messages a test posted but
// did not remove cannot reach later tests.
struct QueueDrain {
  ~QueueDrain() {
    MSG m{};
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

TEST(InputPendingTest, ClassesFindTheirMessages) {
  QueueDrain drain;
  EXPECT_FALSE(IsInputPending(nullptr, kInputAny, PM_NOREMOVE));
  PostThreadMessage(WM_KEYDOWN, 'A', 0);
  // Class 0 matches no message, even with one waiting. PM_NOREMOVE leaves the key in the queue for
  // the following checks.
  EXPECT_FALSE(IsInputPending(nullptr, 0, PM_NOREMOVE));
  EXPECT_FALSE(IsInputPending(nullptr, kInputMouse, PM_NOREMOVE));
  EXPECT_FALSE(IsInputPending(nullptr, kInputLeftButton | kInputButtons, PM_NOREMOVE));
  // The classes are bits, and one matching bit is enough.
  EXPECT_TRUE(IsInputPending(nullptr, kInputMouse | kInputKeys, PM_NOREMOVE));
  // This call takes the key message out, which is why the next one finds nothing.
  EXPECT_TRUE(IsInputPending(nullptr, kInputKeys, PM_REMOVE));
  EXPECT_FALSE(IsInputPending(nullptr, kInputAny, PM_NOREMOVE));
  PostThreadMessage(WM_RBUTTONDOWN, 0, 0);
  // A right-button press belongs to the button and mouse classes but not to the left-button one.
  // It is still queued at the end and is left to QueueDrain.
  EXPECT_FALSE(IsInputPending(nullptr, kInputLeftButton, PM_NOREMOVE));
  EXPECT_TRUE(IsInputPending(nullptr, kInputButtons, PM_NOREMOVE));
  EXPECT_TRUE(IsInputPending(nullptr, kInputMouse, PM_NOREMOVE));
}

}  // namespace
