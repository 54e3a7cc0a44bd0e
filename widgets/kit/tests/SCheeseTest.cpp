// The pointer zones: the borders of the 3 by 3 zones, the zone and the fractions across it of
// a point, the speeds interpolated across a zone, the pause, the idle and active pictures, and
// the pointer pictures held in the cache while the controller lives.
#include "WidgetFixture.h"
#include "widgets/kit/SCheese.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace widgettest;

// A picture's id is one of these bases plus its zone number, so a sprite id read back tells both
// the zone and whether the idle or the active picture shows. Zones count down each column first:
// zone = column * 3 + row, row 0 at the top, so right column, middle row is 2 * 3 + 1 = 7.
constexpr LONG kIdle = 720000;    // + zone: 8 by 8
constexpr LONG kActive = 720100;  // + zone: 12 by 12
// 300 wide and 200 high. Its corner is away from (0, 0) on purpose: the borders and points in
// these tests are relative to that corner, so an offset added by mistake would show.
constexpr XRect kTrack(100, 50, 400, 250);

class NotingCheese : public SCheese {
 public:
  // Keeps each reported move as one line of text, so a test can compare the whole history, order
  // included, in a single check.
  void Move(int horizontal, int vertical, LONG speedX, LONG speedY) override {
    moves.push_back(std::to_string(horizontal) + " " + std::to_string(vertical) + " " + std::to_string(speedX) + " " +
                    std::to_string(speedY));
  }
  std::vector<std::string> moves;
};

class SCheeseTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    for (int k = 0; k < 9; ++k) {
      AddSolid(kIdle + k, 8, 8, BYTE(60 + k));
      AddSolid(kActive + k, 12, 12, BYTE(80 + k));
    }
    cheese = std::make_unique<NotingCheese>();
    cheese->SetPane(pane, layer);
    cheese->SetZoneFractions(0.25f, 0.5f, 0.25f, false);
    cheese->SetTrackRect(kTrack, true);
    for (int k = 0; k < 9; ++k) {
      SCheeseZone& zone = cheese->Zone(k);
      zone.idleImage = kIdle + k;
      zone.activeImage = kActive + k;
      zone.anchor = 5;
    }
  }
  // Drops the controller ahead of the layers, the usual order. A test that has already reset it is
  // unaffected, since resetting an empty pointer does nothing.
  void BeforeLayersGo() override { cheese.reset(); }
  std::unique_ptr<NotingCheese> cheese;
};

// The first fraction ends at 0.25 * 300 = 75 and the second at 0.75 * 300 = 225; down the height
// of 200 the same fractions give 50 and 150.
TEST_F(SCheeseTest, TheBordersSplitTheRectangleByTheFractions) {
  EXPECT_EQ(cheese->GetLeftBorder(), 75);
  EXPECT_EQ(cheese->GetRightBorder(), 225);
  EXPECT_EQ(cheese->GetBottomBorder(), 150);
  EXPECT_EQ(cheese->GetTopBorder(), 50);
}

TEST_F(SCheeseTest, APointFindsItsZoneAndItsPlaceAcrossIt) {
  struct Case {
    XPoint point;
    int zone;
    LONG fx, fy;
  };
  // Fractions are 16.16 values, 65536 being the far border of the zone, and they truncate. For
  // (76, 51) the middle zone starts at (75, 50) and is 150 by 100, so fx = 65536 / 150 = 436 and
  // fy = 65536 / 100 = 655. A point exactly on a border belongs to the zone before it.
  const Case cases[] = {
      {{300, 100}, 7, 65536, 32768},  // right column, middle row, at the right edge
      {{150, 100}, 4, 32768, 32768},  // the middle zone's centre
      {{75, 50}, 0, 65536, 65536},    // on both borders: the zone before them
      {{76, 51}, 4, 436, 655},       // just past them
      {{0, 200}, 2, 0, 65536},        // left column, bottom row
      {{225, 150}, 4, 65536, 65536},
  };
  for (const Case& c : cases) {
    const SCheese::ZoneHit hit = cheese->FindZone(c.point);
    EXPECT_EQ(hit.zone, c.zone) << c.point.x << "," << c.point.y;
    EXPECT_EQ(hit.fx, c.fx) << c.point.x << "," << c.point.y;
    EXPECT_EQ(hit.fy, c.fy) << c.point.x << "," << c.point.y;
  }
}

TEST_F(SCheeseTest, AZoneOfNoSizeGivesTheFractionZero) {
  // These fractions leave the left column no width and give the top row the full height of 200.
  // Finding fx would then divide by zero, so it must come out as 0, while fy still works: 100 /
  // 200 is 32768.
  cheese->SetZoneFractions(0.0f, 0.0f, 0.0f, true);
  EXPECT_EQ(cheese->GetLeftBorder(), 0);
  EXPECT_EQ(cheese->GetTopBorder(), 200);
  const SCheese::ZoneHit left = cheese->FindZone(XPoint(0, 0));
  EXPECT_EQ(left.zone, 0);
  EXPECT_EQ(left.fx, 0);
  const SCheese::ZoneHit inside = cheese->FindZone(XPoint(0, 100));
  EXPECT_EQ(inside.zone, 0);
  EXPECT_EQ(inside.fx, 0) << "the left column has no width";
  EXPECT_EQ(inside.fy, 32768);
  cheese->SetTrackRect(XRect(0, 0, 0, 0), true);
  const SCheese::ZoneHit none = cheese->FindZone(XPoint(0, 0));
  EXPECT_EQ(none.fx, 0);
  EXPECT_EQ(none.fy, 0);
}

