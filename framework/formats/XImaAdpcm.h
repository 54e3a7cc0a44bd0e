// IMA ADPCM blocks as the wave format 0x11 stores them: each block starts with the predictor
// (16-bit signed) and step index (8 bits) of each channel and a reserved byte, and then holds
// 4-bit codes. A mono block of n bytes holds 1 + 2 x (n - 4) samples, low nibble first; a
// stereo block holds 1 + (n - 8) frames in groups of 8 bytes (4 bytes of left codes, then 4 of
// right codes, lowest nibble first).
#pragma once
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <span>

namespace ima {

constexpr int kMaxStepIndex = 88;
extern const std::array<int, 89> kStepTable;
extern const std::array<int, 16> kIndexTable;

// The decoder's (and encoder's) state of one channel.
struct ChannelState {
  int predictor = 0;
  int index = 0;
};

// One code: updates the state and answers the new sample.
int DecodeNibble(ChannelState& s, int nibble);
// The code the encoder chooses for `sample`; the state moves as the decoder's does.
int EncodeSample(ChannelState& s, int sample);

// Samples one block of `blockBytes` yields (frames for stereo); 0 when the block is too small
// or, for stereo, when its codes are not whole 8-byte groups.
std::size_t SamplesPerBlock(int channels, std::size_t blockBytes);

// Decodes one block into `out` (frames interleaved left first), at most out.size() samples.
// Answers the samples written, or -1 when a header's step index is above 88 (nothing of the
// block is written then). A block must hold at least its header.
std::ptrdiff_t DecodeBlock(std::span<const BYTE> block, int channels, std::span<SHORT> out);

// Encodes SamplesPerBlock(channels, block.size()) frames (interleaved) into one block; `state`
// carries the step indices from block to block. The header takes each channel's first sample.
void EncodeBlock(std::span<const SHORT> frames, int channels, std::span<BYTE> block,
                 std::array<ChannelState, 2>& state);

// A sample as an 8-bit unsigned PCM byte: (s >> 8) + 128.
constexpr BYTE ToUnsigned8(int sample) { return BYTE((sample >> 8) + 128); }

}  // namespace ima
