// The 'OVL ' overlay: runs unpacked between two columns, the byte-swapped form converted once,
// every bad run refused before anything reads it, and the encoder's output read back.
#include "framework/formats/XOverlayFormat.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A one-row overlay from its runs, written in either byte order.
struct RunSpec {
  int kind;
  int length;
  // Written as given, without a check against length: a skip has no data, a copy has length bytes
  // and a fill has one.
  std::vector<BYTE> data;
};
std::vector<BYTE> Overlay(LONG width, const std::vector<std::vector<RunSpec>>& rows, bool bigEndian = false) {
  std::vector<BYTE> out;
  auto put32 = [&](DWORD v) {
    // Width 120 becomes 78 00 00 00 in little-endian order and 00 00 00 78 in big-endian order.
    for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * (bigEndian ? 3 - i : i))));
  };
  put32(DWORD(width));
  put32(DWORD(rows.size()));
  // The marker word. It reads as 1 only in the matching byte order, which is how a reader can tell
  // that the data need swapping.
  put32(1);
  for (const auto& runs : rows) {
    out.push_back(BYTE(runs.size()));
    for (const RunSpec& r : runs) {
      out.push_back(BYTE(r.kind));
      out.push_back(bigEndian ? BYTE(r.length >> 8) : BYTE(r.length));
      out.push_back(bigEndian ? BYTE(r.length) : BYTE(r.length >> 8));
      out.insert(out.end(), r.data.begin(), r.data.end());
    }
  }
  return out;
}

// Takes the overlay by value because the swap rewrites it in place. The layout must be read first,
// since it decides the swap and then guides the unpacking. Columns from left up to but not
// including right may be written; the others keep the ground value, so a test can see what was
// left alone.
std::vector<BYTE> Unpack(std::vector<BYTE> overlay, LONG y, LONG left, LONG right, LONG rowWidth, BYTE ground = 9) {
  XOverlayLayout layout = ReadOverlayLayout(overlay.data(), overlay.size());
  SwapOverlayInPlace(overlay.data(), overlay.size(), layout);
  std::vector<BYTE> row(std::size_t(rowWidth), ground);
  UnpackOverlayRow(overlay.data(), overlay.size(), layout, y, row.data(), left, right);
  return row;
}

// An accepted overlay gives an empty string, in which none of the expected fragments can be found.
std::string MessageOf(const std::vector<BYTE>& bytes) {
  try {
    ReadOverlayLayout(bytes.data(), bytes.size());
  } catch (const CResourceException& e) {
    return e.what();
  }
  return "";
}

// The skip covers columns 0 to 99, the copy 100 to 104 and the fill 105 to 114. In a row of 120
// the last five columns belong to no run.
const std::vector<std::vector<RunSpec>> kSample = {
    {{kOverlaySkip, 100, {}}, {kOverlayCopy, 5, {1, 2, 3, 4, 5}}, {kOverlayFill, 10, {7}}}};

// Left falls inside the copy, so its first two bytes are passed over; right cuts the fill after
// column 109.
TEST(XOverlayFormatTest, SkipCopyFillUnpackedBetweenTwoColumns) {
  const std::vector<BYTE> row = Unpack(Overlay(120, kSample), 0, 102, 110, 120);
  for (LONG x = 0; x < 120; ++x) {
    BYTE want = 9;
    if (x >= 102 && x <= 104) want = BYTE(x - 99);  // the last three copied bytes: 3, 4, 5
    if (x >= 105 && x <= 109) want = 7;
    EXPECT_EQ(row[std::size_t(x)], want) << "column " << x;
  }
}

// With left at 4 the whole copy lies outside the span, but its four data bytes must still be
// stepped over to reach the header of the fill.
TEST(XOverlayFormatTest, ACopyEndingAtLeftCopiesNothingAndTheNextRunStartsThere) {
  const std::vector<std::vector<RunSpec>> rows = {{{kOverlayCopy, 4, {1, 2, 3, 4}}, {kOverlayFill, 3, {6}}}};
  const std::vector<BYTE> row = Unpack(Overlay(7, rows), 0, 4, 7, 8);
  EXPECT_EQ(row, (std::vector<BYTE>{9, 9, 9, 9, 6, 6, 6, 9}));
  EXPECT_EQ(Unpack(Overlay(7, rows), 0, 0, 7, 8), (std::vector<BYTE>{1, 2, 3, 4, 6, 6, 6, 9}));
  EXPECT_EQ(Unpack(Overlay(7, rows), 0, 5, 5, 8), std::vector<BYTE>(8, 9)) << "an empty span writes nothing";
}

// The length 50 is far beyond the 3-pixel row, yet the overlay is accepted and the fill still
// starts at column 0. No data bytes are taken for the unknown kind either.
TEST(XOverlayFormatTest, UnknownKindsNeitherMoveNorWrite) {
  const std::vector<std::vector<RunSpec>> rows = {{{9, 50, {}}, {kOverlayFill, 2, {4}}}};
  EXPECT_EQ(Unpack(Overlay(3, rows), 0, 0, 3, 3), (std::vector<BYTE>{4, 4, 9}));
}

