/*
 * Checks pixel maps and the process-wide state around them: the colour table cached for the
 * current palette and the one global screen buffer. The tests draw known index patterns straight
 * into a map's dib, run a copy, hit test or load, and read single pixels back to see where each
 * index landed. The fixture's palette has to be current before a map is built, because a new map's
 * dib refers to it. Tests that change the image registry or the colour remapping undo that at
 * their end, since later tests share both.
 */
#include "framework/graphics/XPixelMap.h"

#include "framework/graphics/CPalId.h"
#include "framework/resources/XColors.h"
#include "framework/resources/XImageResource.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/resources/XResourceManager.h"
#include "framework/graphics/tests/DistinctPalette.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pixel maps with a palette of 256 distinct colours; every test leaves the state as it found it.
class PixelMapTest : public DistinctPaletteTest {
 protected:
  // A map whose pixel (x, y) is Value(x, y); row 0 and column 0 hold the transparent index.
  static BYTE Value(LONG x, LONG y) { return (x == 0 || y == 0) ? 0 : BYTE(10 + x + 16 * y); }
  std::unique_ptr<XPixelMap> Pattern(LONG w, LONG h) {
    auto map = std::make_unique<XPixelMap>(XSize(w, h));
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) map->GetDib()->SetPixelXY(x, y, Value(x, y));
    return map;
  }
  // A uniform target for copies. The tests fill it with 7, an index Pattern does not produce (its
  // values are 0, or 27 and up for the sizes used here), so a 7 read back means the copy left that
  // pixel alone.
  static std::unique_ptr<XPixelMap> Filled(LONG w, LONG h, BYTE v) {
    auto map = std::make_unique<XPixelMap>(XSize(w, h));
    map->GetDib()->Fill(v);
    return map;
  }
};

TEST_F(PixelMapTest, BitsOnlyWhileLockedAndSizesFollowTheDib) {
  XPixelMap map(XSize(13, 5));
  EXPECT_EQ(map.GetSize(), XSize(13, 5));
  // The pixel pointer exists only between lock and unlock; code that keeps it past the lock holds
  // a pointer the map no longer vouches for, as the map may be purged from then on.
  EXPECT_EQ(map.GetBits(), nullptr);
  {
    XLocker lock(map);
    ASSERT_NE(map.GetBits(), nullptr);
    EXPECT_EQ(map.GetBits(), map.GetDib()->GetPixelPtrXY(0, 0));
    EXPECT_FALSE(map.CanPurge());
  }
  EXPECT_EQ(map.GetBits(), nullptr);
  EXPECT_TRUE(map.CanPurge());
  // Rows are padded to a multiple of four bytes, so 13 pixels take 16 bytes and five rows take 80.
  EXPECT_EQ(map.ImageSize(), 16 * 5);
  EXPECT_EQ(map.MemorySize(), map.ImageSize());
  EXPECT_EQ(map.GetDib()->GetPalette(), &palette);
  map.Resize(XSize(3, 40));
  EXPECT_EQ(map.GetSize(), XSize(3, 40));
}

TEST_F(PixelMapTest, HitTestsScaleThePointAndTreatIndexZeroAndOutsideAsEmpty) {
  // Row 3 of this 8 by 6 map holds 0 in column 0 and 60 in column 2. Column 8 is the first one
  // past the right edge, so it pins the exclusive bound.
  auto map = Pattern(8, 6);
  EXPECT_TRUE(map->IsTransparentAt(XPoint(0, 3)));
  EXPECT_FALSE(map->IsTransparentAt(XPoint(2, 3)));
  EXPECT_TRUE(map->IsTransparentAt(XPoint(8, 3)));
  EXPECT_TRUE(map->IsTransparentAt(XPoint(-1, 3)));
  // Shown at twice the size: (2x, 2y) and (2x + 1, 2y + 1) are pixel (x, y).
  EXPECT_FALSE(map->IsTransparentAtScaled(XPoint(4, 6), XSize(16, 12)));
  // Halving with the remainder dropped takes (3, 3) to pixel (1, 1), which holds 27 and so counts
  // as hit.
  EXPECT_FALSE(map->IsTransparentAtScaled(XPoint(3, 3), XSize(16, 12)));
  EXPECT_TRUE(map->IsTransparentAtScaled(XPoint(1, 6), XSize(16, 12)));  // column 0
  // A shown width of 0 leaves nothing to scale by; the answer must be transparent, not a division
  // by zero.
  EXPECT_TRUE(map->IsTransparentAtScaled(XPoint(1, 1), XSize(0, 12)));
}

