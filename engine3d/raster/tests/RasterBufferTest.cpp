// The raster buffer: the inclusive clear, the depth buffer, the light, the texture copy, the
// chunk stack and the registers it makes current.
#include "engine3d/raster/RChunkStack.h"
#include "engine3d/raster/RRasterBuffer.h"
#include "engine3d/raster/tests/RasterTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace e3dtest;

// Four bytes of padding follow each row, so a clear that ran past a row's end would not simply
// land on the next row's pixels.
TEST(RasterBufferClear, TheRectangleIncludesItsRightAndBottom) {
  TestBuffer b(32, 24, 4);
  const XRect corner(0, 0, 9, 9);
  b.Raster().Clear(7, true, &corner);
  EXPECT_EQ(b.Count(7), 100) << "Clear(0, 0, 9, 9) fills 10 by 10";
  for (LONG y = 0; y < 24; ++y)
    for (LONG x = 0; x < 32; ++x) ASSERT_EQ(b.At(x, y), (x <= 9 && y <= 9) ? 7 : 0) << x << "," << y;
  EXPECT_EQ(b.Trespasses(), 0);
}

TEST(RasterBufferClear, ARectanglePastTheBufferStopsAtTheLastRowAndColumn) {
  struct Case {
    XRect rect;
    int filled;
  } cases[] = {
      {{20, 10, 100, 100}, 12 * 14},  // columns 20..31, rows 10..23
      {{-5, -5, 2, 3}, 3 * 4},        // columns 0..2, rows 0..3
      {{0, 0, 1000, 1000}, 32 * 24},
      {{5, 5, 4, 9}, 0},  // right before left
  };
  for (const Case& c : cases) {
    for (bool upward : {false, true}) {
      TestBuffer b(32, 24, 8, upward);
      b.Raster().Clear(9, true, &c.rect);
      EXPECT_EQ(b.Count(9), c.filled) << c.rect.left << " upward " << upward;
      EXPECT_EQ(b.Trespasses(), 0);
    }
  }
}

TEST(RasterBufferClear, WithoutARectangleEveryPixelAndWithoutFillNone) {
  TestBuffer b(17, 5, 3, true);
  b.Raster().Clear(3, true, nullptr);
  EXPECT_EQ(b.Count(3), 17 * 5);
  // With the fill flag false the colour 4 must be ignored, so the count of 3s stays complete.
  b.Raster().Clear(4, false, nullptr);
  EXPECT_EQ(b.Count(3), 17 * 5);
  EXPECT_EQ(b.Trespasses(), 0);
}

TEST(RasterBufferDepth, ClearDepthSetsTheRectangleOrEveryEntryToFarthest) {
  for (bool upward : {false, true}) {
    TestBuffer b(16, 8, 4, upward, true);
    RRasterBuffer& r = b.Raster();
    ASSERT_TRUE(r.IsDepthOn());
    // There is an entry for each byte of the pitch, padding included: 16 + 4 = 20 per row, times 8
    // rows.
    ASSERT_EQ(r.GetDepthEntryCount(), std::size_t(8 * 20));
    DWORD* depth = r.GetDepthBuffer();
    // A value other than kFarthest everywhere, so the count below finds just the entries
    // ClearDepth has written.
    std::fill_n(depth, r.GetDepthEntryCount(), 5u);
    const XRect rect(2, 1, 3, 2);
    r.ClearDepth(&rect);
    int far = 0;
    for (std::size_t i = 0; i < r.GetDepthEntryCount(); ++i) far += depth[i] == RRasterBuffer::kFarthest ? 1 : 0;
    EXPECT_EQ(far, 4) << "a 2 by 2 rectangle";
    // The entries lie like the pixels: the entry of pixel (x, y) at its byte's offset from the
    // lowest row.
    const BYTE* lowest = b.Rows()[upward ? 7 : 0];
    for (LONG y = 1; y <= 2; ++y)
      for (LONG x = 2; x <= 3; ++x) EXPECT_EQ(depth[std::size_t(b.Rows()[y] + x - lowest)], RRasterBuffer::kFarthest);
    r.ClearDepth(nullptr);
    for (std::size_t i = 0; i < r.GetDepthEntryCount(); ++i) ASSERT_EQ(depth[i], RRasterBuffer::kFarthest);
    // Clear resets the depth of what it fills; depth off frees the buffer.
    std::fill_n(depth, r.GetDepthEntryCount(), 1u);
    // The fill flag is false here, yet the depth is still reset: the flag governs the pixels
    // alone.
    r.Clear(0, false, nullptr);
    EXPECT_EQ(depth[0], RRasterBuffer::kFarthest);
    // The pointer held in depth is dead from here on. After EnableDepth the buffer has to be asked
    // for again.
    r.DisableDepth();
    EXPECT_EQ(r.GetDepthBuffer(), nullptr);
    r.EnableDepth();
    EXPECT_NE(r.GetDepthBuffer(), nullptr);
  }
}

