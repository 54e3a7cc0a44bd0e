// The own-map text sprite and the pixel-map line routines the fonts and borders use.
#include "TextFixture.h"
#include "framework/display/XAnimationHost.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "widgets/text/CTextSpriteAnimation.h"
#include "widgets/text/PixelMapLines.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace texttest;

// A layer that keeps its animations and notes the damage they report, "below" or "own".
class RecordingHost : public XAnimationHost {
 public:
  void Add(XAnimation* a) override { animations.push_back(a); }
  // Erases every entry equal to the pointer and does nothing when there is none, so removing an
  // animation twice is harmless here.
  void Remove(XAnimation* a) override { std::erase(animations, a); }
  void Resort(XAnimation*) override {}
  // Both damage calls append to the one log, so a test can check their order as well as their
  // kind.
  void AddDamage(const XRect& r) override { log.push_back("below " + Text(r)); }
  void AddOwnDamage(const XRect& r) override { log.push_back("own " + Text(r)); }
  static std::string Text(const XRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  std::vector<XAnimation*> animations;
  std::vector<std::string> log;
};

class TextSpriteTest : public TextFixture {
 protected:
  // The fill goes row by row through the accessor, so it does not rely on how rows are ordered or
  // padded in memory.
  std::unique_ptr<XPixelMap> Map(LONG w, LONG h, BYTE v = 0) {
    auto map = std::make_unique<XPixelMap>(XSize(w, h));
    XPixelMapBits bits(*map, 1);
    for (LONG y = 0; y < h; ++y) std::memset(bits.Row(y), v, std::size_t(w));
    return map;
  }
  // Any non-zero pixel becomes '#', so these pictures show where something was drawn but not in
  // which colour.
  static std::string Rows(XPixelMap& map) {
    XPixelMapBits bits(map, 1);
    std::string s;
    for (LONG y = 0; y < bits.Height(); ++y) {
      for (LONG x = 0; x < bits.Width(); ++x) s += bits.Row(y)[x] ? '#' : '.';
      s += '\n';
    }
    return s;
  }
};

TEST_F(TextSpriteTest, LinesIncludeBothEndsAndAreClipped) {
  auto map = Map(6, 4);
  // Equal end points still plot one pixel, the '#' in row 1.
  DrawPixelMapLine(*map, XPoint(1, 1), XPoint(1, 1), 5, 1, nullptr);
  // Running from x -3 to 9, this is cut to columns 0 to 5 and fills row 3. The next line lies
  // wholly off the map and leaves no mark.
  DrawPixelMapLine(*map, XPoint(-3, 3), XPoint(9, 3), 5, 1, nullptr);
  DrawPixelMapLine(*map, XPoint(-5, -1), XPoint(-1, -1), 5, 1, nullptr);
  // The right edge is exclusive, so the line from 0 to 5 keeps only columns 0, 1 and 2.
  const XRect clip(0, 0, 3, 4);
  DrawPixelMapLine(*map, XPoint(0, 0), XPoint(5, 0), 5, 1, &clip);
  EXPECT_EQ(Rows(*map), "###...\n.#....\n......\n######\n");
  const XRect outside(20, 20, 30, 30);
  DrawPixelMapLine(*map, XPoint(0, 2), XPoint(5, 2), 5, 1, &outside);
  EXPECT_EQ(Rows(*map), "###...\n.#....\n......\n######\n");
}

TEST_F(TextSpriteTest, AFrameOfWidthThreeIsThreeNestedOutlines) {
  auto map = Map(8, 8);
  // The outlines are inset by 0, 1 and 2 pixels, which leaves a 2 by 2 hole at columns and rows 3
  // and 4.
  DrawPixelMapFrame(*map, XRect(0, 0, 8, 8), 3, 3);
  EXPECT_EQ(Rows(*map), "########\n########\n########\n###..###\n###..###\n########\n########\n########\n");
  auto thin = Map(5, 4);
  DrawPixelMapFrame(*thin, XRect(1, 1, 5, 4), 3, 1);
  EXPECT_EQ(Rows(*thin), ".....\n.####\n.#..#\n.####\n");
}

TEST_F(TextSpriteTest, AnOwnMapSpriteDrawsItsMapAndHitsOnlyItsInk) {
  RecordingHost layer;
  CTextSpriteAnimation sprite(&layer, XRect(10, 20, 14, 22));
  EXPECT_TRUE(sprite.OwnsMap());
  EXPECT_EQ(sprite.GetSize(), XSize(4, 2));
  EXPECT_EQ(sprite.GetBounds(), XRect(10, 20, 14, 22));
  EXPECT_FALSE(sprite.HitTest(11, 20)) << "a new map is transparent";
  {
    XPixelMapBits bits(*sprite.GetPixelMap(), 1);
    // Map pixel (1, 0) lies at (10 + 1, 20 + 0), the point (11, 20) tested before and after.
    bits.Row(0)[1] = 9;
  }
  EXPECT_TRUE(sprite.HitTest(11, 20));
  EXPECT_FALSE(sprite.HitTest(12, 20));
  sprite.SetHitMode(CTextSpriteAnimation::kHitRect);
  EXPECT_TRUE(sprite.HitTest(12, 20));
  // The background of 4 differs from both the ink 9 and the transparent 0, so a skipped pixel can
  // be told from a copied one.
  auto target = Map(30, 30, 4);
  XPixelMapDrawer drawer(*target);
  sprite.Draw(drawer, XRect(0, 0, 30, 30));
  XPixelMapBits bits(*target, 1);
  EXPECT_EQ(bits.Row(20)[11], 9);
  EXPECT_EQ(bits.Row(20)[10], 4) << "transparent copy";
}

TEST_F(TextSpriteTest, MovesDamageTheOldPlaceWithTheLayersBelowAndTheNewAsItsOwn) {
  RecordingHost layer;
  CTextSpriteAnimation sprite(&layer, XRect(0, 0, 5, 5));
  // Drops anything logged during construction, so that only the moves are compared.
  layer.log.clear();
  sprite.MoveTo(0, 0);
  EXPECT_TRUE(layer.log.empty());
  sprite.MoveBy(10, 0);
  EXPECT_EQ(sprite.GetRect(), XRect(10, 0, 15, 5));
  EXPECT_EQ(layer.log, (std::vector<std::string>{"below 0,0,5,5", "own 10,0,15,5"}));
  sprite.Hide();
  // Hiding empties the bounds but not the position: the rectangle checked at the end still starts
  // at x 10.
  EXPECT_EQ(sprite.GetBounds(), kEmptyRect);
  EXPECT_FALSE(sprite.HitTest(11, 1));
  sprite.Show();
  sprite.SetClipRect(XRect(12, 0, 15, 5));
  EXPECT_EQ(sprite.GetBounds(), XRect(12, 0, 15, 5));
  // The top left corner stays, giving 10 + 8 = 18 and 0 + 3 = 3. The clip from x 12 is still set,
  // yet it narrows only GetBounds, not GetRect.
  sprite.Resize(XSize(8, 3));
  EXPECT_EQ(sprite.GetRect(), XRect(10, 0, 18, 3));
}

TEST_F(TextSpriteTest, APictureSpriteOwnsAMapOfThePicturesSizeAndAMissingOneLeavesNothing) {
  // Ink lies on the diagonal only, with values 20, 21 and 22. Point (32, 42) is therefore picture
  // pixel (2, 2), which is ink, and (33, 40) is (3, 0), which is not.
  AddPicture(6200, 4, 3, [](LONG x, LONG y) { return BYTE(x == y ? 20 + x : 0); });
  RecordingHost layer;
  {
    CTextSpriteAnimation sprite(&layer, XPoint(30, 40), 6200);
    EXPECT_TRUE(sprite.OwnsMap());
    EXPECT_EQ(sprite.GetRect(), XRect(30, 40, 34, 43));
    EXPECT_TRUE(sprite.HitTest(32, 42)) << "the picture's ink";
    EXPECT_FALSE(sprite.HitTest(33, 40)) << "its transparent pixels";
    XPixelMapBits bits(*sprite.GetPixelMap(), 1);
    EXPECT_EQ(bits.Row(1)[1], 21);
  }
  EXPECT_TRUE(layer.animations.empty());
  // No finished object exists for the caller to destroy, so construction itself must undo the
  // registration, or the layer would keep a dangling pointer.
  EXPECT_THROW(CTextSpriteAnimation(&layer, XPoint(0, 0), LONG(6299)), CResourceException);
  EXPECT_TRUE(layer.animations.empty()) << "the half-made sprite left the layer";
}

TEST_F(TextSpriteTest, AGivenMapIsSharedAndKeptWhenTheSpriteGoes) {
  // Declared outside the block so that it outlives the sprite. The unique_ptr stays the sole
  // owner, and a sprite that deleted the map would cause a double delete.
  auto map = Map(3, 3, 7);
  {
    RecordingHost layer;
    CTextSpriteAnimation sprite(&layer, XPoint(5, 5), map.get());
    EXPECT_FALSE(sprite.OwnsMap());
    EXPECT_EQ(sprite.GetPixelMap(), map.get());
    EXPECT_EQ(sprite.GetRect(), XRect(5, 5, 8, 8));
  }
  EXPECT_EQ(map->GetSize(), XSize(3, 3));
}

}  // namespace