TEST_F(PixelMapTest, CloneIsIndependent) {
  auto map = Pattern(7, 4);
  auto copy = map->Clone();
  ASSERT_EQ(copy->GetSize(), map->GetSize());
  EXPECT_EQ(copy->GetDib()->GetPixelXY(3, 2), Value(3, 2));
  // The original holds 45 at (3, 2), so 99 would show up there if the two maps shared their
  // pixels.
  copy->GetDib()->SetPixelXY(3, 2, 99);
  EXPECT_EQ(map->GetDib()->GetPixelXY(3, 2), Value(3, 2));
}

TEST_F(PixelMapTest, CopiesFollowTheFlagsAndAreAlwaysCutToBothMaps) {
  auto src = Pattern(6, 5);
  // Flag 2 mirrors left to right and flag 4 top to bottom, inside the copied rectangle and not the
  // whole map. With 2, target column 2 shows source column 4 and target column 5 shows source
  // column 1; with 4, target row 3 shows source row 3 and target row 5 shows source row 1.
  struct Case {
    int flags;
    // The source pixel that lands at target (x, y) for a copy of (1, 1, 5, 4) to (2, 3).
    BYTE (*expect)(LONG x, LONG y);
  } cases[] = {
      {0, [](LONG x, LONG y) { return Value(x - 1, y - 2); }},
      {8, [](LONG x, LONG y) { return Value(x - 1, y - 2); }},  // only flags AND 7 count
      {2, [](LONG x, LONG y) { return Value(1 + 3 - (x - 2), y - 2); }},
      {4, [](LONG x, LONG y) { return Value(x - 1, 1 + 2 - (y - 3)); }},
  };
  for (const auto& c : cases) {
    // Every case runs through the same assertion, so the trace is what tells which flags failed.
    SCOPED_TRACE(c.flags);
    auto dst = Filled(10, 8, 7);
    src->CopyRectTo(1, 1, 4, 3, *dst, 2, 3, nullptr, c.flags);
    for (LONG y = 0; y < 8; ++y)
      for (LONG x = 0; x < 10; ++x) {
        // The 4 by 3 copy covers target columns 2 to 5 and rows 3 to 5; right and bottom are
        // exclusive.
        bool inside = x >= 2 && x < 6 && y >= 3 && y < 6;
        ASSERT_EQ(dst->GetDib()->GetPixelXY(x, y), inside ? c.expect(x, y) : 7) << x << "," << y;
      }
  }
  // Transparent: index 0 of the source leaves the target as it was.
  auto dst = Filled(10, 8, 7);
  // Flag 1 skips source index 0. Column 0 is such a column, so the 7 beneath it survives, while
  // (2, 3) receives 60.
  src->CopyTo(XRect(0, 0, 6, 5), *dst, XRect(0, 0, 6, 5), nullptr, 1);
  EXPECT_EQ(dst->GetDib()->GetPixelXY(0, 3), 7);
  EXPECT_EQ(dst->GetDib()->GetPixelXY(2, 3), Value(2, 3));
  // No clip and a target rectangle mostly outside the target: only the overlap is written.
  auto small = Filled(4, 3, 7);
  // Both rectangles are 6 by 5, so nothing is scaled and target (0, 0) takes source (0 + 3, 0 +
  // 2), which is 45. Column 3 lies on the exclusive right edge and keeps its 7.
  src->CopyTo(XRect(0, 0, 6, 5), *small, XRect(-3, -2, 3, 3), nullptr, 0);
  EXPECT_EQ(small->GetDib()->GetPixelXY(0, 0), Value(3, 2));
  EXPECT_EQ(small->GetDib()->GetPixelXY(2, 2), Value(5, 4));
  EXPECT_EQ(small->GetDib()->GetPixelXY(3, 2), 7);
  // A clip limits the copy further.
  auto clipped = Filled(10, 8, 7);
  // This clip is one column wide: of the target columns 2 to 5 only column 3 may change, and it
  // still shows the source pixel it would show without a clip, (2, 1).
  XRect clip(3, 3, 4, 8);
  src->CopyRectTo(1, 1, 4, 3, *clipped, 2, 3, &clip, 0);
  EXPECT_EQ(clipped->GetDib()->GetPixelXY(2, 3), 7);
  EXPECT_EQ(clipped->GetDib()->GetPixelXY(3, 3), Value(2, 1));
  EXPECT_EQ(clipped->GetDib()->GetPixelXY(4, 3), 7);
}

