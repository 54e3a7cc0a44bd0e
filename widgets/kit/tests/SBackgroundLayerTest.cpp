// The activity background layer and its overlays: unpacked straight into pixel maps for the
// damaged rectangles, black without an overlay, redrawn whole on every SetOverlay, the other
// byte order converted once, and missing or bad overlays refused without a half-made overlay.
#include "KitFixture.h"
#include "framework/display/XDamage.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/resources/XResource.h"
#include "platform/base/Exceptions.h"
#include "widgets/kit/SBackgroundLayer.h"
#include "widgets/kit/SOverlay.h"
#include "widgets/text/PixelMapLines.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace kittest;

// Draws into a 64 by 48 pixel map filled with 9, a colour the overlays here do not use, so a pixel
// that still reads 9 was not touched.
class SBackgroundLayerTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // A 40 by 30 overlay: colour 50 + y on the left half, the key colour (left as it is) on the
    // right half.
    AddOverlay(480000, 40, 30, [](LONG x, LONG y) { return x < 20 ? BYTE(50 + y) : BYTE(0); });
    // Larger than the 40 by 30 overlay, which leaves room to check pixels beyond its right and
    // bottom edges.
    target = std::make_unique<XPixelMap>(XSize(64, 48));
    Fill(9);
  }
  // Goes through Row for each line, so the fill does not depend on how the rows lie in memory.
  void Fill(BYTE v) {
    XPixelMapBits bits(*target, 1);
    for (LONG y = 0; y < bits.Height(); ++y) std::memset(bits.Row(y), v, std::size_t(bits.Width()));
  }
  BYTE At(LONG x, LONG y) {
    XPixelMapBits bits(*target, 1);
    return bits.Row(y)[x];
  }
  // Draws with a single damaged rectangle, whose right and bottom edges are not part of it: (5, 5,
  // 30, 10) covers columns 5 to 29 and rows 5 to 9.
  void DrawLayer(SBackgroundLayer& layer, const XRect& rect) {
    XPixelMapDrawer drawer(*target);
    XRectListDamage damage;
    damage.Add(rect);
    layer.Draw(drawer, damage);
  }

  std::unique_ptr<XPixelMap> target;
};

TEST_F(SBackgroundLayerTest, TheOverlayIsUnpackedOnlyWhereDamagedAndOnlyWhereItGivesPixels) {
  SBackgroundLayer layer;
  EXPECT_EQ(layer.GetTag(), SBackgroundLayer::kTag);
  layer.SetOverlay(480000);
  DrawLayer(layer, XRect(5, 5, 30, 10));
  // The colour is 50 plus the row, so row 5 gives 55 and row 9 gives 59. Column 19 is the last
  // before the key colour begins.
  EXPECT_EQ(At(5, 5), 55);
  EXPECT_EQ(At(19, 9), 59);
  EXPECT_EQ(At(20, 9), 9) << "the key colour leaves the pixel as it was";
  EXPECT_EQ(At(4, 5), 9) << "outside the damage";
  EXPECT_EQ(At(5, 10), 9);
  // The damage reaches down to row 47, but the overlay ends at row 29, whose colour is 79.
  DrawLayer(layer, XRect(0, 25, 64, 48));
  EXPECT_EQ(At(0, 29), 79);
  EXPECT_EQ(At(0, 30), 9) << "rows below the overlay stay as they are";
}

TEST_F(SBackgroundLayerTest, WithoutAnOverlayTheDamageIsBlack) {
  SBackgroundLayer layer;
  DrawLayer(layer, XRect(2, 2, 6, 4));
  // Reads the index that was drawn instead of assuming which palette entry is black; the later
  // checks compare with it.
  const BYTE black = At(2, 2);
  EXPECT_NE(black, 9);
  EXPECT_EQ(At(5, 3), black);
  EXPECT_EQ(At(6, 2), 9);
  XRectListDamage damage;
  EXPECT_FALSE(layer.HasDamage());
  layer.SetOverlay(0);
  layer.CollectDamage(damage);
  // With no overlay there is no size to go by, so the damage is a square of 0x4000, or 16384,
  // pixels a side.
  EXPECT_EQ(damage.GetBounds(), XRect(0, 0, 0x4000, 0x4000));
}