TEST(RasterBufferLight, TheAmbientIsClampedToPlusOrMinusOne) {
  TestBuffer b(4, 4);
  // SetLight returns the ambient it has stored after clamping, so a caller can learn what took
  // effect: 2.0 comes back as 1.0, and 0.25 unchanged.
  EXPECT_EQ(b.Raster().SetLight({1, 2, 3}, F(2.0)), F(1.0));
  EXPECT_EQ(b.Raster().GetAmbient(), F(1.0));
  EXPECT_EQ(b.Raster().SetLight({1, 2, 3}, F(-3.5)), F(-1.0));
  EXPECT_EQ(b.Raster().SetLight({1, 2, 3}, F(0.25)), F(0.25));
  EXPECT_EQ(b.Raster().GetLightPoint(), (RPoint3{1, 2, 3}));
}

TEST(RasterBufferCurrent, MakeCurrentFillsTheRegistersAndForgetsTheMaterial) {
  RasterScope scope;
  TestBuffer b(31, 9, 1, true, true);
  b.Raster().SetLight({4, 5, 6}, F(0.5));
  b.Raster().SetShadingMode(1);
  RMaterial m;
  // A leftover material is planted first; without it the null check at the end could pass even if
  // MakeCurrent did nothing about the material.
  CurrentRaster().material.material = &m;
  b.Raster().MakeCurrent();
  const RRasterRegisters& r = CurrentRaster();
  EXPECT_EQ(r.width, 31);
  EXPECT_EQ(r.height, 9);
  // 31 pixels and 1 byte of padding make 32, negative because the next row lies lower in memory.
  EXPECT_EQ(r.pitch, -32);
  // The half sizes are whole pixels, halved before the shift: 31 / 2 gives 15 and not 15.5, and 9
  // / 2 gives 4.
  EXPECT_EQ(r.halfWidth, 15 << 16);
  EXPECT_EQ(r.halfHeight, 4 << 16);
  EXPECT_EQ(r.rows, b.Rows());
  EXPECT_EQ(r.lowestRow, b.Rows()[8]) << "rows run up: the last row lies lowest";
  EXPECT_EQ(r.depth, b.Raster().GetDepthBuffer());
  EXPECT_EQ(r.edges[0], b.Raster().GetEdgeTable(0));
  EXPECT_EQ(r.edgeCapacity, 31);
  EXPECT_EQ(r.ambient, F(0.5));
  EXPECT_EQ(r.light, (RPoint3{4, 5, 6}));
  EXPECT_EQ(r.shadingMode, 1);
  EXPECT_EQ(r.material.material, nullptr);
}

class DrawTextureTest : public ::testing::Test {
 protected:
  // A 20 by 10 picture of distinct texels, or with every texel of an even column 0.
  std::unique_ptr<RPaintedTexture> Picture(bool zeroFirst) {
    return Painted(20, 10, [zeroFirst](LONG x, LONG y) -> BYTE { return zeroFirst && x % 2 == 0 ? 0 : Distinct(x, y); });
  }
};

TEST_F(DrawTextureTest, ALeftOffTheBufferCopiesFromFurtherIntoTheTexture) {
  TestBuffer b(16, 12, 2);
  auto t = Picture(false);
  // Ten of the twenty columns lie left of the buffer, which leaves texture columns 10 to 19 for
  // buffer columns 0 to 9. Column 10 is past the texture's end and keeps its 0.
  b.Raster().DrawTexture(*t, -10, 2, 0, 0, 20, 10);
  // Buffer column 0 shows texture column 10; the copy stops at the buffer's right edge.
  for (LONG y = 2; y < 12; ++y)
    for (LONG x = 0; x < 10; ++x) ASSERT_EQ(b.At(x, y), Distinct(x + 10, y - 2)) << x << "," << y;
  EXPECT_EQ(b.At(10, 5), 0);
  EXPECT_EQ(b.Trespasses(), 0);
}

