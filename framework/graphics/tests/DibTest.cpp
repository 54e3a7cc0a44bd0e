/*
 * Checks the 8-bit DIB class by drawing into small bitmaps and comparing the pixels read back with
 * values worked out separately. DibTest sets the shared orientation before a test creates its DIBs
 * and puts it back afterwards, so its tests go through once with bottom-up rows and once with
 * top-down rows. Pattern makes repeatable pictures and Pixels reads them out free of stride and
 * row order, which lets the expectations be written in picture coordinates. The copy tests go from
 * hand-written cases to random ones judged by slow reference code. The resource tests build bitmap
 * bytes in memory and feed them to the loaders through a callback or a resource table.
 */
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/tests/ScreenScope.h"

#include "platform/machine/ExeResources.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Runs each test under both row orientations of new DIBs.
class DibTest : public ::testing::TestWithParam<int> {
 protected:
  // The orientation is shared state, so it is saved here and restored in TearDown; otherwise the
  // last parameter would leak into the plain TEST cases. It has to be set before the test body
  // creates a DIB.
  void SetUp() override {
    saved_ = DibShared().orientation;
    DibShared().orientation = GetParam();
  }
  void TearDown() override { DibShared().orientation = saved_; }

  // Fills the DIB with pseudo-random pixels from 1 to 255, the same ones for the same seed and
  // size. With zeroOneIn = n, about one pixel in n becomes 0, the value that transparent copies
  // skip. With zeroOneIn = 0 there are no zeros.
  static void Pattern(CDibG& d, unsigned seed, int zeroOneIn) {
    std::mt19937 rng(seed);
    for (LONG y = 0; y < d.GetHeight(); ++y)
      for (LONG x = 0; x < d.GetWidth(); ++x) {
        BYTE v = BYTE(1 + rng() % 255);
        // The test of zeroOneIn comes first because it also keeps the modulo from dividing by
        // zero.
        if (zeroOneIn && rng() % unsigned(zeroOneIn) == 0) v = 0;
        d.SetPixelXY(x, y, v);
      }
  }
  // Lists the picture from the top row down without padding bytes, so pixel (x, y) is at index y *
  // width + x under both orientations. Tests index into the result by that formula.
  static std::vector<BYTE> Pixels(const CDibG& d) {
    std::vector<BYTE> v;
    for (LONG y = 0; y < d.GetHeight(); ++y)
      for (LONG x = 0; x < d.GetWidth(); ++x) v.push_back(d.GetPixelXY(x, y));
    return v;
  }

 private:
  int saved_ = kBottomUp;
};

// The lambda turns the parameter into a readable suffix; gtest accepts only letters, digits and
// underscores in such names.
INSTANTIATE_TEST_SUITE_P(Orientations, DibTest, ::testing::Values(kBottomUp, kTopDown),
                         [](const auto& info) { return info.param == kBottomUp ? "BottomUp" : "TopDown"; });

}  // namespace

TEST(DibLayout, StrideIsPaddedToFourBytes) {
  // Rows of one byte a pixel are rounded up to a multiple of four: 13 becomes 16, while 12 stays
  // 12. Width 0 gives stride 0 and so an image size of 0 even with three rows.
  struct Case {
    LONG width, stride;
  } cases[] = {{10, 12}, {12, 12}, {13, 16}, {1, 4}, {4, 4}, {5, 8}, {640, 640}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CDibG::StrideFor(c.width), c.stride) << c.width;
    CDibG d;
    d.CreateCore(c.width, 3, nullptr);
    EXPECT_EQ(d.GetStride(), c.stride);
    EXPECT_EQ(d.GetImageSize(), 3 * c.stride);
  }
}

