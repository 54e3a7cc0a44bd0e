#include "framework/formats/XPcxFormat.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace {

// A picture with long runs, values of 0xC0 and above, and an odd width (so rows are padded).
std::vector<BYTE> TestPixels(LONG w, LONG h) {
  std::vector<BYTE> px(std::size_t(w * h));
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      px[std::size_t(y * w + x)] = x < 70 ? BYTE(10 + y) : BYTE((x * 7 + y * 13) % 256);
  return px;
}

std::vector<XPcxRgb> TestPalette() {
  std::vector<XPcxRgb> pal(256);
  for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i * 3)};
  return pal;
}

// A 128-byte header with the given fields, followed by bits.
std::vector<BYTE> RawPcx(int bpp, int xMin, int yMin, int xMax, int yMax, int planes, int planeLine,
                         const std::vector<BYTE>& bits) {
  std::vector<BYTE> f(kPcxHeaderSize, 0);
  auto word = [&](int at, int v) {
    f[std::size_t(at)] = BYTE(v & 0xFF);
    f[std::size_t(at + 1)] = BYTE((v >> 8) & 0xFF);
  };
  f[0] = 10;
  f[3] = BYTE(bpp);
  word(4, xMin);
  word(6, yMin);
  word(8, xMax);
  word(10, yMax);
  f[65] = BYTE(planes);
  word(66, planeLine);
  f.insert(f.end(), bits.begin(), bits.end());
  return f;
}

// Decodes a whole picture into a buffer of its size (row step = stride) filled with `fill`.
std::vector<BYTE> DecodeAll(const std::vector<BYTE>& file, LONG stride, BYTE fill = 0xEE) {
  XPcxHeader h = ParsePcxHeader(file.data(), file.size());
  std::vector<BYTE> out(std::size_t(stride * h.height), fill);
  std::vector<std::uint32_t> index;
  XPcxTarget t{out.data(), stride, h.width, h.height};
  DecodePcxBits(PcxBitsView(file.data(), h), index, t, RECT{0, 0, h.width, h.height},
                RECT{0, 0, h.width, h.height}, nullptr);
  return out;
}

TEST(XPcxFormat, EncodedPictureDecodesToTheSameIndicesAndColours) {
  const LONG w = 201, h = 9;
  auto px = TestPixels(w, h);
  auto file = EncodePcx(px.data(), w, w, h, -3, 7, TestPalette());
  XPcxHeader hd = ParsePcxHeader(file.data(), file.size());
  EXPECT_EQ(hd.width, w);
  EXPECT_EQ(hd.height, h);
  EXPECT_EQ(hd.depth, 8);
  EXPECT_EQ(hd.bytesPerLine, 202);
  EXPECT_EQ(hd.hotSpotX, -3);
  EXPECT_EQ(hd.hotSpotY, 7);
  EXPECT_EQ(ReadPcxPalette(file.data(), file.size(), hd), TestPalette());
  // Both the fast path (stride = width) and the row-index path (a clipped draw of the whole
  // picture through a narrower step is impossible, so force it with a one-pixel-off source).
  EXPECT_EQ(DecodeAll(file, w), px);
  std::vector<BYTE> out(std::size_t(w * h), 0xEE);
  std::vector<std::uint32_t> index;
  XPcxTarget t{out.data(), w, w, h};
  DecodePcxBits(PcxBitsView(file.data(), hd), index, t, RECT{0, 0, w, h}, RECT{0, 0, w, h - 1}, nullptr);
  EXPECT_EQ(index.size(), std::size_t(h));
  EXPECT_TRUE(std::equal(px.begin(), px.end() - w, out.begin()));
}

TEST(XPcxFormat, HotSpotIsMinimumCornerAndWidthSpansIt) {
  auto f = RawPcx(8, 10, 20, 49, 29, 1, 40, {});
  XPcxHeader h = ParsePcxHeader(f.data(), f.size());
  EXPECT_EQ(h.hotSpotX, 10);
  EXPECT_EQ(h.hotSpotY, 20);
  EXPECT_EQ(h.width, 40);
  EXPECT_EQ(h.height, 10);
  EXPECT_EQ(h.bitsLength, 0u);
}

TEST(XPcxFormat, ZeroLengthRunWritesNothingAndConsumesTwoBytes) {
  // Row of 4: 0xC0 0x55 (nothing), 1, 0xC2 9 (two nines), 3.
  auto f = RawPcx(8, 0, 0, 3, 0, 1, 4, {0xC0, 0x55, 0x01, 0xC2, 0x09, 0x03});
  EXPECT_EQ(DecodeAll(f, 4), (std::vector<BYTE>{1, 9, 9, 3}));
}

