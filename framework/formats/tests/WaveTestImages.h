// Small RIFF images for the format tests, built field by field.
#pragma once
#include "framework/formats/XImaAdpcm.h"
#include "framework/formats/XWaveFile.h"

#include <initializer_list>
#include <vector>

namespace wavetest {

// One chunk: its id, the size its header claims (by default the size of its bytes) and bytes.
struct Chunk {
  // Four characters are read, so shorter ids need trailing spaces.
  const char* id;
  std::vector<BYTE> bytes;
  long claimedSize = -1;
};

// The default form size is the body plus 4 for the form type. A claimed size alters only the
// number in a header; the bytes and the padding follow the real data.
inline std::vector<BYTE> Riff(const char* form, std::initializer_list<Chunk> chunks, long riffSize = -1) {
  std::vector<BYTE> body;
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.id, c.id + 4);
    AppendLe32(body, DWORD(c.claimedSize >= 0 ? DWORD(c.claimedSize) : DWORD(c.bytes.size())));
    body.insert(body.end(), c.bytes.begin(), c.bytes.end());
    if (c.bytes.size() & 1) body.push_back(0);
  }
  std::vector<BYTE> out;
  AppendFourCC(out, "RIFF");
  AppendLe32(out, riffSize >= 0 ? DWORD(riffSize) : DWORD(body.size() + 4));
  out.insert(out.end(), form, form + 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Gives 20 bytes with the samples per block and 18 without; cbSize says which.
inline std::vector<BYTE> FormatBytes(WORD tag, WORD channels, DWORD rate, WORD align, WORD bits,
                                     WORD samplesPerBlock, bool withBlockSamples = true) {
  WAVEFORMATEX f;
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.nAvgBytesPerSec = rate * align;
  f.nBlockAlign = align;
  f.wBitsPerSample = bits;
  f.cbSize = withBlockSamples ? 2 : 0;
  std::vector<BYTE> out;
  AppendFormat(out, f, true);
  if (withBlockSamples) AppendLe16(out, samplesPerBlock);
  return out;
}

// An IMA image of the frames (interleaved), encoded by the project's encoder.
inline std::vector<BYTE> ImaImage(const std::vector<SHORT>& frames, WORD channels, DWORD rate, WORD align) {
  // The align must hold at least one sample per channel, because a count of 0 would keep the loop
  // below from advancing.
  const std::size_t perBlock = ima::SamplesPerBlock(channels, align);
  std::vector<BYTE> data;
  // Kept across the blocks, so that what the encoder leaves here reaches the next call.
  std::array<ima::ChannelState, 2> state{};
  for (std::size_t f = 0; f < frames.size() / channels; f += perBlock) {
    // Has the full align even when the last frames don't fill it, so the data stay whole blocks.
    std::vector<BYTE> block(align);
    const std::size_t from = f * channels;
    const std::size_t count = std::min(frames.size() - from, perBlock * channels);
    ima::EncodeBlock({frames.data() + from, count}, channels, block, state);
    data.insert(data.end(), block.begin(), block.end());
  }
  return Riff("WAVE", {{"fmt ", FormatBytes(0x11, channels, rate, align, 4, WORD(perBlock))}, {"data", data}});
}

}  // namespace wavetest
