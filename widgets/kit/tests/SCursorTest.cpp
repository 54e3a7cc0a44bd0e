// The fast sprite, the program-drawn pointer and its hot-rectangle tracker: hot-spot codes,
// images changed around the hot spot, direct drawing with its saved background and its copies
// straight to the window, and the pointer swapped with the system's at the hot rectangle.
#include "WidgetFixture.h"
#include "platform/gdi/Screen.h"
#include "widgets/kit/SCursor.h"
#include "widgets/kit/SCursorTracker.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace widgettest;

constexpr LONG kSmall = 730001;  // 16 by 10, colour 70
constexpr LONG kLarge = 730002;  // 30 by 20, colour 71
constexpr LONG kBack = 730003;   // 640 by 480, colour 33, under everything
// Differs from the pointer images' colours 70 and 71, so one buffer pixel tells whether the
// background or the pointer was drawn last.
constexpr BYTE kBackColour = 33;

class CursorTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    AddSolid(kSmall, 16, 10, 70);
    AddSolid(kLarge, 30, 20, 71);
    AddSolid(kBack, 640, 480, kBackColour);
    back = new XSpriteAnimation(layer);
    // Far below the pointer, so that the pointer is drawn over it. The tick at the end of the
    // set-up draws this background into the buffer before a test reads or saves any of it.
    back->SetZ(-1000);
    back->ChangeSprite(kBack);
    cursor = new SCursor(layer, 1);
    pane->TickLayers();
  }
  // Reads the layer's own buffer, which direct drawing changes before the window does; ScreenAt
  // reads what reached the window.
  BYTE Buffer(LONG x, LONG y) {
    XPixelMapBits bits(layer->GetBuffer(), 1);
    return bits.Row(y)[x];
  }
  static BYTE ScreenAt(int x, int y) { return platform::TheScreen().Pixels().Row(y)[x]; }
  XSpriteAnimation* back = nullptr;  // the layer's
  SCursor* cursor = nullptr;         // the layer's
};

TEST_F(CursorTest, HotSpotCodesPutTheHotSpotAtCornersEdgesAndTheCentre) {
  const XSize size(16, 11);
  // Codes run down the left edge, then the middle, then the right edge. Halves truncate, so the
  // centre of 16 by 11 is (8, 5), while the right and bottom edges are the full size, one past the
  // last pixel. Entry 0 only fills the place of a code that does not exist.
  const XPoint expected[10] = {{-1, -1}, {0, 0}, {0, 5}, {0, 11}, {8, 0}, {8, 5}, {8, 11}, {16, 0}, {16, 5}, {16, 11}};
  for (int code = 1; code <= 9; ++code) {
    XPoint hot(-1, -1);
    EXPECT_TRUE(SCursor::HotSpotFor(code, size, hot));
    EXPECT_EQ(hot, expected[code]) << "code " << code;
  }
  // A code outside 1 to 9 returns false and must leave the caller's point untouched.
  for (int code : {0, 10, -1}) {
    XPoint hot(3, 4);
    EXPECT_FALSE(SCursor::HotSpotFor(code, size, hot));
    EXPECT_EQ(hot, XPoint(3, 4)) << "code " << code;
  }
}

// The hot spot stays at the same layer point while the image around it changes. The centre of 30
// by 20 is (15, 10), so with the pointer at (200, 150) the large image starts at (185, 140). Code
// 0 changes the image without choosing a new hot spot.
TEST_F(CursorTest, AnImageChangeKeepsTheHotSpotWhereItWas) {
  EXPECT_EQ(cursor->GetPosition(), XPoint(-10000, -10000));
  EXPECT_EQ(cursor->SetImage(kSmall, 5), 1);
  cursor->MoveTo(200, 150);
  EXPECT_EQ(cursor->GetHotSpot(), XPoint(8, 5));
  EXPECT_EQ(cursor->GetBounds(), XRect(192, 145, 208, 155)) << "the centre under the pointer";
  EXPECT_EQ(cursor->SetImage(kLarge, 0), 1);
  EXPECT_EQ(cursor->GetHotSpotPoint(), XPoint(200, 150));
  EXPECT_EQ(cursor->SetImage(kLarge, 5), 1);
  EXPECT_EQ(cursor->GetBounds(), XRect(185, 140, 215, 160));
  EXPECT_EQ(cursor->SetImage(kLarge, 5), 0) << "nothing changed";
  EXPECT_FALSE(cursor->HitTest(200, 150)) << "a pointer takes no presses";
}

// While direct drawing is on, the pointer saves what lies under it, puts that back when it moves
// and copies the changed places to the window itself. The copy must cover both the old and the new
// place, or a trace of the old one stays on the screen.
TEST_F(CursorTest, DirectDrawingRestoresTheBackgroundAndCopiesOneOrTwoRectangles) {
  cursor->SetImage(kSmall, 1);
  cursor->MoveTo(100, 100);
  cursor->BeginDirectDrawing();
  EXPECT_EQ(Buffer(100, 100), 70) << "drawn into the layer's buffer";
  EXPECT_EQ(cursor->GetSavedRect(), XRect(100, 100, 116, 110));
  cursor->DisableAutoRedraw();
  cursor->MoveTo(105, 104);
  EXPECT_EQ(cursor->GetPosition(), XPoint(105, 104));
  EXPECT_EQ(Buffer(100, 100), 70) << "without auto-redraw only the position changed";
  // Clears the screen so that a pixel other than 0 can only have come from the direct copy.
  platform::TheScreen().Pixels().Fill(0);
  cursor->RedrawDirect();
  ASSERT_EQ(cursor->GetLastCopyCount(), 1) << "places that overlap go in one copy";
  // The union of the old place (100, 100)-(116, 110) and the new one (105, 104)-(121, 114).
  EXPECT_EQ(cursor->GetLastCopy(0), XRect(100, 100, 121, 114));
  EXPECT_EQ(Buffer(100, 100), kBackColour) << "the old place shows its background again";
  EXPECT_EQ(Buffer(105, 104), 70);
  EXPECT_NE(ScreenAt(100, 100), 0) << "the window got the copy outside painting";
  EXPECT_NE(ScreenAt(105, 104), ScreenAt(100, 100));
  EXPECT_EQ(ScreenAt(122, 100), 0) << "nothing outside the copy";
  cursor->EnableAutoRedraw();
  cursor->MoveTo(300, 200);
  ASSERT_EQ(cursor->GetLastCopyCount(), 2) << "a jump farther than the size copies both places";
  EXPECT_EQ(cursor->GetLastCopy(0), XRect(105, 104, 121, 114));
  EXPECT_EQ(cursor->GetLastCopy(1), XRect(300, 200, 316, 210));
  EXPECT_EQ(Buffer(105, 104), kBackColour);
  EXPECT_EQ(Buffer(300, 200), 70);
  cursor->EndDirectDrawing();
  EXPECT_EQ(Shown(300, 200), 70);
}

