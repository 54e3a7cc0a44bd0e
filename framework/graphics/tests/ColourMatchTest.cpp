#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/tests/ScreenScope.h"

#include <gtest/gtest.h>

namespace {

// Gives a DIB with a header the palette, which makes it the shared colour table. On a
// true-colour display the palette keeps every colour given.
class ColourMatch : public ::testing::Test {
 protected:
  ScreenScope screen_{false};
  void Use(const std::array<XColorQuad, 256>& quads) {
    pal_.Delete();
    pal_.CreateFromQuads(quads.data());
    CDibG d(true);
    d.CreateCore(1, 1, &pal_);
  }
  CPalId pal_;
};

std::array<XColorQuad, 256> Grey() {
  std::array<XColorQuad, 256> q;
  for (int i = 0; i < 256; ++i) q[std::size_t(i)] = {BYTE(i), BYTE(i), BYTE(i), 0};
  return q;
}

}  // namespace

TEST_F(ColourMatch, FindColorTakesTheFirstExactEntryAboveZero) {
  std::array<XColorQuad, 256> q = Grey();
  q[3] = q[200] = {11, 22, 33, 0};
  Use(q);
  EXPECT_EQ(CDibG::FindColor(XRGB(11, 22, 33)), 3);
  EXPECT_EQ(CDibG::FindColor(XRGB(77, 77, 77)), 77);
  // Only entry 0 holds the colour: the nearest reserved entry answers instead.
  q = Grey();
  q[0] = {1, 200, 3, 0};
  Use(q);
  EXPECT_EQ(CDibG::FindColor(XRGB(1, 200, 3)), CDibG::NearestReservedColor(XRGB(1, 200, 3)));
  EXPECT_NE(CDibG::FindColor(XRGB(1, 200, 3)), 0);
  // A colour present only among the static entries is found there exactly.
  q = Grey();
  q[250] = {5, 6, 250, 0};
  Use(q);
  EXPECT_EQ(CDibG::FindColor(XRGB(5, 6, 250)), 250);
}

TEST_F(ColourMatch, NearestReservedStaysInsideTheReservedEntriesAndTiesGoLow) {
  std::array<XColorQuad, 256> q = Grey();
  Use(q);
  EXPECT_EQ(CDibG::NearestReservedColor(XRGB::Black), 10);
  EXPECT_EQ(CDibG::NearestReservedColor(XRGB::White), 245);
  EXPECT_EQ(CDibG::NearestColor(XRGB::White), 255);
  EXPECT_EQ(CDibG::NearestColor(XRGB::Black), 1);
  // A colour halfway between two entries goes to the lower one.
  q = Grey();
  q[40] = {0, 0, 10, 0};
  q[41] = {0, 0, 20, 0};
  Use(q);
  EXPECT_EQ(CDibG::NearestReservedColor(XRGB(0, 0, 15)), 40);
  EXPECT_EQ(CDibG::NearestColor(XRGB(0, 0, 15)), 40);
  // FillColor uses the reserved entries.
  CDibG d;
  d.CreateCore(3, 3, nullptr);
  d.FillColor(XRGB::White);
  EXPECT_EQ(d.GetPixelXY(2, 2), 245);
  d.FillRectColor(XRect(0, 0, 1, 1), XRGB(0, 0, 20));
  EXPECT_EQ(d.GetPixelXY(0, 0), 41);
}

TEST_F(ColourMatch, OnlyDibsWithAHeaderSetTheSharedTable) {
  std::array<XColorQuad, 256> q = Grey();
  q[77] = {1, 2, 3, 0};
  Use(q);
  EXPECT_EQ(CDibG::FindColor(XRGB(1, 2, 3)), 77);
  CPalId other;
  std::array<XColorQuad, 256> r = Grey();
  r[99] = {1, 2, 3, 0};
  other.CreateQuads(r.data());
  CDibG plain;  // no header: the palette is only remembered
  plain.CreateCore(2, 2, &other);
  EXPECT_EQ(plain.GetPalette(), &other);
  EXPECT_EQ(CDibG::FindColor(XRGB(1, 2, 3)), 77);
  CDibG withHeader(true);
  withHeader.CreateCore(2, 2, &other);
  EXPECT_EQ(CDibG::FindColor(XRGB(1, 2, 3)), 99);
  EXPECT_EQ(withHeader.GetHeader()->colors[99], (XColorQuad{1, 2, 3, 0}));
}

TEST_F(ColourMatch, IndexUsageGivesTheHeaderSixteenBitIndices) {
  const int saved = DibShared().colorUsage;
  DibShared().colorUsage = kDibPalColors;
  std::array<XColorQuad, 256> q = Grey();
  pal_.CreateQuads(q.data());
  CDibG d(true);
  d.CreateCore(4, 4, &pal_);
  const BYTE* table = reinterpret_cast<const BYTE*>(d.GetHeader()->colors);
  EXPECT_EQ(table[2 * 200], 200);
  EXPECT_EQ(table[2 * 200 + 1], 0);
  EXPECT_EQ(table[2 * 255], 255);
  DibShared().colorUsage = saved;
}
