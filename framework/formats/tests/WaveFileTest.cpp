/*
 * Checks the reading and writing of RIFF WAVE images, and the mmio calls over a memory buffer.
 * ReadWaveChunks either fills an XWaveChunks with places inside the image it was given, or returns
 * an error code with a reason. WaveDataOrWhole follows the same split and gives the data chunk's
 * bytes or the entire image. The mmio tests describe a buffer in an MMIOINFO, open it, move
 * through it by seeking or by descending and ascending, and close it.
 */
#include "framework/formats/XWaveFile.h"

#include "framework/formats/tests/WaveTestImages.h"
#include "platform/base/MultimediaFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wavetest::Chunk;
using wavetest::FormatBytes;
using wavetest::Riff;

// One channel of 8 bits at 22050 Hz; the false leaves out the samples per block.
std::vector<BYTE> PcmFormat16() { return FormatBytes(1, 1, 22050, 1, 8, 0, false); }

TEST(WaveFile, ACanonicalImageHasA44ByteHeaderAndReadsBack) {
  const std::vector<BYTE> samples = {0x80, 0x90, 0x70};
  const std::vector<BYTE> image = MakePcmWaveImage(platform::PcmFormat(1, 22050, 8), samples);
  ASSERT_EQ(image.size(), 44u + 4u);  // three samples and the pad byte
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
  // The form size is 48 - 8, so it counts the pad byte, while the data chunk's own size stays 3.
  EXPECT_EQ(ReadLe32(image.data() + 4), 40u);
  EXPECT_EQ(ReadLe32(image.data() + 24), 22050u);
  EXPECT_EQ(ReadLe16(image.data() + 34), 8u);
  EXPECT_EQ(ReadLe32(image.data() + 40), 3u);
  XWaveChunks c;
  ASSERT_EQ(ReadWaveChunks(image, c), MMSYSERR_NOERROR);
  EXPECT_EQ(c.format, platform::PcmFormat(1, 22050, 8));
  EXPECT_EQ(c.formatSize, 16u);
  EXPECT_EQ(c.dataOffset, 44u);
  EXPECT_EQ(c.dataSize, 3u);
}

TEST(WaveFile, ChunksAreFoundPastOthersAndPadBytes) {
  // The 5 bytes of LIST and the 3 of fact are each followed by a pad byte that their sizes don't
  // count. A reader that missed one would look for the next chunk id one byte too early.
  const std::vector<BYTE> image =
      Riff("WAVE", {{"LIST", {'I', 'N', 'F', 'O', 1}}, {"fmt ", PcmFormat16()}, {"fact", {1, 2, 3}}, {"data", {9, 8, 7, 6}}});
  XWaveChunks c;
  ASSERT_EQ(ReadWaveChunks(image, c), MMSYSERR_NOERROR);
  EXPECT_EQ(c.dataSize, 4u);
  EXPECT_EQ(image[c.dataOffset], 9);
  EXPECT_EQ(WaveDataOrWhole(image).size(), 4u);
  EXPECT_EQ(WaveDataOrWhole(image)[3], 6);
}

TEST(WaveFile, BadImagesAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    std::vector<BYTE> image;
    MMRESULT result;
    const char* reason;
  };
  // A third value in a chunk, or a number after the chunk list, is a claimed size that replaces
  // the real one, so a header can promise more than the bytes that follow.
  const std::vector<Case> cases = {
      {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, MMIOERR_CHUNKNOTFOUND, "not a RIFF WAVE image"},
      {"another form", Riff("AVI ", {{"fmt ", PcmFormat16()}}), MMIOERR_CHUNKNOTFOUND, "not a RIFF WAVE image"},
      {"no format", Riff("WAVE", {{"data", {1}}}), MMIOERR_CHUNKNOTFOUND, "no 'fmt ' chunk"},
      {"short format", Riff("WAVE", {{"fmt ", {1, 0, 1, 0}}, {"data", {1}}}), MMIOERR_CANNOTREAD,
       "the 'fmt ' chunk is shorter than 16 bytes"},
      {"no data", Riff("WAVE", {{"fmt ", PcmFormat16()}}), MMIOERR_CHUNKNOTFOUND, "no 'data' chunk"},
      {"data larger than the image", Riff("WAVE", {{"fmt ", PcmFormat16()}, {"data", {1, 2}, 1000}}),
       MMIOERR_CANNOTREAD, "a chunk is larger than the data that hold it"},
      {"format larger than the form", Riff("WAVE", {{"fmt ", PcmFormat16(), 0x7FFFFFF0}}), MMIOERR_CANNOTREAD,
       "a chunk is larger than the data that hold it"},
      {"form larger than the image", Riff("WAVE", {{"fmt ", PcmFormat16()}, {"data", {1}}}, 5000), MMIOERR_CANNOTREAD,
       "a chunk is larger than the data that hold it"},
      {"cut header", {'R', 'I', 'F', 'F', 4, 0}, MMIOERR_CANNOTREAD, "a chunk is larger than the data that hold it"},
  };
  for (const Case& c : cases) {
    XWaveChunks chunks;
    std::string why;
    EXPECT_EQ(ReadWaveChunks(c.image, chunks, &why), c.result) << c.name;
    EXPECT_EQ(why, c.reason) << c.name;
    // An image that can't be read as a wave is given back whole, header included.
    EXPECT_EQ(WaveDataOrWhole(c.image).size(), c.image.size()) << c.name;
  }
  XWaveChunks chunks;
  std::string why;
  EXPECT_NE(ReadWaveChunks({}, chunks, &why), MMSYSERR_NOERROR);
  EXPECT_EQ(why, "empty image");
}

