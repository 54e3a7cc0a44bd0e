/*
 * Runs whole RIFF images of IMA ADPCM sound through CSimpleAdpcm::Decode and checks the PCM wave
 * image that comes out. The sources come from ImaImage, or from Riff and FormatBytes where a
 * header has to disagree with itself or with the wanted format. Expected samples are taken from
 * ima::DecodeBlock, so these tests cover the container, the sizes and the refusals rather than the
 * code arithmetic.
 */
#include "framework/formats/CSimpleAdpcm.h"

#include "framework/formats/tests/WaveTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using wavetest::FormatBytes;
using wavetest::ImaImage;
using wavetest::Riff;

const WAVEFORMATEX kProgram = platform::PcmFormat(1, 22050, 8);

std::vector<SHORT> Tone(std::size_t n) {
  std::vector<SHORT> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = SHORT(std::lround(9000 * std::sin(double(i) / 5.0)));
  return out;
}

TEST(SimpleAdpcm, DecodesIntoThe46ByteImageOfTheProgramsFormat) {
  const std::vector<BYTE> source = ImaImage(Tone(505 * 3), 1, 22050, 256);
  CSimpleAdpcm d;
  ASSERT_EQ(d.Decode(source, kProgram), MMSYSERR_NOERROR) << d.GetReason();
  const std::vector<BYTE>& image = d.GetImage();
  // 46 is 12 bytes of RIFF header, 8 + 18 for the format with its cbSize and 8 for the data
  // header. The 1515 data bytes are odd in number, yet no pad byte follows them.
  ASSERT_EQ(image.size(), 46u + 3u * 505u);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
  EXPECT_EQ(ReadLe32(image.data() + 4), image.size() - 8);
  EXPECT_EQ(ReadLe32(image.data() + 16), 18u);
  EXPECT_EQ(ReadLe16(image.data() + 20), 1u);
  EXPECT_EQ(ReadLe32(image.data() + 24), 22050u);
  EXPECT_EQ(ReadLe16(image.data() + 34), 8u);
  EXPECT_EQ(std::string(image.begin() + 38, image.begin() + 42), "data");
  EXPECT_EQ(ReadLe32(image.data() + 42), 3u * 505u);
  EXPECT_EQ(d.GetDataSize(), 3u * 505u);
  // The samples are the blocks' decoding, (s >> 8) + 128 each.
  std::vector<SHORT> block(505);
  // The blocks of the source start at 48, two bytes later than the output's samples, because its
  // format chunk also holds the samples per block.
  ASSERT_EQ(ima::DecodeBlock({source.data() + 48, 256}, 1, block), 505);
  for (std::size_t i = 0; i < 505; ++i) ASSERT_EQ(image[46 + i], ima::ToUnsigned8(block[i])) << i;
  XWaveChunks c;
  ASSERT_EQ(ReadWaveChunks(image, c), MMSYSERR_NOERROR);
  EXPECT_EQ(c.format, kProgram);
}

TEST(SimpleAdpcm, SixteenBitOutputKeepsTheSamples) {
  const WAVEFORMATEX program16 = platform::PcmFormat(2, 22050, 16);
  const std::vector<BYTE> source = ImaImage(Tone(505 * 2), 2, 22050, 512);
  CSimpleAdpcm d;
  ASSERT_EQ(d.Decode(source, program16), MMSYSERR_NOERROR) << d.GetReason();
  // The 1010 interleaved samples fill one 512-byte stereo block: 505 frames of two 16-bit samples,
  // 4 bytes a frame.
  EXPECT_EQ(d.GetDataSize(), 505u * 4u);
}

TEST(SimpleAdpcm, AStepIndexAbove88LeavesTheRestSilentAtFullSize) {
  std::vector<BYTE> source = ImaImage(Tone(505 * 2), 1, 22050, 256);
  source[48 + 256 + 2] = 89;  // the second block's header
  CSimpleAdpcm d;
  ASSERT_EQ(d.Decode(source, kProgram), MMSYSERR_NOERROR);
  ASSERT_EQ(d.GetDataSize(), 1010u);
  // 0x80 is the midpoint of unsigned 8-bit sound. The result code and the size are those of a good
  // source, so they don't tell a caller that a block was bad.
  for (std::size_t i = 505; i < 1010; ++i) ASSERT_EQ(d.GetImage()[46 + i], 0x80) << i;
}