TEST_P(DibTest, RowTableFollowsTheOrientation) {
  // Constructed with true here and in CopyFromAndAssign, the two tests that go on to use
  // GetHeader().
  CDibG d(true);
  ASSERT_EQ(d.CreateCore(10, 4, nullptr), 0);
  EXPECT_EQ(d.CreateCore(20, 20, nullptr), 1) << "a created DIB is left as it is";
  EXPECT_EQ(d.GetWidth(), 10);
  EXPECT_EQ(d.GetHeight(), 4);
  EXPECT_EQ(d.GetHeader()->header.height, -4) << "the header describes a top-down DIB";
  // For a plain CDibG these bounds name the last column and row themselves, 9 and 3 for a 10 x 4
  // DIB. PixelRect() and the bounds of a placed CDibGX have an exclusive right and bottom instead.
  EXPECT_EQ(d.GetBounds(), XRect(0, 0, 9, 3));
  for (LONG y = 0; y < 4; ++y) {
    // Width 10 has stride 12. Bottom-up storage puts picture row 0 at offset 36 and row 3 at
    // offset 0; top-down storage puts them at 0 and 36.
    LONG want = GetParam() == kTopDown ? y * 12 : (3 - y) * 12;
    EXPECT_EQ(d.GetRowOffset(y), want);
    EXPECT_EQ(d.GetRowPtr(y), d.GetBits() + want);
  }
  // SetPixelXY returns the byte offset it wrote to: 12 + 3 = 15 for top-down rows, 24 + 3 = 27 for
  // bottom-up ones.
  EXPECT_EQ(d.SetPixelXY(3, 1, 77), d.GetRowOffset(1) + 3);
  EXPECT_EQ(d.GetPixel(XPoint(3, 1)), 77);
  EXPECT_TRUE(d.IsValid());
  d.Free();
  EXPECT_FALSE(d.IsValid());
  EXPECT_FALSE(d.IsCreated());
  EXPECT_FALSE(d.HasHeader()) << "freeing drops the header";
}

TEST_P(DibTest, FillsReachTheLastRowAndColumn) {
  CDibG d;
  d.CreateCore(13, 5, nullptr);
  d.Fill(9);
  // Width 13 has stride 16, so the image is 80 bytes. Fill works on the whole buffer, unlike
  // FillRect, which is checked through pixels only.
  for (LONG i = 0; i < d.GetImageSize(); ++i) ASSERT_EQ(d.GetBits()[i], 9) << "padding too";
  d.FillRect(d.PixelRect(), 4);
  for (BYTE v : Pixels(d)) EXPECT_EQ(v, 4);
  d.FillRect(XRect(-5, -5, 100, 100), 6);
  for (BYTE v : Pixels(d)) EXPECT_EQ(v, 6);
  // Cut to the DIB, this leaves columns 11 and 12 of rows 3 and 4. The four checks below look just
  // inside and just outside that corner.
  d.FillRect(XRect(11, 3, 40, 40), 1);
  EXPECT_EQ(d.GetPixelXY(12, 4), 1);
  EXPECT_EQ(d.GetPixelXY(11, 3), 1);
  EXPECT_EQ(d.GetPixelXY(10, 4), 6);
  EXPECT_EQ(d.GetPixelXY(12, 2), 6);
  // Left equals right, so there is no column to fill although the rectangle has a height.
  d.FillRect(XRect(3, 3, 3, 9), 2);  // empty
  EXPECT_EQ(d.GetPixelXY(3, 3), 6);
}

TEST_P(DibTest, OpaqueTransparentMirroredAndFlippedCopies) {
  // Source 3 x 2:  1 0 3
  //                4 5 0
  CDibG s;
  s.CreateCore(3, 2, nullptr);
  const BYTE src[2][3] = {{1, 0, 3}, {4, 5, 0}};
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x) s.SetPixelXY(x, y, src[y][x]);
  // Bit 1 skips source zeros, bit 2 reverses the columns and bit 4 reverses the rows. With flags 3
  // the first row 1 0 3 is reversed to 3 0 1, and its zero then lets the background 9 show: 3 9 1.
  struct Case {
    int flags;
    BYTE want[2][3];
  } cases[] = {
      {0, {{1, 0, 3}, {4, 5, 0}}},
      {1, {{1, 9, 3}, {4, 5, 9}}},
      {2, {{3, 0, 1}, {0, 5, 4}}},
      {3, {{3, 9, 1}, {9, 5, 4}}},
      {4, {{4, 5, 0}, {1, 0, 3}}},
      {6, {{0, 5, 4}, {3, 0, 1}}},  // turned by 180 degrees
      {7, {{9, 5, 4}, {3, 9, 1}}},
      {8 | 1, {{1, 9, 3}, {4, 5, 9}}},  // only the low three bits count
  };
  for (const Case& c : cases) {
    CDibG d;
    // The 3 x 2 copy lands at (1, 1) in a 5 x 4 DIB, which leaves a border one pixel wide on all
    // four sides. The border must still hold 9, so a write outside the target is noticed.
    d.CreateCore(5, 4, nullptr);
    d.Fill(9);
    d.Copy(s, XPoint(0, 0), XPoint(1, 1), XSize(3, 2), nullptr, c.flags);
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 5; ++x) {
        bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
        BYTE want = inside ? c.want[y - 1][x - 1] : 9;
        EXPECT_EQ(d.GetPixelXY(x, y), want) << "flags " << c.flags << " at " << x << "," << y;
      }
    // The stretched entry point with equal sizes gives the same.
    CDibG e;
    e.CreateCore(5, 4, nullptr);
    e.Fill(9);
    e.CopyStretched(s, XRect(1, 1, 4, 3), XRect(0, 0, 3, 2), nullptr, c.flags);
    EXPECT_EQ(Pixels(e), Pixels(d)) << c.flags;
  }
}