TEST(XPcxFormat, RunsStopAtTheirLineAndBitsThatEndEarlyLeaveTheRest) {
  // A run of 6 in a line of 4: the line takes 4, the rest is dropped, row 1 starts after it.
  auto f = RawPcx(8, 0, 0, 3, 2, 1, 4, {0xC6, 0x07, 0x01, 0x02, 0x03, 0x04, 0xC3});
  auto whole = DecodeAll(f, 4);
  EXPECT_EQ(whole, (std::vector<BYTE>{7, 7, 7, 7, 1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}));
  // The clipped path agrees.
  XPcxHeader h = ParsePcxHeader(f.data(), f.size());
  std::vector<BYTE> out(12, 0xEE);
  std::vector<std::uint32_t> index;
  DecodePcxBits(PcxBitsView(f.data(), h), index, XPcxTarget{out.data(), 4, 4, 3}, RECT{1, 0, 4, 3},
                RECT{1, 0, 4, 3}, nullptr);
  EXPECT_EQ(out, (std::vector<BYTE>{0xEE, 7, 7, 7, 0xEE, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(XPcxFormat, DepthFourGetsSixteenColoursAndDrawsNothing) {
  std::vector<BYTE> bits(16, 0x11);
  for (int i = 0; i < 48; ++i) bits.push_back(BYTE(i));
  auto f = RawPcx(4, 0, 0, 7, 3, 1, 4, bits);
  XPcxHeader h = ParsePcxHeader(f.data(), f.size());
  EXPECT_EQ(h.depth, 4);
  auto pal = ReadPcxPalette(f.data(), f.size(), h);
  ASSERT_EQ(pal.size(), 16u);
  EXPECT_EQ(pal[0], (XPcxRgb{0, 1, 2}));
  EXPECT_EQ(pal[15], (XPcxRgb{45, 46, 47}));
  std::vector<BYTE> out(32, 0xEE);
  EXPECT_EQ(DecodeAll(f, 8), out);
}

TEST(XPcxFormat, DeepPicturesHaveNoColours) {
  auto f = RawPcx(8, 0, 0, 1, 0, 3, 2, {});
  XPcxHeader h = ParsePcxHeader(f.data(), f.size());
  EXPECT_EQ(h.depth, 24);
  EXPECT_TRUE(ReadPcxPalette(f.data(), f.size(), h).empty());
}

TEST(XPcxFormat, InconsistentHeadersAreRefused) {
  struct Case {
    const char* what;
    std::vector<BYTE> file;
  } cases[] = {
      {"shorter than the header", std::vector<BYTE>(127, 0)},
      {"negative width", RawPcx(8, 10, 0, 5, 0, 1, 4, {})},
      {"zero height", RawPcx(8, 0, 5, 3, 3, 1, 4, {})},
      {"lines shorter than the width", RawPcx(8, 0, 0, 9, 0, 1, 4, {})},
      {"negative bytes per line", RawPcx(8, 0, 0, 3, 0, 1, -4, {})},
      {"no planes", RawPcx(8, 0, 0, 3, 0, 0, 4, {})},
      {"width beyond 16 bits", RawPcx(8, -32768, 0, 32767, 0, 1, 32767, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(ParsePcxHeader(c.file.data(), c.file.size()), CResourceException);
  }
  // An 8-bit picture too short for its palette behind the header.
  auto f = RawPcx(8, 0, 0, 3, 0, 1, 4, std::vector<BYTE>(100, 0));
  XPcxHeader h = ParsePcxHeader(f.data(), f.size());
  EXPECT_THROW(ReadPcxPalette(f.data(), f.size(), h), CResourceException);
}

// Clipped draws against the whole picture: every destination pixel is the picture's pixel at
// the matching source point, or untouched.
struct ClipCase {
  RECT source, dest;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << "src(" << c.source.left << "," << c.source.top << "," << c.source.right << ","
      << c.source.bottom << ") dst(" << c.dest.left << "," << c.dest.top << "," << c.dest.right
      << "," << c.dest.bottom << ")";
}

class XPcxClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(XPcxClip, WritesOnlyTheVisiblePartAtTheRightPlace) {
  const LONG w = 75, h = 11, mw = 40, mh = 8;
  auto px = TestPixels(w, h);
  auto file = EncodePcx(px.data(), w, w, h, 0, 0, TestPalette());
  XPcxHeader hd = ParsePcxHeader(file.data(), file.size());
  BYTE remap[256];
  for (int i = 0; i < 256; ++i) remap[i] = BYTE(255 - i);
  const LONG stride = 44;
  std::vector<BYTE> out(std::size_t(stride * mh), 0xEE);
  std::vector<std::uint32_t> index;
  const auto [s, d] = GetParam();
  DecodePcxBits(PcxBitsView(file.data(), hd), index, XPcxTarget{out.data(), stride, mw, mh}, s, d, remap);
  for (LONG y = 0; y < mh; ++y)
    for (LONG x = 0; x < stride; ++x) {
      LONG sx = x - d.left + s.left, sy = y - d.top + s.top;
      bool inside = x < mw && x >= d.left && y >= d.top && x < d.right && y < d.bottom &&
                    sx >= s.left && sy >= s.top && sx < s.right && sy < s.bottom && sx >= 0 &&
                    sy >= 0 && sx < w && sy < h;
      BYTE want = inside ? BYTE(255 - px[std::size_t(sy * w + sx)]) : BYTE(0xEE);
      ASSERT_EQ(out[std::size_t(y * stride + x)], want) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rects, XPcxClip,
    ::testing::Values(ClipCase{{0, 0, 75, 11}, {-20, -2, 55, 9}},    // partly above and left
                      ClipCase{{0, 0, 75, 11}, {10, 3, 85, 14}},     // partly right and below
                      ClipCase{{5, 2, 30, 9}, {3, 1, 28, 8}},        // a part of the picture
                      ClipCase{{-4, -3, 20, 5}, {0, 0, 24, 8}},      // source before the picture
                      ClipCase{{60, 8, 90, 20}, {0, 0, 30, 12}},     // source past the picture
                      ClipCase{{0, 0, 75, 11}, {50, 9, 125, 20}},    // nothing visible
                      ClipCase{{64, 0, 70, 11}, {0, 0, 6, 11}}));    // inside one long run

}  // namespace
