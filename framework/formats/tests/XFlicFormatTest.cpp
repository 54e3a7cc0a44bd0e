/*
 * Checks the FLC reader in its three stages: parsing the header, building the index of frame
 * offsets, and decoding one frame onto a canvas. FlicBuilder makes the input, and some tests then
 * cut it or patch single fields to break it. Bad headers and bad later frames are reported by
 * exception, bad frame data by a result value. Canvas surrounds the picture with guard bytes, so a
 * decoder that strays outside it is caught.
 */
#include "framework/formats/XFlicFormat.h"

#include "framework/formats/tests/FlicBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A w by h canvas inside a larger block, so that a write outside the picture shows up.
class Canvas {
 public:
  // The margin is 4 columns on the left and right and 2 rows above and below, all 0xCC. The
  // default fill differs from it, so picture and margin can be told apart.
  Canvas(LONG w, LONG h, BYTE fill = 0xEE) : w_(w), h_(h), block_(std::size_t((w + 8) * (h + 4)), 0xCC) {
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) At(x, y) = fill;
  }
  // Points at pixel (0, 0) inside the margin: for a width of 4 the pitch is 12 and the offset 2 *
  // 12 + 4 = 28. The view borrows block_, so the canvas must outlive it.
  XFlicCanvas View() { return {&block_[std::size_t(2 * Pitch() + 4)], Pitch(), w_, h_}; }
  BYTE& At(LONG x, LONG y) { return block_[std::size_t((y + 2) * Pitch() + x + 4)]; }
  std::vector<BYTE> Row(LONG y) {
    std::vector<BYTE> r;
    for (LONG x = 0; x < w_; ++x) r.push_back(At(x, y));
    return r;
  }
  // Every byte around the picture still holds its guard value.
  bool GuardsIntact() const {
    for (LONG y = 0; y < h_ + 4; ++y)
      for (LONG x = 0; x < Pitch(); ++x) {
        const bool inside = y >= 2 && y < h_ + 2 && x >= 4 && x < w_ + 4;
        if (!inside && block_[std::size_t(y * Pitch() + x)] != 0xCC) return false;
      }
    return true;
  }

 private:
  std::ptrdiff_t Pitch() const { return w_ + 8; }
  LONG w_, h_;
  std::vector<BYTE> block_;
};

// The frame number counts from 1, as the index does. Errors in the header or the index are thrown
// from here, while trouble in the frame's own chunks comes back as the result.
XFlicFrameResult DecodeFrame(const std::vector<BYTE>& flic, int frame, Canvas& canvas) {
  const XFlicHeader h = ParseFlicHeader(flic.data(), flic.size());
  const std::vector<DWORD> index = BuildFlicFrameIndex(flic.data(), flic.size(), h);
  return DecodeFlicFrame(flic.data(), flic.size(), index[std::size_t(frame)], canvas.View());
}

std::string HeaderError(const std::vector<BYTE>& bytes) {
  try {
    ParseFlicHeader(bytes.data(), bytes.size());
  } catch (const XFlicFormatError& e) {
    return e.GetErrorMessage();
  }
  return "accepted";
}

TEST(FlicFormat, TheHeaderGivesSizeFramesAndDelay) {
  const std::vector<BYTE> flic =
      FlicBuilder(5, 3, 125).Frame({FlicBuilder::Black()}).Frame({}).Frame({}).Bytes();
  const XFlicHeader h = ParseFlicHeader(flic.data(), flic.size());
  EXPECT_EQ(h.frameCount, 3);
  EXPECT_EQ(h.width, 5);
  EXPECT_EQ(h.height, 3);
  EXPECT_EQ(h.delay, 125u);
  EXPECT_EQ(h.fileSize, flic.size());
  EXPECT_EQ(h.frame1Offset, kFlicHeaderSize);
  const std::vector<DWORD> index = BuildFlicFrameIndex(flic.data(), flic.size(), h);
  // Three frames give four entries, because frame n is at index[n]. The header has no offset for
  // frame 3, which is found from frame 2's size.
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[1], kFlicHeaderSize);
  EXPECT_EQ(index[2], h.frame2Offset);
  EXPECT_EQ(index[3], h.frame2Offset + kFlicFrameHeaderSize) << "an empty frame is its header";
}

TEST(FlicFormat, HeadersThatAreNotFlcOrHaveNothingToShowAreRefused) {
  std::vector<BYTE> fli = FlicBuilder(4, 4).Magic(0xAF11).Frame({}).Bytes();
  EXPECT_EQ(HeaderError(fli), "not a FLC animation (magic 0xAF11)");
  EXPECT_EQ(HeaderError(std::vector<BYTE>(87, 0)), "a FLIC of 87 bytes is shorter than its header");
  EXPECT_EQ(HeaderError(FlicBuilder(4, 4).Bytes()), "the FLIC has no frames");
  EXPECT_EQ(HeaderError(FlicBuilder(0, 4).Frame({}).Bytes()), "the FLIC's picture is 0 by 4 pixels");
  EXPECT_EQ(HeaderError(FlicBuilder(4, 0).Frame({}).Bytes()), "the FLIC's picture is 4 by 0 pixels");
}