TEST_P(DibTest, MirrorsWithinTheSourceRectangle) {
  // The source pixels 10 * y + x + 1 are all different, which makes a read from a wrong place
  // visible.
  CDibG s;
  s.CreateCore(8, 6, nullptr);
  for (LONG y = 0; y < 6; ++y)
    for (LONG x = 0; x < 8; ++x) s.SetPixelXY(x, y, BYTE(10 * y + x + 1));
  CDibG d;
  d.CreateCore(4, 3, nullptr);
  // The 4 x 3 block at (3, 2) of the source, mirrored and flipped.
  d.Copy(s, XPoint(3, 2), XPoint(0, 0), XSize(4, 3), nullptr, kCopyMirrored | kCopyFlipped);
  // Mirroring counts back from the last column and row of the block, not of the DIB: target (0, 0)
  // shows source (6, 4), which holds 47.
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 4; ++x)
      EXPECT_EQ(d.GetPixelXY(x, y), s.GetPixelXY(3 + 3 - x, 2 + 2 - y)) << x << "," << y;
  // A stretched mirror of a sub-rectangle stays inside it too.
  CDibG e;
  e.CreateCore(8, 3, nullptr);
  e.CopyStretched(s, XRect(0, 0, 8, 3), XRect(3, 2, 7, 5), nullptr, kCopyMirrored);
  // Columns 3 to 6 are doubled and reversed, so target columns 0 and 1 show source column 6, and 6
  // and 7 show column 3.
  for (LONG x = 0; x < 8; ++x) EXPECT_EQ(e.GetPixelXY(x, 0), s.GetPixelXY(6 - x / 2, 2)) << x;
}

namespace {

// The pixel a same-size copy must leave at (x, y), by the definition of the copy.
int ExpectedSameSize(const CDibG& s, XPoint sp, XPoint dp, XSize size, const XRect* clip, int flags,
                     LONG x, LONG y) {
  // The result is an int so that -1 can mean "the target keeps its old pixel", apart from the
  // pixel values 0 to 255. A zero or negative size contains no point and ends here.
  if (x < dp.x || x >= dp.x + size.cx || y < dp.y || y >= dp.y + size.cy) return -1;
  if (clip && !clip->Contains(XPoint(x, y))) return -1;
  LONG i = x - dp.x, j = y - dp.y;
  // The mirrored position comes from the full requested size, before cutting. With a width of 10,
  // target offset 0 reads source offset 9 even if part of the copy lies outside the DIB or the
  // clip.
  LONG sx = sp.x + ((flags & 2) ? size.cx - 1 - i : i);
  LONG sy = sp.y + ((flags & 4) ? size.cy - 1 - j : j);
  if (sx < 0 || sy < 0 || sx >= s.GetWidth() || sy >= s.GetHeight()) return -1;
  BYTE v = s.GetPixelXY(sx, sy);
  if ((flags & 1) && v == 0) return -1;
  return v;
}

}  // namespace

