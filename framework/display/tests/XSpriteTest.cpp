/*
 * These tests drive the sprite cache through handles that share one picture object per id, and
 * through the drawing and hit testing of that object. Most of them add small pictures to the
 * fixture, take handles on them and then look at the shared object. Pixels are decoded on first
 * use, can be purged while a handle is held and come back on the next use. Positions are checked
 * against a hot spot that scales with the picture.
 */
#include "framework/display/XSprite.h"

#include "framework/display/tests/SpriteFixture.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

namespace {

const XFixed kOne = XFixed::FromInt(1);
const XFixed kTwo = XFixed::FromInt(2);

using SpriteCacheTest = SpriteFixture;

// Index of pixel (x, y) in the patterned pictures; never 0.
BYTE Pattern(LONG x, LONG y) { return BYTE(20 + x + 16 * y); }

TEST_F(SpriteCacheTest, HandlesShareOneObjectAndSetItsPurgePriority) {
  AddSolid(5, 10, 4, 9);
  {
    XSprite a(5);
    XSprite b(5);
    // The handles must point at one object, not at equal copies, because the count and priority
    // below belong to that object.
    ASSERT_EQ(a.GetRef(), b.GetRef());
    XSpriteRef* ref = a.GetRef();
    EXPECT_EQ(ref->GetHandleCount(), 2);
    EXPECT_EQ(ref->GetPriority(), XSpriteRef::kHeldPriority);
    EXPECT_EQ(ref->GetSize(), XSize(10, 4));
    EXPECT_FALSE(ref->HasPixels()) << "decoding waits for the first use";
    EXPECT_FALSE(ref->IsListed()) << "undecoded pictures are never purged";
    a.Preload();
    EXPECT_TRUE(ref->HasPixels());
    EXPECT_TRUE(ref->IsListed());
    { XSprite c(b); EXPECT_EQ(ref->GetHandleCount(), 3); }
    XSprite other(0);
    other.Assign(a);
    EXPECT_EQ(other.GetRef(), ref);
  }
  // The last handle gone: decoded, so it stays cached at the idle priority.
  XSpriteRef* kept = FindSpriteRef(5);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetHandleCount(), 0);
  EXPECT_EQ(kept->GetPriority(), XSpriteRef::kIdlePriority);
  // Taking it again raises the priority again.
  XSprite again(5);
  // Getting the same pointer back shows that the cached object was reused and not built anew.
  EXPECT_EQ(again.GetRef(), kept);
  EXPECT_EQ(kept->GetPriority(), XSpriteRef::kHeldPriority);
}

// Unlike the idle picture above, this one was never decoded, so there are no pixels worth keeping
// and its entry goes at once.
TEST_F(SpriteCacheTest, ASpriteNeverDrawnLeavesTheMapWithItsLastHandle) {
  AddSolid(5, 10, 4, 9);
  { XSprite a(5); EXPECT_TRUE(SpriteExists(5)); }
  EXPECT_FALSE(SpriteExists(5));
  // Assign releases the old picture in the same way.
  XSprite s(5);
  XSprite empty(0);
  // This drops the only handle on picture 5, so its entry must vanish although s itself lives on.
  s.Assign(empty);
  EXPECT_FALSE(SpriteExists(5));
  EXPECT_EQ(s.GetId(), 0);
}

TEST_F(SpriteCacheTest, AnIdWithoutAPictureThrowsAndLeavesNothingBehind) {
  EXPECT_THROW(XSprite(77), CResourceException);
  EXPECT_FALSE(SpriteExists(77));
  // The constructor lets the exception out, while a preload must survive a missing picture;
  // neither may leave an entry in the map.
  PreloadSprite(77);  // swallowed
  EXPECT_FALSE(SpriteExists(77));
}

TEST_F(SpriteCacheTest, ScaledBoundsPlaceTheHotSpot) {
  AddSolid(5, 10, 4, 9, 3, 2);
  XSprite s(5);
  EXPECT_EQ(s->GetHotSpot(), XPoint(3, 2));
  EXPECT_EQ(s->GetScaledBounds(100, 50, kOne, kOne), XRect(103, 52, 113, 56));
  const XFixed oneAndHalf = XFixed::FromRatio(3, 2);
  EXPECT_EQ(s->GetScaledSize(kTwo, oneAndHalf), XSize(20, 6));
  // The hot spot (3, 2) scales to (6, 3), so the corner is (106, 53); adding the scaled size 20 x
  // 6 gives (126, 59).
  EXPECT_EQ(s->GetScaledBounds(100, 50, kTwo, oneAndHalf), XRect(106, 53, 126, 59));
  // Sizes truncate: 10 * 0.75 = 7.5 gives 7.
  EXPECT_EQ(s->GetScaledSize(XFixed::FromRatio(3, 4), kOne), XSize(7, 4));
  XSprite empty(0);
  EXPECT_TRUE(empty->GetScaledBounds(100, 50, kTwo, kTwo).IsEmpty());
  // At scale 1 the empty sprite still reports its position, as a rectangle of no width or height.
  EXPECT_EQ(empty->GetScaledBounds(100, 50, kOne, kOne), XRect(100, 50, 100, 50));
}

