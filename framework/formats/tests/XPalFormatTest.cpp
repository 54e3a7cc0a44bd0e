/*
 * Checks that colour tables written by EncodePal come back unchanged through ReadPalColors in
 * layouts 1 to 4, and that unusable input raises CResourceException. The multipliers stay at 1.0,
 * so stored and read colours can be compared directly.
 */
#include "framework/formats/XPalFormat.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(XPalFormat, WrittenTablesReadBackInEveryLayout) {
  std::vector<XColorQuad> colors = {{240, 200, 100, 0}, {3, 2, 1, 0}, {255, 0, 255, 0}};
  const XColorMultipliers unit;  // 1.0 each: the stored colours unchanged
  for (WORD layout = 1; layout <= 4; ++layout) {
    SCOPED_TRACE(layout);
    auto bytes = EncodePal(colors.data(), colors.size(), layout);
    EXPECT_EQ(bytes.size(), kPalHeaderSize + 3 * ((layout == 1 || layout == 3) ? 3 : 4));
    EXPECT_EQ(PalLayout(bytes.data(), bytes.size()), layout);
    XColorQuad out[256];
    ASSERT_EQ(ReadPalColors(bytes.data(), bytes.size(), unit, out), 3);
    EXPECT_EQ(std::vector<XColorQuad>(out, out + 3), colors);
  }
  // Layout 1 stores red first, layout 3 blue first.
  EXPECT_EQ(EncodePal(colors.data(), 1, 1)[kPalHeaderSize], 100);
  // The first colour is {240, 200, 100, 0} with blue in front, so 240 is its blue and 100 its red.
  EXPECT_EQ(EncodePal(colors.data(), 1, 3)[kPalHeaderSize], 240);
}

TEST(XPalFormat, WriterRefusesWhatTheReaderCannotHold) {
  // One more than the 256 colours the reader's output array holds.
  std::vector<XColorQuad> many(257);
  EXPECT_THROW(EncodePal(many.data(), many.size()), CResourceException);
  EXPECT_THROW(EncodePal(many.data(), 2, 5), CResourceException);
  EXPECT_THROW(EncodePal(many.data(), 2, 0), CResourceException);
  std::vector<BYTE> shortHeader(17, 0);
  EXPECT_THROW(PalLayout(shortHeader.data(), shortHeader.size()), CResourceException);
}

}  // namespace