TEST_P(DibTest, EveryCopyIsCutToBothDibsAndTheClip) {
  CDibG s;
  s.CreateCore(37, 21, nullptr);
  // About a quarter of the source is zero, which gives the transparent flag something to skip. The
  // targets below hold no zeros, so a zero copied by mistake differs from the old pixel.
  Pattern(s, 7, 4);
  std::mt19937 rng(11);
  // Both ends of the range can come up. The seed is fixed, so a failing round number points to the
  // same case when the same build is run again.
  auto r = [&](int lo, int hi) { return LONG(lo + int(rng() % unsigned(hi - lo + 1))); };
  for (int round = 0; round < 400; ++round) {
    CDibG d;
    d.CreateCore(r(1, 30), r(1, 25), nullptr);
    Pattern(d, unsigned(round), 0);
    std::vector<BYTE> before = Pixels(d);
    // Positions start as low as -20 and reach past the far edges, so copies are cut on each side
    // or miss the DIB altogether.
    XPoint sp(r(-20, 40), r(-20, 30)), dp(r(-20, 35), r(-20, 30));
    // Sizes go down to -2; such copies must leave the target alone.
    XSize size(r(-2, 45), r(-2, 30));
    // The edges are drawn independently, so left can exceed right. ExpectedSameSize relies on
    // Contains() for these clips too.
    XRect clipRect(r(-10, 20), r(-10, 20), r(-5, 40), r(-5, 40));
    const XRect* clip = round % 3 == 0 ? nullptr : &clipRect;
    int flags = r(0, 7);
    d.Copy(s, sp, dp, size, clip, flags);
    for (LONG y = 0; y < d.GetHeight(); ++y)
      for (LONG x = 0; x < d.GetWidth(); ++x) {
        int want = ExpectedSameSize(s, sp, dp, size, clip, flags, x, y);
        // A negative expectation stands for the pixel the target had before the copy.
        if (want < 0) want = before[std::size_t(y * d.GetWidth() + x)];
        ASSERT_EQ(d.GetPixelXY(x, y), want) << "round " << round << " at " << x << "," << y;
      }
  }
}

TEST_P(DibTest, StretchedCopiesDoubleAndHalve) {
  CDibG s;
  s.CreateCore(4, 2, nullptr);
  Pattern(s, 3, 3);
  CDibG d;
  d.CreateCore(8, 4, nullptr);
  d.Fill(250);
  d.CopyStretched(s, XRect(0, 0, 8, 4), XRect(0, 0, 4, 2), nullptr, 0);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(d.GetPixelXY(x, y), s.GetPixelXY(x / 2, y / 2));
  d.Fill(250);
  d.CopyStretchedTransparent(s, XRect(0, 0, 8, 4), XRect(0, 0, 4, 2), nullptr);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 8; ++x) {
      BYTE v = s.GetPixelXY(x / 2, y / 2);
      EXPECT_EQ(d.GetPixelXY(x, y), v ? v : 250);
    }
  CDibG h;
  h.CreateCore(2, 1, nullptr);
  // Halving picks pixels and does not average them: the two target pixels are source columns 0 and
  // 2 of row 0.
  h.CopyStretchedOpaque(s, XRect(0, 0, 2, 1), XRect(0, 0, 4, 2), nullptr);
  EXPECT_EQ(h.GetPixelXY(0, 0), s.GetPixelXY(0, 0));
  EXPECT_EQ(h.GetPixelXY(1, 0), s.GetPixelXY(2, 0));
  // Flipped and mirrored together: a half-turn of the enlarged picture.
  d.CopyStretched(s, XRect(0, 0, 8, 4), XRect(0, 0, 4, 2), nullptr, kCopyMirrored | kCopyFlipped);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(d.GetPixelXY(x, y), s.GetPixelXY(3 - x / 2, 1 - y / 2));
}

TEST_P(DibTest, StretchedCopyAtNegativeCoordinatesShowsTheMatchingPart) {
  CDibG s;
  s.CreateCore(10, 10, nullptr);
  Pattern(s, 5, 0);
  CDibG d;
  d.CreateCore(12, 12, nullptr);
  d.Fill(0);
  // Twice the size, starting at (-6, -4): pixel (0, 0) shows source (3, 2).
  d.CopyStretched(s, XRect(-6, -4, 14, 16), XRect(0, 0, 10, 10), nullptr, 0);
  // The far corner (11, 11) shows source ((11 + 6) / 2, (11 + 4) / 2) = (8, 7). The target was
  // filled with 0 and the pattern has no zeros, so a pixel left unwritten fails.
  for (LONG y = 0; y < 12; ++y)
    for (LONG x = 0; x < 12; ++x) EXPECT_EQ(d.GetPixelXY(x, y), s.GetPixelXY((x + 6) / 2, (y + 4) / 2));
}