TEST_F(SpriteCacheTest, ScaledHitTestsAreHalfOpenAndSkipIndexZero) {
  AddSolid(5, 10, 4, 9);
  // Column 9 holds the transparent index.
  AddPicture(6, 10, 4, [](LONG x, LONG) { return BYTE(x == 9 ? 0 : 9); });
  XSprite solid(5), edged(6), empty(0);
  struct Case {
    XSprite* sprite;
    LONG x, y;
    XFixed sx, sy;
    bool hit;
  } cases[] = {
      {&solid, 19, 0, kTwo, kTwo, true},    // pixel 9
      {&solid, 20, 0, kTwo, kTwo, false},   // outside the 20 shown pixels
      {&solid, 0, 7, kTwo, kTwo, true},
      {&solid, 0, 8, kTwo, kTwo, false},
      {&solid, -1, 0, kTwo, kTwo, false},
      {&solid, 9, 3, kOne, kOne, true},
      {&solid, 10, 3, kOne, kOne, false},
      {&edged, 19, 0, kTwo, kTwo, false},   // pixel 9 is index 0
      {&edged, 17, 0, kTwo, kTwo, true},    // pixel 8
      {&edged, 9, 0, kOne, kOne, false},
      {&empty, 0, 0, kOne, kOne, false},
      {&empty, 0, 0, kTwo, kTwo, false},
  };
  // A point is divided by the scale to find its pixel: at scale 2, x = 19 gives 9.5 and so column
  // 9, while x = 20 gives column 10, one past the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "id " << c.sprite->GetId() << " at " << c.x << ","
                                      << c.y << " scale " << c.sx.ToDouble());
    EXPECT_EQ((*c.sprite)->HitTestScaled(c.x, c.y, c.sx, c.sy), c.hit);
  }
  EXPECT_TRUE(solid->HitTest(19, 7, kTwo));
  // The two hit tests on the empty sprite must not have made it decode anything.
  EXPECT_FALSE(empty->HasPixels());
}

TEST_F(SpriteCacheTest, HitTestsAreRelativeToThePositionNotTheHotSpot) {
  AddSolid(5, 4, 4, 9, 2, 3);
  XSprite s(5);
  // With hot spot (2, 3) the 4 x 4 picture covers (2, 3) to (6, 7), the far edges excluded, so (5,
  // 6) is its last pixel.
  EXPECT_FALSE(s->HitTestScaled(1, 3, kOne, kOne));
  EXPECT_TRUE(s->HitTestScaled(2, 3, kOne, kOne));
  EXPECT_TRUE(s->HitTestScaled(5, 6, kOne, kOne));
  EXPECT_FALSE(s->HitTestScaled(6, 6, kOne, kOne));
  // At scale 2 the hot spot doubles too: the picture covers (4, 6) to (12, 14).
  EXPECT_FALSE(s->HitTestScaled(3, 6, kTwo, kTwo));
  EXPECT_TRUE(s->HitTestScaled(4, 6, kTwo, kTwo));
  EXPECT_TRUE(s->HitTestScaled(11, 13, kTwo, kTwo));
}

TEST_F(SpriteCacheTest, DrawsAtThePositionPlusHotSpotClippedAndTransparent) {
  AddPicture(5, 4, 3, [](LONG x, LONG y) { return x == 1 ? BYTE(0) : Pattern(x, y); }, 1, 1);
  XSprite s(5);
  XPixelMap target(XSize(12, 8));
  target.GetDib()->Fill(3);
  const XRect all(0, 0, 12, 8);
  // The argument 1 after the clip rectangle asks for index 0 to be skipped; the later calls pass 0
  // and copy it.
  s->DrawInto(4, 2, target, all, 1, kOne, kOne);
  CDibG* dib = target.GetDib();
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 12; ++x) {
      // Position (4, 2) plus hot spot (1, 1) puts the picture's corner at (5, 3), hence these
      // offsets.
      const LONG sx = x - 5, sy = y - 3;
      const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3 && sx != 1;
      ASSERT_EQ(dib->GetPixelXY(x, y), inside ? Pattern(sx, sy) : 3) << x << "," << y;
    }
  // An opaque copy limited to a clip rectangle.
  target.GetDib()->Fill(3);
  // The clip's right edge 7 is excluded, so of the picture's columns at x = 5 to 8 only the first
  // two are drawn.
  s->DrawInto(4, 2, target, XRect(0, 0, 7, 8), 0, kOne, kOne);
  EXPECT_EQ(dib->GetPixelXY(6, 3), 0);  // column 1 copied as it is
  EXPECT_EQ(dib->GetPixelXY(7, 3), 3);  // outside the clip
  // The empty sprite draws nothing.
  XSprite empty(0);
  target.GetDib()->Fill(3);
  empty->DrawInto(0, 0, target, all, 0, kOne, kOne);
  EXPECT_EQ(dib->GetPixelXY(0, 0), 3);
}

