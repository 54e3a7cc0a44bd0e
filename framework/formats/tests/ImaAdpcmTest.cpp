/*
 * Checks the IMA ADPCM codec from the inside out: the tables, then single codes applied to a
 * channel state, then whole blocks that are decoded, refused, or encoded and decoded again. The
 * small cases fill blocks by hand, so that the expected samples follow from the code rules. Where
 * a test must show that nothing was written, the output buffer is prefilled with a known value.
 */
#include "framework/formats/XImaAdpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<SHORT> Sine(std::size_t n, double amplitude, double period) {
  std::vector<SHORT> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = SHORT(std::lround(amplitude * std::sin(6.283185307 * double(i) / period)));
  return out;
}

TEST(ImaAdpcm, TablesHaveTheStandardShape) {
  EXPECT_EQ(ima::kStepTable.front(), 7);
  EXPECT_EQ(ima::kStepTable.back(), 32767);
  for (std::size_t i = 1; i < ima::kStepTable.size(); ++i) EXPECT_LT(ima::kStepTable[i - 1], ima::kStepTable[i]);
  EXPECT_EQ(ima::kIndexTable[4], 2);
  EXPECT_EQ(ima::kIndexTable[15], 8);
}

TEST(ImaAdpcm, BlockSizesGiveTheirSampleCounts) {
  struct Case {
    int channels;
    std::size_t bytes;
    std::size_t samples;
  };
  // A mono block is 4 header bytes, which carry the first sample, and then two codes a byte: 1 +
  // 252 * 2 = 505. Stereo has two headers and then 8-byte groups of 8 frames, so 12 bytes leave
  // half a group and count as 0.
  for (const Case& c : {Case{1, 256, 505}, Case{1, 4, 1}, Case{1, 3, 0}, Case{2, 512, 505}, Case{2, 8, 1},
                        Case{2, 12, 0}, Case{3, 256, 0}}) {
    EXPECT_EQ(ima::SamplesPerBlock(c.channels, c.bytes), c.samples) << c.channels << " x " << c.bytes;
  }
}

TEST(ImaAdpcm, AMonoBlockOf256BytesDecodesTo505Samples) {
  std::vector<BYTE> block(256, 0x00);
  block[0] = 0x10;  // predictor 0x0010
  block[2] = 5;
  std::vector<SHORT> out(600, 0x7777);
  EXPECT_EQ(ima::DecodeBlock(block, 1, out), 505);
  EXPECT_EQ(out[0], 0x10);
  EXPECT_EQ(out[505], 0x7777);
}

TEST(ImaAdpcm, TheFirstCodesFollowTheStandardSteps) {
  // Index 0, step 7: code 7 adds 7/8 + 7 + 7/2 + 7/4 = 0 + 7 + 3 + 1 = 11 and moves the index
  // by 8; code 15 subtracts the step of that index (16): 2 + 16 + 8 + 4 = 30.
  ima::ChannelState s;
  EXPECT_EQ(ima::DecodeNibble(s, 7), 11);
  EXPECT_EQ(s.index, 8);
  EXPECT_EQ(ima::DecodeNibble(s, 15), 11 - 30);
  EXPECT_EQ(s.index, 16);
}

TEST(ImaAdpcm, PredictorAndIndexStayInRange) {
  ima::ChannelState s{32000, 88};
  EXPECT_EQ(ima::DecodeNibble(s, 7), 32767);
  EXPECT_EQ(s.index, 88);
  s = {-32000, 0};
  EXPECT_EQ(ima::DecodeNibble(s, 15), -32000 - 11);
  s = {-32760, 88};
  EXPECT_EQ(ima::DecodeNibble(s, 15), -32768);
  s = {0, 0};
  ima::DecodeNibble(s, 0);
  EXPECT_EQ(s.index, 0);
}

TEST(ImaAdpcm, AStepIndexAbove88StopsTheBlock) {
  std::vector<BYTE> mono(256, 0x11);
  mono[2] = 89;
  // The header's predictor would be 0x1111, so a 1 left in out[0] shows that the index is checked
  // before the first sample is stored.
  std::vector<SHORT> out(505, 1);
  EXPECT_EQ(ima::DecodeBlock(mono, 1, out), -1);
  EXPECT_EQ(out[0], 1);
  std::vector<BYTE> stereo(16, 0);
  stereo[6] = 200;  // the right channel's index
  EXPECT_EQ(ima::DecodeBlock(stereo, 2, out), -1);
}

TEST(ImaAdpcm, EightBitOutputIsTheHighByteOffsetBy128) {
  struct Case {
    int sample;
    BYTE byte;
  };
  // The shift rounds down, not toward zero: -1 >> 8 is -1 and gives 127, while -257 >> 8 is -2 and
  // gives 126.
  for (const Case& c : {Case{0, 128}, Case{-32768, 0}, Case{32767, 255}, Case{255, 128}, Case{256, 129}, Case{-1, 127},
                        Case{-256, 127}, Case{-257, 126}}) {
    EXPECT_EQ(ima::ToUnsigned8(c.sample), c.byte) << c.sample;
  }
}

TEST(ImaAdpcm, EncodedMonoAndStereoDecodeCloseToTheSource) {
  for (int channels : {1, 2}) {
    const std::size_t align = channels == 1 ? 256 : 512;
    const std::size_t frames = ima::SamplesPerBlock(channels, align);
    const std::vector<SHORT> source = Sine(frames * std::size_t(channels), 12000.0, 37.0);
    std::vector<BYTE> block(align);
    std::array<ima::ChannelState, 2> state{};
    ima::EncodeBlock(source, channels, block, state);
    std::vector<SHORT> out(source.size());
    ASSERT_EQ(ima::DecodeBlock(block, channels, out), std::ptrdiff_t(source.size()));
    double error = 0;
    for (std::size_t i = 0; i < source.size(); ++i) error += std::abs(double(out[i]) - source[i]);
    EXPECT_LT(error / double(source.size()), 400.0) << channels;
    // The block header holds the first sample itself, so it comes back exact while later ones
    // carry the coding error.
    EXPECT_EQ(out[0], source[0]);
  }
}

TEST(ImaAdpcm, StereoGroupsInterleaveLeftAndRight) {
  // Left codes all 7 (rising), right codes all 15 (falling): frames alternate up and down.
  std::vector<BYTE> block(16, 0);
  for (int i = 8; i < 12; ++i) block[std::size_t(i)] = 0x77;
  for (int i = 12; i < 16; ++i) block[std::size_t(i)] = 0xFF;
  std::vector<SHORT> out(18);
  ASSERT_EQ(ima::DecodeBlock(block, 2, out), 18);
  // Frame 0 comes from the headers, so the codes show from frame 1 on. Eight codes of 7 climb to
  // about 5400, far from the clamp, so the rise and fall stay strict.
  for (std::size_t f = 1; f < 9; ++f) {
    EXPECT_GT(out[2 * f], out[2 * (f - 1)]);
    EXPECT_LT(out[2 * f + 1], out[2 * (f - 1) + 1]);
  }
}

}  // namespace