TEST_P(DibTest, ClippedStretchShowsThePixelsOfTheWholeStretch) {
  CDibG s;
  s.CreateCore(23, 17, nullptr);
  Pattern(s, 9, 5);
  std::mt19937 rng(4);
  auto r = [&](int lo, int hi) { return LONG(lo + int(rng() % unsigned(hi - lo + 1))); };
  for (int round = 0; round < 200; ++round) {
    XRect dest(r(-15, 10), r(-15, 10), 0, 0);
    // Right and bottom are built from left and top plus at least 1, so neither rectangle is ever
    // empty and the scale is defined.
    dest.right = dest.left + r(1, 50);
    dest.bottom = dest.top + r(1, 40);
    // Source rectangles may pass the source's edges.
    XRect src(r(-5, 15), r(-5, 10), 0, 0);
    src.right = src.left + r(1, 30);
    src.bottom = src.top + r(1, 25);
    int flags = r(0, 7);
    CDibG whole, clipped;
    whole.CreateCore(30, 28, nullptr);
    clipped.CreateCore(30, 28, nullptr);
    whole.Fill(255);
    clipped.Fill(255);
    // The stretch without a clip serves as the reference. A clipped stretch has to keep the scale
    // and starting point of the whole rectangle; working them out again from the cut rectangle
    // would shift the sampled pixels.
    whole.CopyStretched(s, dest, src, nullptr, flags);
    XRect clip(r(-5, 20), r(-5, 20), r(0, 35), r(0, 35));
    clipped.CopyStretched(s, dest, src, &clip, flags);
    for (LONG y = 0; y < 28; ++y)
      for (LONG x = 0; x < 30; ++x) {
        // Outside the clip the fill value 255 must survive. Where the whole stretch wrote nothing,
        // both DIBs still hold 255 and agree as well.
        BYTE want = clip.Contains(XPoint(x, y)) ? whole.GetPixelXY(x, y) : 255;
        ASSERT_EQ(clipped.GetPixelXY(x, y), want) << "round " << round << " at " << x << "," << y;
      }
  }
}

// Every copy against a pixel-by-pixel reference: same-size and stretched (larger, smaller,
// mirrored, flipped, transparent), rows long enough for the wide kernels and their tails.
TEST_P(DibTest, CopiesMatchAPixelByPixelReferenceAtEverySizeAndScale) {
  std::mt19937 rng(11);
  auto r = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
  CDibG s;
  s.CreateCore(220, 40, nullptr);
  Pattern(s, 3, 3);
  for (int round = 0; round < 300; ++round) {
    CDibG d;
    d.CreateCore(260, 44, nullptr);
    Pattern(d, unsigned(round), 0);
    CDibG before;
    before.Assign(d);
    XRect dest(r(-20, 40), r(-5, 10), 0, 0);
    dest.right = dest.left + r(1, 240);
    dest.bottom = dest.top + r(1, 40);
    XRect src(r(-10, 60), r(-3, 10), 0, 0);
    // Every third round gives the source the target's size, so the one-to-one case is sure to come
    // up among the random scales.
    src.right = src.left + (round % 3 == 0 ? dest.Width() : r(1, 200));
    src.bottom = src.top + (round % 3 == 0 ? dest.Height() : r(1, 35));
    const int flags = r(0, 7);
    d.CopyStretched(s, dest, src, nullptr, flags);
    const std::int64_t dw = dest.Width(), dh = dest.Height(), sw = src.Width(), sh = src.Height();
    // The steps are 16.16 fixed point and rounded down, and that rounding is part of the expected
    // result. Stretching 2 columns to 6 gives a step of 131072 / 6 = 21845; target column 3
    // reaches 65535, which is still source column 0, where exact arithmetic would give column 1.
    const std::int64_t stepX = (sw << 16) / dw, stepY = (sh << 16) / dh;
    for (LONG y = 0; y < d.GetHeight(); ++y)
      for (LONG x = 0; x < d.GetWidth(); ++x) {
        BYTE want = before.GetPixelXY(x, y);
        if (x >= dest.left && x < dest.right && y >= dest.top && y < dest.bottom) {
          const std::int64_t ox = std::min(((x - dest.left) * stepX) >> 16, sw - 1);
          const std::int64_t oy = std::min(((y - dest.top) * stepY) >> 16, sh - 1);
          // The position is sampled first and then counted back from the far edge. Mirrored copies
          // therefore round the same way as plain ones.
          const std::int64_t sx = (flags & kCopyMirrored) ? src.right - 1 - ox : src.left + ox;
          const std::int64_t sy = (flags & kCopyFlipped) ? src.bottom - 1 - oy : src.top + oy;
          // The source rectangle may pass the edges of the source DIB; target pixels that map
          // outside it keep their old value.
          if (sx >= 0 && sx < s.GetWidth() && sy >= 0 && sy < s.GetHeight()) {
            const BYTE v = s.GetPixelXY(LONG(sx), LONG(sy));
            if (!(flags & kCopyTransparent) || v != 0) want = v;
          }
        }
        ASSERT_EQ(d.GetPixelXY(x, y), want) << "round " << round << " flags " << flags << " at " << x << "," << y;
      }
  }
}