TEST_F(DrawTextureTest, ClipsAtEveryEdgeAndTheSourceRectangle) {
  TestBuffer b(16, 12, 2, true);
  auto t = Picture(false);
  // From (10, 8) the buffer has room for 6 columns and 4 rows, fewer than the texture has left
  // from (3, 1). Pixel (10, 8) shows texel (3, 1).
  b.Raster().DrawTexture(*t, 10, 8, 3, 1, 100, 100);  // the source stops at 20 x 10
  for (LONG y = 0; y < 12; ++y)
    for (LONG x = 0; x < 16; ++x) {
      const bool inside = x >= 10 && y >= 8;
      ASSERT_EQ(b.At(x, y), inside ? Distinct(x - 10 + 3, y - 8 + 1) : 0) << x << "," << y;
    }
  // Clipping four rows at the top must move the source down by as many, so pixel (2, 0) shows
  // texel (2, 4).
  b.Raster().DrawTexture(*t, 0, -4, 0, 0, 5, 10);  // rows 4.. of the texture at the top
  EXPECT_EQ(b.At(2, 0), Distinct(2, 4));
  b.Raster().DrawTexture(*t, 16, 0, 0, 0, 20, 10);  // entirely right of the buffer
  b.Raster().DrawTexture(*t, 0, 0, 5, 0, 4, 10);    // an empty source
  EXPECT_EQ(b.Trespasses(), 0);
}

TEST_F(DrawTextureTest, ATopLeftTexelOfZeroMakesEveryZeroTransparent) {
  TestBuffer b(20, 10);
  b.Fill(99);
  // The texture's first texel alone decides for the whole copy. Here it is 0, so the even columns
  // keep the 99 beneath them.
  auto keyed = Picture(true);
  b.Raster().DrawTexture(*keyed, 0, 0, 0, 0, 20, 10);
  EXPECT_EQ(b.At(0, 0), 99);
  EXPECT_EQ(b.At(1, 0), Distinct(1, 0));
  // Top-left texel 5: everything is copied, zeros too.
  auto whole = Painted(4, 4, [](LONG x, LONG) -> BYTE { return x == 0 ? 5 : 0; });
  b.Raster().DrawTexture(*whole, 0, 0, 0, 0, 4, 4);
  EXPECT_EQ(b.At(0, 0), 5);
  EXPECT_EQ(b.At(1, 0), 0);
}

TEST(ChunkStack, ABigRequestGetsAChunkOfItsSizeAndTheNextSmallOneANewChunk) {
  RChunkStack s;
  // The chunk is exactly as large as the request and therefore full, which is why the 32 bytes
  // that follow need a new chunk of the usual size.
  void* a = s.Alloc(20000);
  EXPECT_EQ(s.GetChunkCount(), 1u);
  EXPECT_EQ(s.GetTopChunkSize(), 20000u);
  void* b = s.Alloc(32);
  EXPECT_EQ(s.GetChunkCount(), 2u);
  EXPECT_EQ(s.GetTopChunkSize(), RChunkStack::kChunkSize);
  EXPECT_NE(a, b);
  void* c = s.Alloc(32);
  // Requests from the same chunk follow each other directly, with nothing stored between them at
  // this size.
  EXPECT_EQ(static_cast<BYTE*>(c) - static_cast<BYTE*>(b), 32);
  EXPECT_EQ(s.GetChunkCount(), 2u);
  // Release(false) keeps one chunk, marked empty, for the next use; Release(true) gives that one
  // back as well. Memory handed out before either call must no longer be used.
  s.Release(false);
  EXPECT_EQ(s.GetChunkCount(), 1u);
  EXPECT_EQ(s.GetTopUsed(), 0u);
  s.Release(true);
  EXPECT_EQ(s.GetChunkCount(), 0u);
}

}  // namespace
