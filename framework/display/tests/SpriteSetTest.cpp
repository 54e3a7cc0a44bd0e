// Sprite sets and the sprite cache: a set handle puts its pictures in the cache, decoded from
// the set while it is registered, and keeps them from being purged until it lets go.
#include "framework/display/XSprite.h"

#include "framework/core/XPurgeable.h"
#include "framework/display/tests/SpriteFixture.h"
#include "framework/resources/XAnimSet.h"
#include "framework/formats/XGcdFormat.h"
#include "framework/formats/XResourceSetFormat.h"

namespace {

const XFixed kOne = XFixed::FromInt(1);

class SpriteSetTest : public SpriteFixture {
 protected:
  SpriteSetTest() {
    std::vector<XResourceSetMember> members;
    for (LONG id : {7, 8}) {
      std::vector<BYTE> px(std::size_t(4 * 2), BYTE(id * 10));
      members.push_back({id, EncodeGcd(px.data(), 4, 4, 2, 0, 0, 1, false)});
    }
    fetcher->Add('IMG#', 50, EncodeResourceSet(members, false));
  }
  ~SpriteSetTest() override { ReleaseCachedSets(); }
  // Member `id` drawn into a fresh map: its first pixel, or 0 when nothing was drawn.
  static BYTE Shown(LONG id) {
    XSprite sprite(id);
    XPixelMap target(XSize(4, 2));
    target.GetDib()->Fill(0);
    sprite->DrawInto(0, 0, target, XRect(0, 0, 4, 2), 0, kOne, kOne);
    return target.GetDib()->GetPixelXY(0, 0);
  }
};

TEST_F(SpriteSetTest, TheCacheServesTheSetsFromTheStart) {
  EXPECT_EQ(GetSpriteSetServices(), &GetSpriteCacheSetServices());
}

TEST_F(SpriteSetTest, ASetHandleKeepsItsPicturesDecodedAndUnpurgedUntilItLetsGo) {
  {
    XAnimSetHandle handle('IMG#', 50);
    handle.LoadMembers(1);
    for (LONG id : {7, 8}) {
      XSpriteRef* ref = FindSpriteRef(id);
      ASSERT_NE(ref, nullptr) << id;
      EXPECT_TRUE(ref->HasPixels()) << id;
      EXPECT_EQ(ref->GetHandleCount(), 0) << id;
      EXPECT_EQ(ref->GetUseCount(), 0) << "kept from purging";
    }
    PurgeAll();
    // The set is no longer registered, so only the kept pixels can show the picture.
    EXPECT_EQ(Shown(7), 70);
    EXPECT_EQ(Shown(8), 80);
  }
  for (LONG id : {7, 8}) EXPECT_EQ(FindSpriteRef(id)->GetUseCount(), 1) << id;
  PurgeAll();
  EXPECT_FALSE(SpriteExists(7)) << "let go, an unheld picture is purged like any other";
  EXPECT_FALSE(SpriteExists(8));
}

TEST_F(SpriteSetTest, APictureAlreadyCachedIsUsedAsItIs) {
  AddSolid(8, 4, 2, 33);  // a picture of a member's id found before the set was ever loaded
  XSprite held(8);
  held.Preload();
  ASSERT_TRUE(held->HasPixels());
  XAnimSetHandle handle('IMG#', 50);
  handle.LoadMembers(1);
  EXPECT_EQ(held->GetUseCount(), 0);
  EXPECT_EQ(held->GetHandleCount(), 1);
  EXPECT_EQ(Shown(8), 33) << "not decoded again from the set";
  EXPECT_EQ(Shown(7), 70);
  handle.ReleaseMembers();
  EXPECT_EQ(held->GetUseCount(), 1);
}

}  // namespace
