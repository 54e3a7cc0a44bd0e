/*
 * Turns an IMA ADPCM wave image into a PCM wave image in memory. Decode lets OpenSource check the
 * source and point into the caller's bytes, fills the output with silence, writes the header over
 * its start and has DecodeBlocks replace the silence with samples. The source pointer is borrowed,
 * and FreeState clears it on every way out of Decode, so the caller's bytes need to last only for
 * the call.
 */
#include "framework/formats/CSimpleAdpcm.h"

#include "framework/formats/XImaAdpcm.h"

#include <algorithm>
#include <new>

MMRESULT CAdpcm::Refuse(MMRESULT result, std::string reason) {
  reason_ = std::move(reason);
  return result;
}

// The sample total is cleared too, so it reads 0 once Decode has returned.
void CAdpcm::FreeState() {
  totalSamples_ = 0;
  sourceData_ = nullptr;
  sourceSize_ = 0;
}

MMRESULT CAdpcm::OpenSource(std::span<const BYTE> image, const WAVEFORMATEX& program) {
  std::string why;
  if (MMRESULT r = ReadWaveChunks(image, source_, &why)) return Refuse(r, why);
  const WAVEFORMATEX& f = source_.format;
  if (f.wFormatTag != WAVE_FORMAT_IMA_ADPCM)
    return Refuse(WAVERR_BADFORMAT, "the format is " + std::to_string(f.wFormatTag) + ", not IMA ADPCM (17)");
  if (source_.formatSize < 20) return Refuse(WAVERR_BADFORMAT, "the 'fmt ' chunk lacks the samples per block");
  if (f.nChannels != 1 && f.nChannels != 2)
    return Refuse(WAVERR_BADFORMAT, std::to_string(f.nChannels) + " channels (1 or 2 decode)");
  // Zeros are refused here because the block align is a divisor further down.
  if (f.nBlockAlign == 0 || source_.samplesPerBlock == 0)
    return Refuse(WAVERR_BADFORMAT, "a block align or samples per block of 0");
  // A mono block of 256 bytes, for example, must hold 2 x 252 + 1 = 505 samples.
  const std::size_t perBlock = ima::SamplesPerBlock(f.nChannels, f.nBlockAlign);
  if (perBlock == 0 || perBlock != source_.samplesPerBlock)
    return Refuse(WAVERR_BADFORMAT, "blocks of " + std::to_string(f.nBlockAlign) + " bytes hold " +
                                        std::to_string(perBlock) + " samples, not " +
                                        std::to_string(source_.samplesPerBlock));
  if (f.nChannels != program.nChannels || f.nSamplesPerSec != program.nSamplesPerSec)
    return Refuse(WAVERR_BADFORMAT, "the sound is " + std::to_string(f.nSamplesPerSec) + " Hz, " +
                                        std::to_string(f.nChannels) + " channels; the program plays " +
                                        std::to_string(program.nSamplesPerSec) + " Hz, " +
                                        std::to_string(program.nChannels) + " channels");
  if (program.wBitsPerSample != 8 && program.wBitsPerSample != 16)
    return Refuse(WAVERR_BADFORMAT, "the program's format has " + std::to_string(program.wBitsPerSample) + " bits");
  sourceData_ = image.data() + source_.dataOffset;
  sourceSize_ = source_.dataSize;
  // The division drops a partial block at the end: 1000 bytes in blocks of 256 make 3 blocks, or
  // 1515 samples per channel.
  totalSamples_ = (sourceSize_ / f.nBlockAlign) * source_.samplesPerBlock;
  return MMSYSERR_NOERROR;
}

MMRESULT CSimpleAdpcm::Decode(std::span<const BYTE> image, const WAVEFORMATEX& program) {
  image_.clear();
  dataSize_ = 0;
  if (MMRESULT r = OpenSource(image, program)) {
    FreeState();
    return r;
  }
  // The product is formed in 64 bits so that the limit below sees its true value; 1515 mono
  // samples of 16 bits take 3030 bytes.
  const std::uint64_t bytes = std::uint64_t(totalSamples_) * program.nBlockAlign;
  if (bytes > 0x7FFFFFFF - kDataOffset) {
    FreeState();
    return Refuse(MMSYSERR_NOMEM, "the decoded sound would exceed 2 GB");
  }
  try {
    dataSize_ = DWORD(bytes);
    // Silence is 0x80 in unsigned 8-bit samples and 0 in 16-bit ones; whatever DecodeBlocks does
    // not reach keeps this value.
    image_.assign(kDataOffset + dataSize_, program.wBitsPerSample == 8 ? BYTE(0x80) : BYTE(0));
  } catch (const std::bad_alloc&) {
    image_.clear();
    dataSize_ = 0;
    FreeState();
    return Refuse(MMSYSERR_NOMEM, "out of memory for the decoded sound");
  }
  std::vector<BYTE> header;
  AppendFourCC(header, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes: 46 + 3030 - 8 = 3068.
  AppendLe32(header, DWORD(image_.size() - 8));
  AppendFourCC(header, "WAVE");
  AppendFourCC(header, "fmt ");
  AppendLe32(header, 18);
  AppendFormat(header, program, true);
  AppendFourCC(header, "data");
  AppendLe32(header, dataSize_);
  std::copy(header.begin(), header.end(), image_.begin());
  DecodeBlocks(program);
  FreeState();
  return MMSYSERR_NOERROR;
}

void CSimpleAdpcm::DecodeBlocks(const WAVEFORMATEX& program) {
  const WORD align = source_.format.nBlockAlign;
  const int channels = source_.format.nChannels;
  const std::size_t perBlock = source_.samplesPerBlock * std::size_t(channels);
  std::vector<SHORT> samples(perBlock);
  BYTE* out = image_.data() + kDataOffset;
  BYTE* const end = out + dataSize_;
  const bool eight = program.wBitsPerSample == 8;
  // Only whole blocks are taken, the same ones that OpenSource counted.
  for (DWORD at = 0; at + align <= sourceSize_; at += align) {
    const std::ptrdiff_t n = ima::DecodeBlock({sourceData_ + at, align}, channels, samples);
    if (n < 0) return;  // a step index above 88: the rest stays silent
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      const int s = samples[std::size_t(i)];
      if (eight) {
        // The buffer was sized from the program's block align while this loop goes by its bits per
        // sample, so each write is checked against the end.
        if (out >= end) return;
        *out++ = ima::ToUnsigned8(s);
      } else {
        if (end - out < 2) return;
        *out++ = BYTE(s & 0xFF);
        *out++ = BYTE((s >> 8) & 0xFF);
      }
    }
  }
}