TEST(FlicFormat, FramesAfterTheFirstMustBeWholeFrameHeadersOfTheirType) {
  auto indexError = [](const std::vector<BYTE>& flic) -> std::string {
    try {
      BuildFlicFrameIndex(flic.data(), flic.size(), ParseFlicHeader(flic.data(), flic.size()));
    } catch (const XFlicFormatError& e) {
      return e.GetErrorMessage();
    }
    return "accepted";
  };
  EXPECT_EQ(indexError(FlicBuilder(4, 4).FrameOfType(0x1234, {}).Frame({}).Bytes()), "accepted")
      << "frame 1 is exempt";
  EXPECT_EQ(indexError(FlicBuilder(4, 4).Frame({}).FrameOfType(0xF100, {}).Bytes()),
            "frame 2 has the type 0xF100");
  std::vector<BYTE> cut = FlicBuilder(4, 4).Frame({}).Frame({}).Bytes();
  cut.resize(cut.size() - 1);
  EXPECT_EQ(indexError(cut), "frame 2 lies outside the FLIC");
  std::vector<BYTE> far = FlicBuilder(4, 4).Frame({}).Frame({}).Bytes();
  // This offset plus the 16 bytes of a frame header wraps to 0 in 32 bits, so a bounds check that
  // added them as DWORDs would let it through.
  PutFlicU32(far, kFlicFrame2OffsetAt, 0xFFFFFFF0u);
  EXPECT_EQ(indexError(far), "frame 2 lies outside the FLIC");
}