TEST(WaveFile, DurationsCountBytesAtTheRate) {
  EXPECT_EQ(WaveDurationMs(22050, 22050, 8), 1000u);
  EXPECT_EQ(WaveDurationMs(44100, 22050, 16), 1000u);
  EXPECT_EQ(WaveDurationMs(2205, 22050, 8), 100u);
  // A rate of 0 gives 0 rather than a division by zero. The largest size needs more than 32 bits
  // on the way: 4294967295 * 1000 / 8000 = 536870911.875, cut to the whole millisecond.
  EXPECT_EQ(WaveDurationMs(100, 0, 8), 0u);
  EXPECT_EQ(WaveDurationMs(0xFFFFFFFF, 8000, 8), 536870911u);
}

TEST(MultimediaFile, OpensOnlyMemoryForReading) {
  char bytes[8] = {};
  MMIOINFO info;
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = bytes;
  info.cchBuffer = sizeof bytes;
  char name[] = "C:\\SOUND.WAV";
  EXPECT_EQ(mmioOpen(name, &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
  EXPECT_EQ(mmioOpen(nullptr, &info, MMIO_WRITE), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTWRITE);
  MMIOINFO empty;
  empty.fccIOProc = FOURCC_MEM;
  EXPECT_EQ(mmioOpen(nullptr, &empty, MMIO_READ), nullptr);
  EXPECT_EQ(empty.wErrorRet, MMSYSERR_INVALPARAM);
  HMMIO m = mmioOpen(nullptr, &info, MMIO_READ);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(mmioSeek(m, 6, SEEK_SET), 6);
  char out[8];
  // Two of the 8 bytes are left after the seek, so the read comes back short; at the end it gives
  // 0, not an error.
  EXPECT_EQ(mmioRead(m, out, 8), 2);
  EXPECT_EQ(mmioRead(m, out, 8), 0);
  EXPECT_EQ(mmioSeek(m, 1, SEEK_END), -1);
  EXPECT_EQ(mmioSeek(m, -9, SEEK_CUR), -1);
  EXPECT_EQ(mmioClose(m, 0), MMSYSERR_NOERROR);
}

TEST(MultimediaFile, DescendAndAscendWalkNestedChunks) {
  std::vector<BYTE> image = Riff("WAVE", {{"abc ", {1, 2, 3}}, {"def ", {4, 5}}});
  MMIOINFO info;
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = reinterpret_cast<char*>(image.data());
  info.cchBuffer = LONG(image.size());
  HMMIO m = mmioOpen(nullptr, &info, MMIO_READ);
  MMCKINFO riff;
  // Descending into a RIFF chunk stops after its form type, so the next descend finds the first
  // chunk inside.
  ASSERT_EQ(mmioDescend(m, &riff, nullptr, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(riff.ckid, FOURCC_RIFF);
  EXPECT_EQ(riff.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
  MMCKINFO first;
  ASSERT_EQ(mmioDescend(m, &first, &riff, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(first.ckid, mmioFOURCC('a', 'b', 'c', ' '));
  EXPECT_EQ(first.cksize, 3u);
  // Ascending goes to the end of the chunk wherever reading stopped, here past 3 bytes that were
  // not read. Without it the next descend would take chunk data for a header.
  ASSERT_EQ(mmioAscend(m, &first, 0), MMSYSERR_NOERROR);
  MMCKINFO second;
  ASSERT_EQ(mmioDescend(m, &second, &riff, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(second.dwDataOffset, 12u + 8u + 4u + 8u);  // after the first chunk's pad byte
  char b[2];
  EXPECT_EQ(mmioRead(m, b, 2), 2);
  EXPECT_EQ(b[1], 5);
  ASSERT_EQ(mmioAscend(m, &second, 0), MMSYSERR_NOERROR);
  MMCKINFO none;
  none.ckid = mmioFOURCC('x', 'y', 'z', ' ');
  // With MMIO_FINDCHUNK the ckid is an input, and the search ends with the parent chunk.
  EXPECT_EQ(mmioDescend(m, &none, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  mmioClose(m, 0);
}

}  // namespace