// The codes carry the sign and the speeds are magnitudes: horizontally 3 is positive and 2 zero or
// negative, vertically 0 is positive and 1 negative. At (225, 51) fy is 655, so the speed is
// 196608 - 262144 * 655 / 65536 = 193988. At (76, 150) fx is 436, giving -131072 + 1744 = -129328.
TEST_F(SCheeseTest, SpeedsAreInterpolatedAcrossTheZoneAndReportedAsDirectionsAndMagnitudes) {
  SCheeseZone& middle = cheese->Zone(4);
  middle.speedXLeft = -0x20000;
  middle.speedXRight = 0x20000;
  middle.speedYBottom = -0x10000;
  middle.speedYTop = 0x30000;
  cheese->SetEnabled(1);
  cheese->StartTracking();
  cheese->OnCursorMove(150, 100);  // the centre: x 0, y halfway
  cheese->OnCursorMove(225, 51);   // right edge, just below the top border
  cheese->OnCursorMove(76, 150);   // left, at the bottom border
  EXPECT_EQ(cheese->moves, (std::vector<std::string>{"2 0 0 65536", "3 0 131072 193988", "2 1 129328 65536"}));
}

TEST_F(SCheeseTest, APauseOnlyRecordsAndADisabledControllerShowsTheIdlePicturesWithoutMoving) {
  cheese->StartTracking();
  cheese->OnCursorMove(150, 100);
  EXPECT_TRUE(cheese->moves.empty()) << "disabled";
  ASSERT_NE(cheese->GetCursor(), nullptr);
  EXPECT_EQ(cheese->GetCursor()->GetSpriteId(), kIdle + 4);
  EXPECT_EQ(cheese->GetCursor()->GetHotSpot(), XPoint(4, 4));
  cheese->SetEnabled(1);
  cheese->SetPaused(1);
  // Right column, top row, which is zone 6; the picture appears only once the pause is cleared.
  cheese->OnCursorMove(290, 20);
  EXPECT_TRUE(cheese->moves.empty());
  EXPECT_EQ(cheese->GetPointer(), XPoint(290, 20));
  EXPECT_EQ(cheese->GetCursor()->GetSpriteId(), kIdle + 4) << "nothing changes while paused";
  cheese->SetPaused(0);
  EXPECT_EQ(cheese->moves.size(), 1u) << "clearing the pause applies the last position";
  EXPECT_EQ(cheese->GetCursor()->GetSpriteId(), kActive + 6);
  EXPECT_EQ(cheese->GetCursor()->GetHotSpot(), XPoint(6, 6));
  cheese->StopTracking();
  cheese->OnCursorMove(150, 100);
  EXPECT_EQ(cheese->moves.size(), 1u) << "without a tracker nothing is updated";
}

// Nine idle, nine active and two extra images make 20, with repeated ids counted again. Picture
// kActive + 3 is listed twice, so its count drops by two, and the destructor must give back
// exactly as many.
TEST_F(SCheeseTest, ThePointerPicturesStayInUseWhileTheControllerLives) {
  XSprite held(kActive + 3);
  const SHORT before = held->GetUseCount();
  cheese->ExtraImages() = {kIdle, kActive + 3};
  cheese->BuildZoneSprites();
  EXPECT_EQ(cheese->GetImageCount(), 20u);
  EXPECT_EQ(held->GetUseCount(), before - 2) << "the active picture and the extra image: never purged";
  cheese->BuildZoneSprites();
  EXPECT_EQ(held->GetUseCount(), before - 2) << "built again, not marked twice";
  cheese.reset();
  EXPECT_EQ(held->GetUseCount(), before);
}

// Before tracking starts the step is ignored and the cursor keeps id 0. Afterwards the extra
// images are taken in order, and the step after the last returns to the first.
TEST_F(SCheeseTest, TheCursorsFramesCycleOnlyWhileTracking) {
  cheese->ExtraImages() = {kIdle + 1, kIdle + 2};
  cheese->NextCursorFrame(1);
  EXPECT_EQ(cheese->GetCursor()->GetSpriteId(), 0);
  cheese->StartTracking();
  cheese->NextCursorFrame(1);
  EXPECT_EQ(cheese->GetCursor()->GetSpriteId(), kIdle + 1);
  cheese->NextCursorFrame(1);
  EXPECT_EQ(cheese->GetCursor()->GetSpriteId(), kIdle + 2);
  cheese->NextCursorFrame(1);
  EXPECT_EQ(cheese->GetCursor()->GetSpriteId(), kIdle + 1);
}

// The reverse of the usual order: the cursor goes with its layer, so the controller must forget
// it, and both a later move and its own destructor must manage without one.
TEST_F(SCheeseTest, TheLayerGoingFirstLeavesTheControllerWithoutACursor) {
  cheese->StartTracking();
  top.reset();
  EXPECT_EQ(cheese->GetCursor(), nullptr);
  cheese->OnCursorMove(10, 10);
  cheese.reset();
}

}  // namespace