TEST_P(DibTest, CopyOntoItselfReadsTheOldPixels) {
  CDibG d;
  d.CreateCore(16, 8, nullptr);
  Pattern(d, 1, 0);
  CDibG ref;
  ref.Assign(d);
  // Source and target overlap. Pixel (6, 4) must show the old pixel (3, 2), which this same copy
  // replaces with the old (0, 0), so reading pixels already written would fail. The untouched copy
  // in ref supplies the old values.
  d.Copy(d, XPoint(0, 0), XPoint(3, 2), XSize(10, 5), nullptr, 0);
  for (LONG y = 2; y < 7; ++y)
    for (LONG x = 3; x < 13; ++x) EXPECT_EQ(d.GetPixelXY(x, y), ref.GetPixelXY(x - 3, y - 2));
}

TEST_P(DibTest, CopyFromAndAssign) {
  CDibG s(true);
  s.CreateCore(7, 3, nullptr);
  Pattern(s, 2, 0);
  // A changed colour entry shows that Assign carries the header's colour table along with the
  // pixels.
  s.GetHeader()->colors[5] = XColorQuad{1, 2, 3, 0};
  CDibG fresh(true);
  fresh.Assign(s);  // a fresh DIB becomes a copy
  ASSERT_TRUE(fresh.IsValid());
  EXPECT_EQ(fresh.GetSize(), XSize(7, 3));
  EXPECT_EQ(Pixels(fresh), Pixels(s));
  EXPECT_EQ(fresh.GetHeader()->colors[5], (XColorQuad{1, 2, 3, 0}));

  CDibG other;
  other.CreateCore(6, 3, nullptr);
  other.Fill(42);
  other.CopyFrom(s, false);  // different sizes: nothing
  for (BYTE v : Pixels(other)) EXPECT_EQ(v, 42);
  other.CopyFrom(other, false);
  for (BYTE v : Pixels(other)) EXPECT_EQ(v, 42);

  CDibG empty;
  CDibG zero;
  // The source was never created. The copy has to throw here, not return silently as it does for
  // the mismatched sizes above.
  zero.CreateCore(0, 0, nullptr);
  EXPECT_THROW(zero.CopyFrom(empty, false), CMemoryException) << "copying an invalid DIB";
}

TEST_P(DibTest, FlipVertical) {
  CDibG d;
  d.CreateCore(5, 5, nullptr);
  Pattern(d, 8, 0);
  std::vector<BYTE> before = Pixels(d);
  d.FlipVertical();
  // Row 0 now holds what was at indices 20 to 24 of the earlier listing. The height is odd, so the
  // middle row 2 stays in place.
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 5; ++x) EXPECT_EQ(d.GetPixelXY(x, y), before[std::size_t((4 - y) * 5 + x)]);
}