TEST(FlicFormat, LiteralBlackAndByteRunChunksWriteWholeRows) {
  const std::vector<BYTE> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Canvas c(4, 3);
  ASSERT_EQ(DecodeFrame(FlicBuilder(4, 3).Frame({FlicBuilder::Literal(pixels)}).Bytes(), 1, c),
            XFlicFrameResult::kDecoded);
  EXPECT_EQ(c.Row(2), (std::vector<BYTE>{9, 10, 11, 12}));

  ASSERT_EQ(DecodeFrame(FlicBuilder(4, 3).Frame({FlicBuilder::Black()}).Bytes(), 1, c),
            XFlicFrameResult::kDecoded);
  EXPECT_EQ(c.Row(1), (std::vector<BYTE>(4, 0)));

  // Row 0: a repeat of 3 then one copied byte; row 1: a repeat that runs past the width (cut);
  // row 2: a copy past the width (cut).
  const FlicChunk runs{kFlicChunkByteRun, {9, 3, 7, BYTE(-1), 5,   0, 10, 6,
                                           0, BYTE(-6), 1, 2, 3, 4, 5, 6}};
  // A positive count repeats the next byte, a negative one copies that many bytes. Row 0 states 9
  // packets but has two: a row ends when its width is filled, not when its packets are counted.
  ASSERT_EQ(DecodeFrame(FlicBuilder(4, 3).Frame({runs}).Bytes(), 1, c), XFlicFrameResult::kDecoded);
  EXPECT_EQ(c.Row(0), (std::vector<BYTE>{7, 7, 7, 5}));
  EXPECT_EQ(c.Row(1), (std::vector<BYTE>{6, 6, 6, 6}));
  EXPECT_EQ(c.Row(2), (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_TRUE(c.GuardsIntact());
}

TEST(FlicFormat, WordDeltaChangesOnlyTheWordsItNames) {
  Canvas c(5, 6, 0x11);
  std::vector<BYTE> d;
  // The top two bits of a word ahead of a line's packets choose its meaning: 11 skips lines, 10
  // carries the last pixel, which word pairs can't reach in an odd width, and 00 is the packet
  // count. Inside a packet the sign works the other way round from a byte run: positive copies
  // words, negative repeats one.
  PushWord(d, 3);       // three lines
  PushWord(d, 1);       // line 0: one packet
  d.insert(d.end(), {1, 2, 0xA1, 0xA2, 0xA3, 0xA4});  // skip 1, copy two words
  PushWord(d, 0xFFFE);  // skip two lines (not counted)
  PushWord(d, 0x8077);  // line 3: its last pixel 0x77, then the packet count
  PushWord(d, 1);
  d.insert(d.end(), {0, BYTE(-2), 0xB1, 0xB2});  // repeat one word twice
  PushWord(d, 0);       // line 4: no packets
  ASSERT_EQ(DecodeFrame(FlicBuilder(5, 6).Frame({FlicBuilder::WordDelta(d)}).Bytes(), 1, c),
            XFlicFrameResult::kDecoded);
  EXPECT_EQ(c.Row(0), (std::vector<BYTE>{0x11, 0xA1, 0xA2, 0xA3, 0xA4}));
  EXPECT_EQ(c.Row(1), std::vector<BYTE>(5, 0x11));
  EXPECT_EQ(c.Row(2), std::vector<BYTE>(5, 0x11));
  EXPECT_EQ(c.Row(3), (std::vector<BYTE>{0xB1, 0xB2, 0xB1, 0xB2, 0x77}));
  EXPECT_EQ(c.Row(4), std::vector<BYTE>(5, 0x11));
  EXPECT_TRUE(c.GuardsIntact());
}

TEST(FlicFormat, WordDeltaRunsAreCutToThePicture) {
  Canvas c(5, 3, 0x11);
  std::vector<BYTE> d;
  PushWord(d, 9);       // more lines than the picture has
  PushWord(d, 2);
  // Skipping 4 puts the copy at the last of 5 pixels, so the 1 is stored and 2, 3 and 4 are
  // dropped.
  d.insert(d.end(), {4, 2, 1, 2, 3, 4});        // from x 4: only one byte fits
  d.insert(d.end(), {250, BYTE(-100), 5, 6});   // far past the right edge
  PushWord(d, 0xFFFF);  // skip one line
  // As a signed word this is -16384. The packet after it would put two 9s into row 2 if decoding
  // went on. Ending here still counts as decoded, although the chunk promised 9 lines.
  PushWord(d, 0xC000);  // skip past the last row: the chunk ends
  PushWord(d, 1);
  d.insert(d.end(), {0, 1, 9, 9});
  ASSERT_EQ(DecodeFrame(FlicBuilder(5, 3).Frame({FlicBuilder::WordDelta(d)}).Bytes(), 1, c),
            XFlicFrameResult::kDecoded);
  EXPECT_EQ(c.Row(0), (std::vector<BYTE>{0x11, 0x11, 0x11, 0x11, 1}));
  EXPECT_EQ(c.Row(2), std::vector<BYTE>(5, 0x11));
  EXPECT_TRUE(c.GuardsIntact());
}

TEST(FlicFormat, OtherChunksAreSkipped) {
  Canvas c(2, 1, 0x11);
  const std::vector<BYTE> flic = FlicBuilder(2, 1)
                                     .Frame({{4, {1, 0, 0, 1, 255, 0, 0}},  // colours
                                             {11, {1, 0}}, {12, {0, 0, 0, 0}}, {18, {}},
                                             FlicBuilder::Literal({3, 4})})
                                     .Bytes();
  // The literal chunk comes last, so its pixels arrive only if each chunk before it is stepped
  // over by its size, even the one with no data.
  ASSERT_EQ(DecodeFrame(flic, 1, c), XFlicFrameResult::kDecoded);
  EXPECT_EQ(c.Row(0), (std::vector<BYTE>{3, 4}));
}

TEST(FlicFormat, AFrameThatRunsOutOfDataStopsWithoutReadingOrWritingOutside) {
  const std::vector<BYTE> pixels(12, 5);
  struct Case {
    const char* what;
    std::vector<BYTE> flic;
  };
  std::vector<Case> cases;
  {
    std::vector<BYTE> f = FlicBuilder(4, 3).Frame({FlicBuilder::Literal(pixels)}).Bytes();
    // Seven of the 12 pixels remain, while the chunk and frame sizes still promise them all.
    f.resize(f.size() - 5);
    cases.push_back({"a literal chunk cut short", f});
  }
  {
    std::vector<BYTE> f = FlicBuilder(4, 3).Frame({FlicBuilder::Literal(pixels)}).Bytes();
    PutFlicU32(f, kFlicHeaderSize + kFlicFrameHeaderSize, 3);  // a chunk smaller than its header
    cases.push_back({"a chunk of 3 bytes", f});
  }
  {
    std::vector<BYTE> f = FlicBuilder(4, 3).Frame({FlicBuilder::Literal(pixels)}).Bytes();
    PutFlicU16(f, kFlicHeaderSize + 6, 40);  // more chunks than the frame holds
    cases.push_back({"a chunk count past the frame", f});
  }
  {
    std::vector<BYTE> f = FlicBuilder(4, 3).Frame({FlicBuilder::Literal(pixels)}).Bytes();
    // Only 4 bytes are left there, too few for a frame header. Building the index doesn't refuse a
    // bad frame 1, so DecodeFlicFrame has to report it.
    PutFlicU32(f, kFlicFrame1OffsetAt, DWORD(f.size() - 4));
    cases.push_back({"frame 1 past the end", f});
  }
  {
    std::vector<BYTE> d;
    PushWord(d, 2);
    PushWord(d, 1);
    d.insert(d.end(), {0, 100, 1});  // a copy of 100 words with one byte left
    cases.push_back({"a word-delta packet cut short",
                     FlicBuilder(4, 3).Frame({FlicBuilder::WordDelta(d)}).Bytes()});
  }
  // Two pixels of row 0 are given, then the data end with the rest of that row and two more rows
  // still owed.
  cases.push_back({"a byte run without its rows",
                   FlicBuilder(4, 3).Frame({{kFlicChunkByteRun, {0, 2, 9}}}).Bytes()});
  for (const Case& k : cases) {
    Canvas c(4, 3);
    EXPECT_EQ(DecodeFrame(k.flic, 1, c), XFlicFrameResult::kBadFrame) << k.what;
    // Pixels inside the picture may have changed before the data ran out, so only the margin is
    // checked.
    EXPECT_TRUE(c.GuardsIntact()) << k.what;
  }
}

}  // namespace