TEST(XOverlayFormatTest, RowsOutsideTheOverlayAreLeftAlone) {
  EXPECT_EQ(Unpack(Overlay(120, kSample), 1, 0, 120, 120), std::vector<BYTE>(120, 9));
  EXPECT_EQ(Unpack(Overlay(120, kSample), -1, 0, 120, 120), std::vector<BYTE>(120, 9));
  // Right is 500 while the buffer holds 130 pixels, so this relies on the unpacking stopping where
  // the row ends.
  const std::vector<BYTE> wide = Unpack(Overlay(120, kSample), 0, 100, 500, 130);
  EXPECT_EQ(wide[114], 7);
  EXPECT_EQ(wide[115], 9) << "nothing beyond the overlay's width";
}

TEST(XOverlayFormatTest, TheOtherByteOrderIsSwappedOnceInPlace) {
  std::vector<BYTE> swapped = Overlay(120, kSample, true);
  XOverlayLayout layout = ReadOverlayLayout(swapped.data(), swapped.size());
  EXPECT_TRUE(layout.swapped);
  EXPECT_EQ(layout.width, 120);
  EXPECT_EQ(layout.height, 1);
  SwapOverlayInPlace(swapped.data(), swapped.size(), layout);
  EXPECT_EQ(swapped, Overlay(120, kSample, false)) << "the converted data are the little-endian resource";
  XOverlayLayout again = ReadOverlayLayout(swapped.data(), swapped.size());
  EXPECT_FALSE(again.swapped) << "a second reader sees marker 1 and swaps nothing";
}

TEST(XOverlayFormatTest, BadRunsAreRefusedBeforeAnythingReadsThem) {
  struct Case {
    std::vector<BYTE> bytes;
    const char* says;
  };
  std::vector<BYTE> cutCopy = Overlay(10, {{{kOverlayCopy, 5, {1, 2, 3, 4, 5}}}});
  cutCopy.resize(cutCopy.size() - 2);
  std::vector<BYTE> cutRun = Overlay(10, {{{kOverlayFill, 5, {1}}}});
  // The fill takes four bytes, three of header and one of data; only its kind byte remains.
  cutRun.resize(cutRun.size() - 3);
  std::vector<BYTE> tooManyRows = Overlay(10, {{}});
  // Byte 4 is the low byte of the little-endian height.
  tooManyRows[4] = 200;
  std::vector<BYTE> lostRow = Overlay(10, {{{kOverlayFill, 1, {1}}}, {{kOverlayFill, 1, {1}}}});
  // The second row is five bytes long, a count byte and a four-byte fill, so the data now end
  // exactly where row 1 should begin.
  lostRow.resize(lostRow.size() - 5);
  const Case cases[] = {
      {{1, 2, 3}, "shorter than its 12-byte header"},
      {cutCopy, "data of run 0 of row 0 is cut off"},
      {cutRun, "run 0 of row 0 is cut off"},
      {Overlay(10, {{{kOverlaySkip, 8, {}}, {kOverlayFill, 3, {1}}}}), "row 0 reaches column 11 of a 10-pixel row"},
      {tooManyRows, "claims 200 rows"},
      {lostRow, "row 1 begins past the end"},
  };
  for (const Case& c : cases) EXPECT_NE(MessageOf(c.bytes).find(c.says), std::string::npos) << MessageOf(c.bytes);
}

TEST(XOverlayFormatTest, EncodedPicturesUnpackToThemselvesOverTheBackground) {
  // The fixed seed makes each run of the test use the same pictures, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    const LONG width = 1 + LONG(random() % 300), height = 1 + LONG(random() % 6);
    std::vector<BYTE> picture(std::size_t(width * height));
    for (BYTE& p : picture) p = random() % 3 == 0 ? BYTE(0) : BYTE(random() % 4 == 0 ? 5 : random() % 256);
    for (bool bigEndian : {false, true}) {
      std::vector<BYTE> overlay = EncodeOverlay(picture.data(), width, width, height, 0, bigEndian);
      for (LONG y = 0; y < height; ++y) {
        // The key colour is 0, so over a ground of 0 the skipped pixels look like the picture. The
        // second pass over 0xEE shows that they were really skipped.
        const std::vector<BYTE> row = Unpack(overlay, y, 0, width, width, 0);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), picture.begin() + y * width)) << round << " row " << y;
        const std::vector<BYTE> over = Unpack(overlay, y, 0, width, width, 0xEE);
        for (LONG x = 0; x < width; ++x) {
          const BYTE want = picture[std::size_t(y * width + x)] == 0 ? 0xEE : picture[std::size_t(y * width + x)];
          ASSERT_EQ(over[std::size_t(x)], want) << "the key colour leaves the background";
        }
      }
    }
  }
}

TEST(XOverlayFormatTest, LongRunsAreSplitAndTooManyRunsAreAnError) {
  std::vector<BYTE> wide(70000, 3);
  // A run length has 16 bits and ends at 65535, so 70000 equal pixels need a second run. Key -1
  // matches no pixel value. Byte 12, right after the header, is the run count of row 0.
  const std::vector<BYTE> overlay = EncodeOverlay(wide.data(), 70000, 70000, 1, -1, false);
  EXPECT_EQ(overlay[12], 2) << "a fill of 70000 takes two runs";
  EXPECT_EQ(Unpack(overlay, 0, 0, 70000, 70000, 0), wide);
  std::vector<BYTE> stripes(600);
  // Key and colour alternate, so no two neighbours can share a run and 600 pixels make 600 runs,
  // too many for the one-byte count.
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = i % 2 == 0 ? 0 : 8;
  try {
    EncodeOverlay(stripes.data(), 600, 600, 1, 0, false);
    FAIL() << "a row of 600 runs was encoded";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "row 0 needs 600 runs; an overlay row holds at most 255");
  }
}

}  // namespace
