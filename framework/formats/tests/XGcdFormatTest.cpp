#include "framework/formats/XGcdFormat.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<BYTE> Pixels(LONG w, LONG h) {
  std::vector<BYTE> px(std::size_t(w * h));
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = BYTE(i % 7 == 0 ? 0 : 10 + (i / 3) % 236);
  return px;
}

std::vector<BYTE> Decode(const std::vector<BYTE>& file, bool swap) {
  XGcdHeader g = ParseGcdHeader(file.data(), file.size(), swap);
  std::vector<BYTE> out(std::size_t(g.width * g.height), 0xEE);
  std::vector<std::uint32_t> index;
  DecodePcxBits(GcdBitsView(file.data(), g), index, XPcxTarget{out.data(), g.width, g.width, g.height},
                RECT{0, 0, g.width, g.height}, RECT{0, 0, g.width, g.height}, nullptr);
  return out;
}

TEST(XGcdFormat, BothByteOrdersReadTheSameAndDecodeBack) {
  const LONG w = 13, h = 5;
  auto px = Pixels(w, h);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    auto file = EncodeGcd(px.data(), w, w, h, -2, 300, 0x12345678, big);
    XGcdHeader g = ParseGcdHeader(file.data(), file.size(), big);
    EXPECT_EQ(g.width, w);
    EXPECT_EQ(g.height, h);
    EXPECT_EQ(g.hotSpotX, -2);
    EXPECT_EQ(g.hotSpotY, 300);
    EXPECT_EQ(g.depth, 8);
    EXPECT_EQ(g.bytesPerLine, 14);
    EXPECT_EQ(g.paletteId, 0x12345678);
    EXPECT_EQ(g.bitsOffset, 68u);
    EXPECT_EQ(Decode(file, big), px);
    // The header is swapped on a copy only.
    EXPECT_EQ(file[31], 0);
    EXPECT_EQ(file[67], 0);
  }
}

TEST(XGcdFormat, HeightComesFirstAndBitsFollowTheOffsetWord) {
  std::vector<BYTE> f(80, 0);
  f[10] = 40;  // bits at 72
  f[36] = 3;   // height
  f[38] = 5;   // width
  f[44] = 8;
  f[46] = 6;
  XGcdHeader g = ParseGcdHeader(f.data(), f.size(), false);
  EXPECT_EQ(g.height, 3);
  EXPECT_EQ(g.width, 5);
  EXPECT_EQ(g.bitsOffset, 72u);
  EXPECT_EQ(g.bitsLength, 8u);
}

TEST(XGcdFormat, SwapGuardSkipsBlocksMarkedSwapped) {
  auto px = Pixels(4, 2);
  auto file = EncodeGcd(px.data(), 4, 4, 2, 1, 2, 77, false);
  // Little-endian data in an archive of the other byte order, both blocks marked: unswapped.
  file[31] = 1;
  file[67] = 1;
  XGcdHeader g = ParseGcdHeader(file.data(), file.size(), true);
  EXPECT_EQ(g.width, 4);
  EXPECT_EQ(g.height, 2);
  EXPECT_EQ(g.paletteId, 77);
  // Only the second block marked: the bits offset (first block) is swapped, so it points far
  // past the end and the picture is refused.
  file[31] = 0;
  EXPECT_THROW(ParseGcdHeader(file.data(), file.size(), true), CResourceException);
  // The guard on a copy: marks are set once, a second swap changes nothing.
  XGcdHeaderBytes h{};
  h[0] = 1;
  h[36] = 2;
  SwapGcdHeader(h);
  EXPECT_EQ(h[1], 1);
  EXPECT_EQ(h[37], 2);
  EXPECT_EQ(h[31], 1);
  EXPECT_EQ(h[67], 1);
  SwapGcdHeader(h);
  EXPECT_EQ(h[1], 1);
  EXPECT_EQ(h[37], 2);
}

TEST(XGcdFormat, DepthAndDepthByteAreNotSwapped) {
  auto px = Pixels(4, 2);
  auto file = EncodeGcd(px.data(), 4, 4, 2, 0, 0, 1, true);
  file[44] = 4;
  file[45] = 9;
  XGcdHeader g = ParseGcdHeader(file.data(), file.size(), true);
  EXPECT_EQ(g.depth, 4);
  // A depth other than 8 draws nothing.
  EXPECT_EQ(Decode(file, true), std::vector<BYTE>(8, 0xEE));
}

TEST(XGcdFormat, InconsistentHeadersAreRefused) {
  auto px = Pixels(6, 3);
  auto good = EncodeGcd(px.data(), 6, 6, 3, 0, 0, 1, false);
  struct Case {
    const char* what;
    std::size_t at;
    BYTE lo, hi;
  } cases[] = {
      {"bits beyond the end (negative length)", 10, 0xFF, 0xFF},
      {"bits inside the header", 10, 4, 0},
      {"zero height", 36, 0, 0},
      {"negative width", 38, 0xFE, 0xFF},
      {"lines shorter than the width", 46, 5, 0},
      {"negative bytes per line", 46, 0xF0, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = good;
    f[c.at] = c.lo;
    f[c.at + 1] = c.hi;
    EXPECT_THROW(ParseGcdHeader(f.data(), f.size(), false), CResourceException);
  }
  EXPECT_THROW(ParseGcdHeader(good.data(), 67, false), CResourceException);
  EXPECT_NO_THROW(ParseGcdHeader(good.data(), 68, false));  // bits empty: draws nothing
}

}  // namespace