namespace {

// A bitmap resource: 40-byte header, 256 colour entries, rows bottom-up (top-down when
// `topDown`), the pixel of column x in picture row y being rowValue(x, y).
std::vector<BYTE> BitmapBytes(LONG w, LONG h, bool topDown) {
  // The header and the 256 four-byte colour entries take 1064 bytes; the rows are appended after
  // them. Fields not set below stay zero.
  std::vector<BYTE> b(40 + 1024, 0);
  // Writes a 32-bit number with its lowest byte first, as the bitmap format stores it.
  auto put32 = [&](std::size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = BYTE(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, DWORD(w));
  // A negative height is how a bitmap header marks rows stored from the top down.
  put32(8, DWORD(topDown ? -h : h));
  // One plane and 8 bits a pixel. Both are 16-bit fields whose high bytes stay zero.
  b[12] = 1;
  b[14] = 8;
  for (int i = 0; i < 256; ++i) {
    b[40 + 4 * std::size_t(i)] = BYTE(i);            // blue
    b[40 + 4 * std::size_t(i) + 1] = BYTE(255 - i);  // green
    b[40 + 4 * std::size_t(i) + 2] = BYTE(i / 2);    // red
  }
  const LONG stride = CDibG::StrideFor(w);
  for (LONG m = 0; m < h; ++m) {
    LONG row = topDown ? m : h - 1 - m;  // the picture row stored at memory row m
    // Padding gets 0xEE so that a loader stepping by width instead of stride picks up wrong
    // pixels: width 5 has three such bytes a row. The pixel (4, 2) holds 2 * 16 + 4 + 1 = 37.
    for (LONG x = 0; x < stride; ++x) b.push_back(x < w ? BYTE(row * 16 + x + 1) : 0xEE);
  }
  return b;
}

}  // namespace

TEST_P(DibTest, LoadsBitmapResourcesTheRightWayUp) {
  ScreenScope screen(false);
  for (bool topDown : {false, true}) {
    std::vector<BYTE> bmp = BitmapBytes(5, 3, topDown);
    // A new palette for each pass proves that this load filled it. It is declared before the DIB,
    // whose GetPalette() returns its address, and is therefore destroyed after it.
    CPalId pal;
    CDibGX d;
    d.LoadBitmapBytes(bmp.data(), bmp.size(), pal);
    ASSERT_TRUE(d.IsValid());
    EXPECT_EQ(d.GetSize(), XSize(5, 3));
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 5; ++x) EXPECT_EQ(d.GetPixelXY(x, y), y * 16 + x + 1) << topDown;
    ASSERT_TRUE(pal.IsValid()) << "the palette is built from the bitmap";
    XPaletteEntry e;
    pal.GetEntries(100, 1, &e);
    // Entry 100 was stored as blue 100, green 155, red 50 and comes back with red first.
    EXPECT_EQ(e, (XPaletteEntry{50, 155, 100, 0}));
    EXPECT_EQ(d.GetPalette(), &pal);
  }
}

TEST(DibResources, BadBitmapsAreRefused) {
  std::vector<BYTE> good = BitmapBytes(5, 3, false);
  CPalId pal;
  CDibG d;
  EXPECT_NO_THROW(d.LoadBitmapBytes(good.data(), good.size(), pal));
  // The good bitmap has 1064 + 3 * 8 = 1088 bytes. Dropping only the last one, a padding byte,
  // must already be refused.
  std::vector<BYTE> shortRows(good.begin(), good.end() - 1);
  EXPECT_THROW(d.LoadBitmapBytes(shortRows.data(), shortRows.size(), pal), CResourceException);
  // 1063 bytes end one short of the complete colour table.
  EXPECT_THROW(d.LoadBitmapBytes(good.data(), 1063, pal), CResourceException);
  std::vector<BYTE> deep = good;
  deep[14] = 24;
  EXPECT_THROW(d.LoadBitmapBytes(deep.data(), deep.size(), pal), CResourceException);
  std::vector<BYTE> wide = good;
  // Byte 7 is the top byte of the width, which becomes 0x40000005. Its stride times 3 rows no
  // longer fits a signed 32-bit number, so the case also exercises the size arithmetic.
  wide[7] = 0x40;  // width far beyond the data
  EXPECT_THROW(d.LoadBitmapBytes(wide.data(), wide.size(), pal), CResourceException);
}

