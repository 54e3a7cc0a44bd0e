// Windows cursor masks (AND, XOR) turned into the data and mask a host takes: every kind of
// pixel, the rows' padding on both sides, and masks that end early.
#include "platform/backend/CursorMask.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

CursorImage Image(int width, int height, std::vector<BYTE> andMask, std::vector<BYTE> xorMask) {
  CursorImage c;
  c.width = width;
  c.height = height;
  c.andMask = std::move(andMask);
  c.xorMask = std::move(xorMask);
  return c;
}

TEST(CursorMask, EveryKindOfPixelKeepsItsLook) {
  struct Case {
    const char* what;
    BYTE andBits, xorBits, data, mask;
  } cases[] = {
      {"black", 0x00, 0x00, 0xFF, 0xFF},
      {"white", 0x00, 0xFF, 0x00, 0xFF},
      {"clear", 0xFF, 0x00, 0x00, 0x00},
      {"inverted", 0xFF, 0xFF, 0xFF, 0x00},
      // One bit of each, leftmost first: black, white, clear, inverted, twice.
      {"mixed", 0b00110011, 0b01010101, 0b10011001, 0b11001100},
  };
  for (const Case& c : cases) {
    const DataMaskCursor out = ToDataAndMask(Image(8, 1, {c.andBits, 0}, {c.xorBits, 0}));
    ASSERT_EQ(out.width, 8) << c.what;
    ASSERT_EQ(out.data.size(), 1u) << c.what;
    EXPECT_EQ(out.data[0], c.data) << c.what;
    EXPECT_EQ(out.mask[0], c.mask) << c.what;
  }
}

TEST(CursorMask, RowsArePaddedTo16BitsInAndToWholeBytesOut) {
  // 20 pixels: Windows rows are 4 bytes (two 16-bit words), the host's 3 bytes (24 pixels).
  std::vector<BYTE> andMask(4 * 2, 0xFF), xorMask(4 * 2, 0x00);
  andMask[4] = 0x00;  // the first byte of the second row: black
  const DataMaskCursor out = ToDataAndMask(Image(20, 2, andMask, xorMask));
  EXPECT_EQ(out.width, 24);
  EXPECT_EQ(out.height, 2);
  ASSERT_EQ(out.data.size(), 6u);
  const std::vector<BYTE> data{0, 0, 0, 0xFF, 0, 0}, mask{0, 0, 0, 0xFF, 0, 0};
  EXPECT_EQ(out.data, data) << "the second row starts at the fifth byte in and the fourth out";
  EXPECT_EQ(out.mask, mask);
}

TEST(CursorMask, MasksThatEndEarlyAreClearBeyondTheirEnd) {
  const DataMaskCursor out = ToDataAndMask(Image(32, 32, {0x00}, {}));
  ASSERT_EQ(out.data.size(), 4u * 32u);
  EXPECT_EQ(out.data[0], 0xFF);  // black: AND 0, XOR missing (0)
  EXPECT_EQ(out.mask[0], 0xFF);
  for (std::size_t i = 1; i < out.data.size(); ++i) {
    ASSERT_EQ(out.data[i], 0) << i;
    ASSERT_EQ(out.mask[i], 0) << i;
  }
}

TEST(CursorMask, AnImageWithoutMasksOrSizeIsNone) {
  EXPECT_EQ(ToDataAndMask(Image(32, 32, {}, {0xFF})).width, 0);
  EXPECT_EQ(ToDataAndMask(Image(0, 32, {0x00}, {})).width, 0);
  EXPECT_EQ(ToDataAndMask(Image(32, 0, {0x00}, {})).width, 0);
}

}  // namespace
