// The sndtool content tool: the program's sound resources from WAV files and synth recipes,
// and the samples the program plays from them, through the format library's own reader and
// IMA decoder.
#pragma once
#include "tools/common/ToolFiles.h"

#include "platform/base/Mmsystem.h"

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace sndtool {

// The program's sound format: 22050 Hz, mono, 8-bit unsigned.
const WAVEFORMATEX& ProgramFormat();

// A PCM WAV (8, 16, 24 or 32-bit integers, or 32-bit floats; any rate and channel count) as
// mono samples of -1..1 at `rate`, converted with libsamplerate. Throws tools::ToolFailure.
std::vector<float> ReadWavAsMono(std::span<const BYTE> wav, DWORD rate);

// A 'WAVE' resource: the canonical 44-byte image of the samples in the program's format.
std::vector<BYTE> MakeWaveResource(const std::vector<float>& samples);
// An 'IMA ' resource: RIFF WAVE, format 0x11, 22050 Hz mono, 256-byte blocks of 505 samples,
// encoded by the project's own encoder (the last block padded with silence).
std::vector<BYTE> MakeImaResource(const std::vector<float>& samples);
// What the program plays of a 'WAVE' or 'IMA ' resource, as a canonical 8-bit image: a
// 'WAVE' resource's 'data' chunk, or an 'IMA ' resource decoded into the program's format.
std::vector<BYTE> DecodeResource(std::span<const BYTE> resource);

// Runs the tool on its arguments (without the program name): 0 on success, 1 on bad input, 2
// on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sndtool