// The large image covers (50, 60)-(80, 80), the small one only (50, 60)-(66, 70), so (60, 75)
// tells them apart. If the layer's redraw let pointer pixels into the saved background, the last
// move would put them back; hence the check of each pixel of the old place.
TEST_F(CursorTest, ADirectImageChangeShowsAtTheNextRedrawAndTheLayerNeverSavesTheSprite) {
  cursor->SetImage(kSmall, 1);
  cursor->MoveTo(50, 60);
  cursor->BeginDirectDrawing();
  cursor->SetImage(kLarge, 0);
  EXPECT_EQ(Buffer(60, 75), kBackColour) << "the new image waits for a move or a redraw";
  // Damage of the layer's own over part of the pointer draws it there again, saving only
  // what lies under that part.
  layer->AddDamage(XRect(40, 55, 58, 65));
  pane->TickLayers();
  cursor->RedrawDirect();
  EXPECT_EQ(Buffer(60, 75), 71);
  cursor->MoveTo(400, 400);
  for (LONG y = 60; y < 80; ++y)
    for (LONG x = 50; x < 80; ++x) ASSERT_EQ(Buffer(x, y), kBackColour) << x << "," << y;
}

class TestCursorTracker : public SCursorTracker {
 public:
  // The base constructor runs before cursor_ is set, so the cursor can be reached through
  // GetCursor only once construction is complete.
  TestCursorTracker(const XRect& rect, SKindaPane* pane, int mode, SCursor* cursor)
      : SCursorTracker(rect, pane, mode), cursor_(cursor) {}
  SCursor* GetCursor() override { return cursor_; }

 private:
  SCursor* cursor_;
};

TEST_F(CursorTest, ThePointerFollowsInsideTheHotRectangleAndTheSystemPointerStandsInOutside) {
  const XRect hot(100, 100, 300, 250);
  pane->AddHotRect(hot);
  cursor->SetImage(kSmall, 5);
  new TestCursorTracker(hot, pane, SCursorTracker::kWholeImageLimits, cursor);
  MoveTo(150, 120);
  EXPECT_FALSE(backend->CursorVisible()) << "the program's pointer hides the system's";
  EXPECT_EQ(cursor->GetHotSpotPoint(), XPoint(150, 120));
  // Inside the hot rectangle, but a 16 by 10 image centred here would stick out. The hot spot is
  // held back to 300 - 8 = 292 and 250 - 5 = 245.
  MoveTo(299, 249);
  EXPECT_EQ(cursor->GetHotSpotPoint(), XPoint(292, 245)) << "the whole image stays inside";
  EXPECT_EQ(Shown(292, 245), 70);
  // Leaving takes the image away but remembers its id, which the next entry needs to show it
  // again.
  MoveTo(400, 400);
  EXPECT_TRUE(backend->CursorVisible());
  EXPECT_EQ(cursor->GetSpriteId(), 0);
  EXPECT_EQ(cursor->GetSavedImage(), kSmall);
  new TestCursorTracker(hot, pane, SCursorTracker::kHotRectLimits, cursor);
  MoveTo(120, 130);
  EXPECT_EQ(cursor->GetSpriteId(), kSmall) << "re-entering shows the image shown before";
  EXPECT_EQ(cursor->GetHotSpotPoint(), XPoint(120, 130));
  EXPECT_FALSE(backend->CursorVisible());
}

// With a 16 by 16 image and its hot spot at the centre, whole-image limits shrink the rectangle by
// 8 on each side. The other mode uses the rectangle as it is, and an unknown mode such as 7 falls
// back to the default limits.
TEST_F(CursorTest, LimitsKeepTheWholeImageInsideInModeTwo) {
  AddSolid(730004, 16, 16, 72);
  cursor->SetImage(730004, 5);
  TestCursorTracker whole(XRect(0, 0, 100, 100), pane, SCursorTracker::kWholeImageLimits, cursor);
  whole.Begin(At(0, 0));
  EXPECT_EQ(whole.GetLimits(), XRect(8, 8, 92, 92));
  TestCursorTracker rect(XRect(0, 0, 100, 100), pane, SCursorTracker::kHotRectLimits, cursor);
  rect.Begin(At(0, 0));
  EXPECT_EQ(rect.GetLimits(), XRect(0, 0, 100, 100));
  TestCursorTracker none(XRect(0, 0, 100, 100), pane, 7, cursor);
  none.Begin(At(0, 0));
  EXPECT_EQ(none.GetLimits(), SCursorTracker::kDefaultLimits);
}

}  // namespace