TEST(SimpleAdpcm, RefusesWhatItCannotDecodeFaithfully) {
  auto image = [](WORD tag, WORD channels, DWORD rate, WORD align, WORD perBlock, bool withPerBlock = true) {
    return Riff("WAVE", {{"fmt ", FormatBytes(tag, channels, rate, align, 4, perBlock, withPerBlock)},
                         {"data", std::vector<BYTE>(align, 0)}});
  };
  struct Case {
    const char* name;
    std::vector<BYTE> source;
    MMRESULT result;
    const char* reason;
  };
  // 2041 is what a 1024-byte mono block holds, (1024 - 4) * 2 + 1. Of 260 stereo bytes, 252 remain
  // after the headers, which is not a multiple of the 8-byte group. The cases with another rate or
  // channel count are consistent in themselves and fail only against kProgram.
  const std::vector<Case> cases = {
      {"PCM", image(1, 1, 22050, 256, 505), WAVERR_BADFORMAT, "the format is 1, not IMA ADPCM (17)"},
      {"no samples per block", image(0x11, 1, 22050, 256, 0, false), WAVERR_BADFORMAT,
       "the 'fmt ' chunk lacks the samples per block"},
      {"three channels", image(0x11, 3, 22050, 256, 505), WAVERR_BADFORMAT, "3 channels (1 or 2 decode)"},
      {"align 0", image(0x11, 1, 22050, 0, 505), WAVERR_BADFORMAT, "a block align or samples per block of 0"},
      {"samples per block 0", image(0x11, 1, 22050, 256, 0), WAVERR_BADFORMAT, "a block align or samples per block of 0"},
      {"claims more per block", image(0x11, 1, 22050, 256, 2041), WAVERR_BADFORMAT,
       "blocks of 256 bytes hold 505 samples, not 2041"},
      {"stereo codes not whole groups", image(0x11, 2, 22050, 260, 253), WAVERR_BADFORMAT,
       "blocks of 260 bytes hold 0 samples, not 253"},
      {"another rate", image(0x11, 1, 11025, 256, 505), WAVERR_BADFORMAT,
       "the sound is 11025 Hz, 1 channels; the program plays 22050 Hz, 1 channels"},
      {"another channel count", image(0x11, 2, 22050, 512, 505), WAVERR_BADFORMAT,
       "the sound is 22050 Hz, 2 channels; the program plays 22050 Hz, 1 channels"},
      {"data past the image", Riff("WAVE", {{"fmt ", FormatBytes(0x11, 1, 22050, 256, 4, 505)}, {"data", {1}, 99999}}),
       MMIOERR_CANNOTREAD, "a chunk is larger than the data that hold it"},
  };
  for (const Case& c : cases) {
    CSimpleAdpcm d;
    EXPECT_EQ(d.Decode(c.source, kProgram), c.result) << c.name;
    EXPECT_EQ(d.GetReason(), c.reason) << c.name;
    // A refused source leaves no image, so a caller can't pick up a half-built one.
    EXPECT_TRUE(d.GetImage().empty()) << c.name;
  }
}

TEST(SimpleAdpcm, APartialLastBlockIsNotDecoded) {
  std::vector<BYTE> source = ImaImage(Tone(505), 1, 22050, 256);
  // Append half a block to the data chunk.
  std::vector<BYTE> data(source.begin() + 48, source.end());
  // The fill gives the half block a step index of 0x33, or 51, which is in range, so its length
  // alone keeps its samples out.
  data.resize(256 + 128, 0x33);
  const std::vector<BYTE> cut = Riff("WAVE", {{"fmt ", FormatBytes(0x11, 1, 22050, 256, 4, 505)}, {"data", data}});
  CSimpleAdpcm d;
  ASSERT_EQ(d.Decode(cut, kProgram), MMSYSERR_NOERROR);
  EXPECT_EQ(d.GetDataSize(), 505u);
  EXPECT_EQ(d.GetTotalSamples(), 0u);  // the state is freed after decoding
}

}  // namespace
