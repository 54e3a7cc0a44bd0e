#include "framework/formats/XAnimFormat.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Two tracks, three frames, an image set and a sound in the reference table.
XAnimSequence Sample() {
  XAnimSequence s;
  s.refsA = {{'IMG#', 5000}};
  s.refsB = {{'WAVE', 77}, {'PCX ', -4}};
  s.trackCount = 2;
  s.frames = {{100, 0, 77, 0}, {250, 9, 0, -3}, {0x80000000u, -1, 0, 0}};
  s.keys = {{5001, 1, -10, 20}, {0, 0, 0, 0},       // frame 0: track 1 given no key
            {5002, 1, 300, -32768}, {5003, 2, 32767, 1},
            {0, 1, 0, 0}, {5004, 0, 5, 5}};
  return s;
}

void PutU32(std::vector<BYTE>& f, std::size_t at, std::uint32_t v) { std::memcpy(&f[at], &v, 4); }

TEST(XAnimFormat, SequencesReadTheSameFromBothByteOrders) {
  auto little = EncodeAnimSequence(Sample());
  auto big = EncodeAnimSequence(Sample(), true);
  ASSERT_EQ(little.size(), 52u + 24u + 3 * 20u + 6 * 16u);
  ASSERT_NE(little, big);
  EXPECT_EQ(DecodeAnimSequence(little.data(), little.size()), Sample());
  EXPECT_EQ(DecodeAnimSequence(big.data(), big.size(), true), Sample());
  // Swapping touches the marked fields only: the big-endian twin becomes the little one.
  XAnimLayout l = SwapAnimSequence(big.data(), big.size());
  EXPECT_EQ(big, little);
  EXPECT_EQ(l.frameCount, 3u);
  EXPECT_EQ(l.trackCount, 2u);
  EXPECT_EQ(l.refCount, 3u);
  EXPECT_EQ(l.framesOffset, 76u);
  EXPECT_EQ(l.keysOffset, 136u);
  // Types are stored in text order in both byte orders.
  EXPECT_EQ(std::memcmp(&little[52], "IMG#", 4), 0);
}

TEST(XAnimFormat, FirstFrameKeysBecomePresent) {
  auto bytes = EncodeAnimSequence(Sample());
  XAnimLayout l = ParseAnimLayout(bytes.data(), bytes.size());
  MarkFirstFrameKeys(bytes.data(), l);
  EXPECT_EQ(ReadAnimKey(bytes.data(), l, 0, 0).present, 1);  // already present
  EXPECT_EQ(ReadAnimKey(bytes.data(), l, 0, 1).present, 1);  // forced
  EXPECT_EQ(ReadAnimKey(bytes.data(), l, 1, 1).present, 2);  // later frames as stored
  EXPECT_EQ(ReadAnimKey(bytes.data(), l, 2, 1).present, 0);
}

TEST(XAnimFormat, KeyTableCanLieAwayFromTheFrames) {
  XAnimSequence s = Sample();
  s.refsA.clear();
  s.refsB.clear();
  auto bytes = EncodeAnimSequence(s);
  // Move the keys 8 bytes further and point keysOffset at them; odd reference sizes count
  // whole entries only.
  const std::size_t keys = 52 + 3 * 20;
  bytes.insert(bytes.begin() + std::ptrdiff_t(keys), 8, BYTE(0xEE));
  PutU32(bytes, 20, 3 * 20 + 8);
  auto read = DecodeAnimSequence(bytes.data(), bytes.size());
  EXPECT_EQ(read.keys, s.keys);
  PutU32(bytes, 24, 7);  // refBytesA 7: no entry, but the frames move by 7
  bytes.insert(bytes.begin() + 52, 7, BYTE(0));
  read = DecodeAnimSequence(bytes.data(), bytes.size());
  EXPECT_TRUE(read.refsA.empty());
  EXPECT_EQ(read.frames, s.frames);
  EXPECT_EQ(read.keys, s.keys);
}

TEST(XAnimFormat, BadHeadersAreRefused) {
  const auto good = EncodeAnimSequence(Sample());
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"33 tracks", 16, 33},
      {"huge track count", 16, 0xFFFFFFFF},
      {"frames past the end", 12, 4},
      {"huge frame count", 12, 0xFFFFFFFF},
      {"frame count that wraps times 20", 12, 0xCCCCCCCD},
      {"reference table past the end", 24, 0x1000},
      {"reference parts that wrap", 28, 0xFFFFFFF8},
      {"key table past the end", 20, 3 * 20 + 1},
      {"huge keys offset", 20, 0xFFFFFFF0},
      {"more tracks than the keys hold", 16, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = good;
    PutU32(f, c.at, c.value);
    EXPECT_THROW(ParseAnimLayout(f.data(), f.size()), CResourceException);
    EXPECT_THROW(DecodeAnimSequence(f.data(), f.size()), CResourceException);
    // The same fault in a big-endian sequence is found before any table is swapped.
    auto b = EncodeAnimSequence(Sample(), true);
    PutU32(b, c.at, __builtin_bswap32(c.value));
    auto before = b;
    EXPECT_THROW(SwapAnimSequence(b.data(), b.size()), CResourceException);
    EXPECT_TRUE(std::equal(b.begin() + 52, b.end(), before.begin() + 52));
  }
  for (std::size_t cut : {std::size_t(0), std::size_t(51), good.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_THROW(ParseAnimLayout(good.data(), cut), CResourceException);
    EXPECT_THROW(DecodeAnimSequence(good.data(), cut, true), CResourceException);
  }
  EXPECT_NO_THROW(ParseAnimLayout(good.data(), good.size()));
  // A 33rd track is refused even when the data would hold its keys.
  XAnimSequence wide;
  wide.trackCount = 32;
  wide.frames.resize(1);
  wide.keys.resize(32);
  auto f = EncodeAnimSequence(wide);
  f.resize(f.size() + kAnimKeySize);
  EXPECT_NO_THROW(ParseAnimLayout(f.data(), f.size()));
  PutU32(f, 16, 33);
  EXPECT_THROW(ParseAnimLayout(f.data(), f.size()), CResourceException);
}

TEST(XAnimFormat, EmptyAndLargestSequencesAreAccepted) {
  XAnimSequence empty;
  auto bytes = EncodeAnimSequence(empty);
  EXPECT_EQ(bytes.size(), 52u);
  EXPECT_EQ(DecodeAnimSequence(bytes.data(), bytes.size()), empty);
  XAnimSequence wide;
  wide.trackCount = 32;
  wide.frames.resize(2);
  wide.keys.resize(64);
  for (std::size_t i = 0; i < wide.keys.size(); ++i) wide.keys[i] = {LONG(i), 1, SHORT(i), SHORT(-LONG(i))};
  bytes = EncodeAnimSequence(wide, true);
  EXPECT_EQ(DecodeAnimSequence(bytes.data(), bytes.size(), true), wide);
}

TEST(XAnimFormat, WriterRefusesWhatTheReaderWould) {
  XAnimSequence s = Sample();
  s.trackCount = 33;
  s.keys.resize(3 * 33);
  EXPECT_THROW(EncodeAnimSequence(s), CResourceException);
  s = Sample();
  s.keys.pop_back();
  EXPECT_THROW(EncodeAnimSequence(s), CResourceException);
}

}  // namespace