TEST(DibResources, LoadsByResourceNumber) {
  std::vector<XString> asked;
  // The callback records the names it is asked for; returning false means it has no such bitmap,
  // which the load reports as a CResourceException. A number is passed on as "#" and its decimal
  // digits, a negative one with its sign.
  SetBitmapResourceSource([&](const XString& name, std::vector<BYTE>& bytes) {
    asked.push_back(name);
    if (name != "#5001") return false;
    bytes = BitmapBytes(4, 2, false);
    return true;
  });
  CPalId pal;
  CDibGX d;
  d.LoadFromResourceId(5001, pal);
  EXPECT_EQ(d.GetSize(), XSize(4, 2));
  EXPECT_THROW(d.LoadFromResourceId(-7, pal), CResourceException);
  EXPECT_EQ(asked, (std::vector<XString>{"#5001", "#-7"}));
  // The callback refers to the local list, so it must be removed before the test returns.
  SetBitmapResourceSource(nullptr);
}

TEST(DibPlaced, BoundsAndHitTests) {
  CDibGX d;
  d.CreateCore(10, 5, nullptr);
  d.x = 20;
  d.y = 30;
  EXPECT_EQ(d.GetBounds(), XRect(20, 30, 30, 35));
  EXPECT_TRUE(d.HitTest(XPoint(20, 30)));
  EXPECT_TRUE(d.HitTest(XPoint(29, 34)));
  EXPECT_FALSE(d.HitTest(XPoint(30, 34)));
  EXPECT_FALSE(d.HitTest(XPoint(29, 35)));
  // The offset moves the placed rectangle, not the point: by (-20, -30) it starts at (0, 0) and
  // contains (1, 1). By (1, 0) it starts at x = 21 and misses (20, 30).
  EXPECT_TRUE(d.HitTestOffset(XPoint(1, 1), XPoint(-20, -30)));
  EXPECT_FALSE(d.HitTestOffset(XPoint(20, 30), XPoint(1, 0)));
  // A placed DIB's fill still covers its own pixels.
  d.FillRect(d.PixelRect(), 3);
  EXPECT_EQ(d.GetPixelXY(9, 4), 3);
}

TEST(DibResources, TheProgramsBitmapResourcesByNumberAndName) {
  ScreenScope screen(false);
  // A whole bitmap file: its 14-byte file header, then the bitmap.
  static std::vector<BYTE> file = [] {
    // The last four bytes give the offset of the pixels, 0x436 = 1078, which is 14 + 40 + 1024.
    std::vector<BYTE> f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0};
    std::vector<BYTE> b = BitmapBytes(6, 2, false);
    f.insert(f.end(), b.begin(), b.end());
    return f;
  }();
  static std::vector<BYTE> bare = BitmapBytes(3, 3, false);
  // The table only points at the bytes of the two vectors, so those are static as well and set up
  // before it. One entry goes by number and the other by name.
  static const platform::ExeResource table[] = {
      {platform::ExeResType::Bitmap, 5002, nullptr, file.data(), file.size()},
      {platform::ExeResType::Bitmap, 0, "SPLASH", bare.data(), bare.size()},
  };
  platform::ScopedExeResources scoped({table, 2});
  // With no callback set, the loads below are answered from the table.
  SetBitmapResourceSource(nullptr);
  CPalId pal;
  CDibGX d;
  d.LoadFromResourceId(5002, pal);
  EXPECT_EQ(d.GetSize(), XSize(6, 2));
  EXPECT_EQ(d.GetPixelXY(5, 1), 16 + 5 + 1);
  // The name is found although its case differs from the table's. Loading again replaces the
  // picture, whereas CreateCore leaves a created DIB as it is.
  d.LoadResource("splash", pal);
  EXPECT_EQ(d.GetSize(), XSize(3, 3));
  EXPECT_THROW(d.LoadFromResourceId(5003, pal), CResourceException);
  // The text after "#" has to be a number as a whole; this must not be taken for 5002.
  EXPECT_THROW(d.LoadResource("#5002x", pal), CResourceException);
}