TEST_F(SBackgroundLayerTest, SetOverlayRedrawsTheWholeLayerAndTheSameIdDoesNotReload) {
  SBackgroundLayer layer;
  layer.SetOverlay(480000);
  SOverlay* overlay = layer.GetOverlay();
  XRectListDamage damage;
  ASSERT_TRUE(layer.HasDamage());
  layer.CollectDamage(damage);
  EXPECT_EQ(damage.GetBounds(), XRect(0, 0, 40, 30));
  EXPECT_FALSE(layer.HasDamage());
  // The same id keeps the same overlay object, yet it still marks the layer for redrawing after
  // the earlier damage was collected.
  layer.SetOverlay(480000);
  EXPECT_EQ(layer.GetOverlay(), overlay);
  EXPECT_TRUE(layer.HasDamage());
}

TEST_F(SBackgroundLayerTest, AMissingOverlayShowsTheMessageAndLeavesNoOverlay) {
  SBackgroundLayer layer;
  // Starts from a good overlay, so the failure below also shows that the old one is dropped. The
  // new id is kept even though nothing was loaded for it.
  layer.SetOverlay(480000);
  EXPECT_THROW(layer.SetOverlay(480001), CResourceException);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("Unable to find or load a resource!"), std::string::npos);
  EXPECT_EQ(layer.GetOverlayId(), 480001);
  EXPECT_EQ(layer.GetOverlay(), nullptr);
  DrawLayer(layer, XRect(0, 0, 4, 4));
  EXPECT_NE(At(1, 1), 9) << "black, as without an overlay";
  EXPECT_NE(At(1, 1), 50);
}

TEST_F(SBackgroundLayerTest, ABadOverlayIsRefusedWholeBeforeAnyChange) {
  // Ten by two pixels in big-endian order. Rows are counted from 0, so the message about the
  // cut-off end names row 1.
  std::vector<BYTE> bad = EncodeOverlay(std::vector<BYTE>(20, 3).data(), 10, 10, 2, -1, true);
  bad.resize(bad.size() - 1);  // the last fill value is cut off
  fetcher->Add(kOverlayType, 480002, bad);
  try {
    SOverlay overlay(480002);
    FAIL() << "a cut-off overlay was read";
  } catch (const CResourceException& e) {
    EXPECT_NE(std::string(e.what()).find("row 1 is cut off"), std::string::npos) << e.what();
  }
  XResource resource(kOverlayType, 480002);
  XLocker lock(resource);
  // The first four-byte field still reads 0, 0, 0, 10. Had it been swapped before the check
  // failed, the 10 would stand in byte 0.
  EXPECT_EQ(resource.GetData()[0], 0) << "nothing was swapped before the check failed";
  EXPECT_EQ(resource.GetData()[3], 10);
}

TEST_F(SBackgroundLayerTest, TheOtherByteOrderIsConvertedOnceForAsLongAsItIsLoaded) {
  AddOverlay(480003, 8, 2, [](LONG x, LONG) { return BYTE(60 + x); }, true);
  XResource held(kOverlayType, 480003);  // keeps the data loaded between the two overlays
  XLocker lock(held);
  EXPECT_EQ(held.GetData()[11], 1) << "stored big-endian";
  // The first overlay swaps the loaded data itself, so the field at bytes 8 to 11 turns from 0, 0,
  // 0, 1 into 1, 0, 0, 0.
  SOverlay first(480003);
  EXPECT_EQ(first.GetWidth(), 8);
  EXPECT_EQ(held.GetData()[8], 1) << "converted in place";
  EXPECT_EQ(held.GetData()[11], 0);
  // Finds the data already converted and must leave it alone: a second swap would make the width
  // 0x08000000 instead of 8.
  SOverlay second(480003);
  EXPECT_EQ(second.GetWidth(), 8);
  EXPECT_EQ(second.GetHeight(), 2);
  second.Unpack(*target, XRect(0, 0, 8, 2));
  EXPECT_EQ(At(7, 1), 67);
}

TEST_F(SBackgroundLayerTest, AnEmptyOverlayUnpacksNothing) {
  // Id 0 stands for no overlay: nothing is looked up, and no exception comes although no such
  // resource was added.
  SOverlay none(0);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.GetWidth(), 0);
  none.Unpack(*target, XRect(0, 0, 64, 48));
  EXPECT_EQ(At(0, 0), 9);
}

TEST_F(SBackgroundLayerTest, UnpackingIsCutToTheTarget) {
  SOverlay overlay(480000);
  // With the overlay's corner at (50, 40), only 14 columns and 8 rows fit on the target. Its last
  // pixel (63, 47) is overlay pixel (13, 7), hence colour 57.
  overlay.Unpack(*target, XRect(-10, -10, 100, 100), XPoint(50, 40));
  EXPECT_EQ(At(50, 40), 50);
  EXPECT_EQ(At(63, 47), 57);
  EXPECT_EQ(At(49, 40), 9);
}

}  // namespace