TEST_F(SpriteCacheTest, PurgedSpritesDecodeAgainOnTheNextDraw) {
  AddPicture(5, 4, 3, Pattern);
  XSprite s(5);
  XSpriteRef* ref = s.GetRef();
  XPixelMap target(XSize(4, 3));
  const XRect all(0, 0, 4, 3);
  s->DrawInto(0, 0, target, all, 0, kOne, kOne);
  ASSERT_TRUE(ref->HasPixels());
  EXPECT_EQ(target.GetDib()->GetPixelXY(3, 2), Pattern(3, 2));
  // The count is taken after the first draw, so that only a second decoding can raise it.
  const int readsBefore = fetcher->reads;

  PurgeAll();
  EXPECT_FALSE(ref->HasPixels());
  // The image goes together with the pixels, so the next draw has to read the resource again; the
  // size below must still be known without it.
  EXPECT_FALSE(ref->HasImage());
  EXPECT_TRUE(ref->IsUnloaded());
  EXPECT_FALSE(ref->IsListed());
  EXPECT_EQ(FindSpriteRef(5), ref) << "a held picture keeps its shared object";
  EXPECT_EQ(ref->GetSize(), XSize(4, 3));

  // The pattern's values start at 20, so a pixel left at 1 would show that the second draw did
  // nothing.
  target.GetDib()->Fill(1);
  s->DrawInto(0, 0, target, all, 0, kOne, kOne);
  EXPECT_TRUE(ref->HasPixels());
  EXPECT_GT(fetcher->reads, readsBefore) << "decoded again from the resource";
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 4; ++x) EXPECT_EQ(target.GetDib()->GetPixelXY(x, y), Pattern(x, y));
}

TEST_F(SpriteCacheTest, AnIdlePictureGoesFirstAndIsDeletedByItsPurge) {
  AddSolid(5, 4, 3, 9);
  AddSolid(6, 4, 3, 9);
  XSprite held(5);
  held.Preload();
  { XSprite idle(6); idle.Preload(); }
  ASSERT_TRUE(SpriteExists(6));
  // The result is above 0 when something was freed. The larger priority number goes first, so the
  // idle picture is taken before the held one.
  EXPECT_GT(PurgeOne(), 0);
  EXPECT_FALSE(SpriteExists(6)) << "priority 5 before priority 2";
  EXPECT_TRUE(held->HasPixels());
  // A locked picture is not purged.
  held->Lock();
  // The held picture is the only one left, and its lock leaves nothing to purge, so the result is
  // 0.
  EXPECT_EQ(PurgeOne(), 0);
  held->Unlock();
  EXPECT_GT(PurgeOne(), 0);
  EXPECT_FALSE(held->HasPixels());
}

TEST_F(SpriteCacheTest, DropIdleSpritesKeepsEveryHeldPicture) {
  AddSolid(5, 4, 3, 9);
  AddSolid(6, 4, 3, 9);
  AddSolid(7, 4, 3, 9);
  XSprite held(5);
  held.Preload();
  PreloadSprite(6);  // decoded, no handle
  EXPECT_TRUE(SpriteExists(6));
  // This one has a handle but no pixels: it must stay because the handle decides, not the
  // decoding.
  XSprite undecoded(7);
  DropIdleSprites();
  EXPECT_TRUE(SpriteExists(5));
  EXPECT_FALSE(SpriteExists(6));
  EXPECT_TRUE(SpriteExists(7));
  EXPECT_TRUE(held->HasPixels());
}

TEST_F(SpriteCacheTest, DecodingFailuresDrawNothingAndHitNothing) {
  AddSolid(5, 4, 3, 9);
  XSprite s(5);
  s.Preload();
  // Without this purge the decoded pixels would still serve the calls below, and the failing reads
  // would go unnoticed.
  PurgeAll();  // the image is dropped with the pixels
  fetcher->FailReads(true);
  // Pixel (1, 1) lies inside the solid picture, so only the failed decoding can make this a miss.
  EXPECT_FALSE(s->HitTestScaled(1, 1, kOne, kOne));
  XPixelMap target(XSize(4, 3));
  target.GetDib()->Fill(1);
  s->DrawInto(0, 0, target, XRect(0, 0, 4, 3), 0, kOne, kOne);
  EXPECT_EQ(target.GetDib()->GetPixelXY(1, 1), 1);
  // A lock left over from the failed draw would keep the picture from being purged later.
  EXPECT_FALSE(s->IsLocked());
  s.Preload();  // swallowed
  fetcher->FailReads(false);
  // A failure is not remembered: once reads work again, the next use decodes the picture.
  EXPECT_TRUE(s->HitTestScaled(1, 1, kOne, kOne));
}

}  // namespace
