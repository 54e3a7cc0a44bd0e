/*
 * Turns 16-bit samples into 4-bit codes and back, one self-contained block at a time. Each code
 * moves a channel's predictor by a fraction of the current step and then moves the step index, so
 * codes must be handled in order. The encoder runs the decoder's own update after choosing a code,
 * which keeps both sides on the same predictor. Block functions seed the state from the header and
 * deal with nibble order and channel interleaving.
 */
#include "framework/formats/XImaAdpcm.h"

#include <algorithm>

namespace ima {

const std::array<int, 89> kStepTable = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The low three bits choose the change: 0 to 3 lower the index by one, 4 to 7 raise it by 2 to 8.
// The sign bit has no influence, so the two halves are equal.
const std::array<int, 16> kIndexTable = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

namespace {

constexpr std::size_t kMonoHeader = 4;
constexpr std::size_t kStereoHeader = 8;

struct BlockHeader {
  SHORT predictor;
  int index;
};

BlockHeader ReadHeader(const BYTE* p) {
  // Going through WORD to SHORT restores the sign: bytes FE FF give -2.
  return BlockHeader{SHORT(WORD(p[0] | (p[1] << 8))), p[2]};
}

void WriteHeader(BYTE* p, int predictor, int index) {
  p[0] = BYTE(predictor & 0xFF);
  p[1] = BYTE((predictor >> 8) & 0xFF);
  p[2] = BYTE(index);
  p[3] = 0;
}

}  // namespace

// Needs an index from 0 to 88, and leaves it in that range. From predictor 0 and index 0 (step 7),
// code 7 adds 0 + 7 + 3 + 1 = 11 and moves the index to 8.
int DecodeNibble(ChannelState& s, int nibble) {
  const int step = kStepTable[std::size_t(s.index)];
  int diff = step >> 3;
  if (nibble & 4) diff += step;
  if (nibble & 2) diff += step >> 1;
  if (nibble & 1) diff += step >> 2;
  if (nibble & 8) diff = -diff;
  s.predictor = std::clamp(s.predictor + diff, -32768, 32767);
  s.index = std::clamp(s.index + kIndexTable[std::size_t(nibble & 15)], 0, kMaxStepIndex);
  return s.predictor;
}

// Takes the step, its half and its quarter greedily from the difference. From predictor 0 with
// step 7, sample 5 skips 7, takes 3, then takes 1: code 3, which rebuilds as 4.
int EncodeSample(ChannelState& s, int sample) {
  const int step = kStepTable[std::size_t(s.index)];
  int diff = sample - s.predictor;
  int code = 0;
  if (diff < 0) {
    code = 8;
    diff = -diff;
  }
  // The three magnitude bits, chosen as the decoder will rebuild them.
  int part = step;
  if (diff >= part) {
    code |= 4;
    diff -= part;
  }
  part >>= 1;
  if (diff >= part) {
    code |= 2;
    diff -= part;
  }
  part >>= 1;
  if (diff >= part) code |= 1;
  // Keeps the predictor at the rebuilt value, not the true sample, so rounding errors do not build
  // up between encoder and decoder.
  DecodeNibble(s, code);
  return code;
}

std::size_t SamplesPerBlock(int channels, std::size_t blockBytes) {
  // A 256-byte block yields 1 + 2 * 252 = 505 mono samples, or 249 stereo frames below.
  if (channels == 1) return blockBytes < kMonoHeader ? 0 : 1 + 2 * (blockBytes - kMonoHeader);
  if (channels == 2) {
    if (blockBytes < kStereoHeader || (blockBytes - kStereoHeader) % 8 != 0) return 0;
    return 1 + (blockBytes - kStereoHeader);
  }
  return 0;
}

std::ptrdiff_t DecodeBlock(std::span<const BYTE> block, int channels, std::span<SHORT> out) {
  std::size_t n = 0;
  // Samples beyond the end of `out` are dropped, so a short buffer gets the start of the block.
  auto put = [&](int sample) {
    if (n < out.size()) out[n++] = SHORT(sample);
  };
  if (channels == 1) {
    if (block.size() < kMonoHeader) return -1;
    const BlockHeader h = ReadHeader(block.data());
    if (h.index > kMaxStepIndex) return -1;
    ChannelState s{h.predictor, h.index};
    put(s.predictor);
    for (std::size_t i = kMonoHeader; i < block.size(); ++i) {
      put(DecodeNibble(s, block[i] & 15));
      put(DecodeNibble(s, block[i] >> 4));
    }
    return std::ptrdiff_t(n);
  }
  if (block.size() < kStereoHeader) return -1;
  const BlockHeader l = ReadHeader(block.data());
  const BlockHeader r = ReadHeader(block.data() + 4);
  // Both indices are checked before the first sample is written, since they go straight into the
  // step table.
  if (l.index > kMaxStepIndex || r.index > kMaxStepIndex) return -1;
  ChannelState left{l.predictor, l.index}, right{r.predictor, r.index};
  put(left.predictor);
  put(right.predictor);
  // Trailing bytes short of a full group are ignored here, although SamplesPerBlock answers 0 for
  // such a block.
  for (std::size_t g = kStereoHeader; g + 8 <= block.size(); g += 8) {
    const BYTE* p = block.data() + g;
    const DWORD lw = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
    const DWORD rw = DWORD(p[4]) | (DWORD(p[5]) << 8) | (DWORD(p[6]) << 16) | (DWORD(p[7]) << 24);
    for (int k = 0; k < 8; ++k) {
      put(DecodeNibble(left, int((lw >> (4 * k)) & 15)));
      put(DecodeNibble(right, int((rw >> (4 * k)) & 15)));
    }
  }
  return std::ptrdiff_t(n);
}

void EncodeBlock(std::span<const SHORT> frames, int channels, std::span<BYTE> block,
                 std::array<ChannelState, 2>& state) {
  // Clearing first leaves a block of unusable size all zero.
  std::fill(block.begin(), block.end(), BYTE(0));
  const std::size_t count = SamplesPerBlock(channels, block.size());
  // Frames past the end of the input are encoded as zero samples, which fills up the last block.
  auto sample = [&](std::size_t frame, int ch) -> int {
    const std::size_t i = frame * std::size_t(channels) + std::size_t(ch);
    return i < frames.size() ? frames[i] : 0;
  };
  if (count == 0) return;
  for (int ch = 0; ch < channels; ++ch) {
    // The first sample is stored exactly, which discards the previous block's error; only the step
    // index carries over, and it must be within the table.
    state[std::size_t(ch)].predictor = sample(0, ch);
    WriteHeader(block.data() + 4 * ch, state[std::size_t(ch)].predictor, state[std::size_t(ch)].index);
  }
  if (channels == 1) {
    for (std::size_t f = 1; f < count; f += 2) {
      const int lo = EncodeSample(state[0], sample(f, 0));
      const int hi = f + 1 < count ? EncodeSample(state[0], sample(f + 1, 0)) : 0;
      // Samples 1 and 2 share byte 4, samples 3 and 4 byte 5.
      block[kMonoHeader + (f - 1) / 2] = BYTE(lo | (hi << 4));
    }
    return;
  }
  for (std::size_t f = 1, g = kStereoHeader; f < count; f += 8, g += 8) {
    for (int ch = 0; ch < 2; ++ch) {
      DWORD word = 0;
      for (int k = 0; k < 8; ++k)
        word |= DWORD(EncodeSample(state[std::size_t(ch)], sample(f + std::size_t(k), ch))) << (4 * k);
      // Each channel's eight codes form one little-endian word, left in the first four bytes of
      // the group and right in the next four.
      for (int b = 0; b < 4; ++b) block[g + 4 * std::size_t(ch) + std::size_t(b)] = BYTE(word >> (8 * b));
    }
  }
}

}  // namespace ima