TEST_F(PixelMapTest, CachedColoursFollowThePaletteWithEverNewerStamps) {
  const XColors* first = GetPixelMapColors();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetCount(), 256);
  // The quad's order is blue, green, red, spare, so this entry has red 20, green 235 and blue 10.
  EXPECT_EQ(first->GetEntry(20), (XColorQuad{10, 235, 20, 0}));
  EXPECT_EQ(GetPixelMapColors(), first);  // cached
  // The stamp is copied out now because the table behind first is gone after the next map's
  // destruction. The new table may even get the same address, so stamps are compared and not
  // pointers.
  const DWORD stamp = first->GetStamp();
  { XPixelMap gone(XSize(2, 2)); }  // any map's destruction drops the table
  const XColors* second = GetPixelMapColors();
  ASSERT_NE(second, nullptr);
  EXPECT_GT(second->GetStamp(), stamp);
  EXPECT_EQ(second->GetEntry(20), (XColorQuad{10, 235, 20, 0}));
  SetPixelMapPalette(nullptr);
  EXPECT_EQ(GetPixelMapColors(), nullptr);
}

TEST_F(PixelMapTest, ScreenBufferIsGlobalWhileItLivesAndTakesThePalette) {
  EXPECT_EQ(GetScreenBuffer(), nullptr);
  {
    // Only a buffer built with true becomes the global one; this layer must leave the global
    // pointer null.
    XScreenBuffer layer(XSize(4, 4), false);
    EXPECT_EQ(GetScreenBuffer(), nullptr);
    XScreenBuffer screen(XSize(8, 8), true);
    EXPECT_EQ(GetScreenBuffer(), &screen);
    ASSERT_TRUE(screen.GetDib()->HasHeader());
    CPalId other;
    // 768 bytes are 256 colours of three bytes, all 33, so any entry of the buffer's header shows
    // whether the new palette arrived.
    std::vector<BYTE> rgb(768, 33);
    other.CreateFromRGB(rgb.data());
    UpdateScreenBufferColors(&other);
    EXPECT_EQ(screen.GetDib()->GetHeader()->colors[100].red, 33);
  }
  EXPECT_EQ(GetScreenBuffer(), nullptr);
  UpdateScreenBufferColors(&palette);  // nothing to copy into
}

TEST_F(PixelMapTest, MapsFromImagesHaveTheirSizeAndPixels) {
  XScopedResourceAlert quiet([](const XString&) {});
  RegisterStandardImageTypes();
  // With remapping off, the indices stored in the image can be compared directly with the map's
  // pixels.
  SetImageColorRemap(false);
  auto* fetcher = new MemoryFetcher;
  std::vector<BYTE> px(5 * 3);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = BYTE(20 + i);
  std::vector<XPcxRgb> pal(256);
  fetcher->Add('PCX ', 1, EncodePcx(px.data(), 5, 5, 3, 0, 0, pal));
  RegisterFetcher(fetcher);
  XPixelMap map(LONG(1));
  EXPECT_EQ(map.GetSize(), XSize(5, 3));
  // Pixel (4, 2) is byte 2 * 5 + 4 = 14 of the source, which holds 20 + 14 = 34.
  EXPECT_EQ(map.GetDib()->GetPixelXY(4, 2), 34);
  EXPECT_THROW(XPixelMap(LONG(2)), CResourceException);
  // From a given image: the map consumes its reference.
  XImageResource* image = CreateImage(1);
  // One reference is for the map to consume and one keeps the image alive, so that its count can
  // still be read afterwards.
  image->AddReference();
  { XPixelMap fromImage(image); }
  EXPECT_EQ(image->GetReferenceCount(), 1);
  image->ReleaseReference();
  UnregisterAllFetchers();
  SetImageColorRemap(true);
}

}  // namespace
