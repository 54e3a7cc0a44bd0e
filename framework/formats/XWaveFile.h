// RIFF WAVE images in memory: finding their format and data chunks through the multimedia
// file functions, writing canonical images, and the figures the sound layer derives from them.
#pragma once
#include "platform/base/Mmsystem.h"
#include "platform/base/WinTypes.h"

#include <span>
#include <string>
#include <vector>

// What a RIFF WAVE image holds: the first bytes of its 'fmt ' chunk (16 at least; the 20 an
// IMA format needs when it has them) and where its 'data' chunk lies in the image.
struct XWaveChunks {
  WAVEFORMATEX format;
  WORD samplesPerBlock = 0;  // the word after the extra size, when the format chunk has it
  DWORD formatSize = 0;      // the 'fmt ' chunk's size
  DWORD dataOffset = 0;
  DWORD dataSize = 0;
};

// Reads the chunks of the image: RIFF form 'WAVE', its 'fmt ' chunk (at least 16 bytes), then
// its 'data' chunk. On failure answers the multimedia result (MMIOERR_CHUNKNOTFOUND,
// MMIOERR_CANNOTREAD for a chunk larger than what holds it, ...) and a one-line reason in why.
MMRESULT ReadWaveChunks(std::span<const BYTE> image, XWaveChunks& out, std::string* why = nullptr);

// The bytes of the image's 'data' chunk when the image starts with "RIFF" and reads as a WAVE
// image; the whole image otherwise.
std::span<const BYTE> WaveDataOrWhole(std::span<const BYTE> image);

// A canonical image: "RIFF", size, "WAVE", a 16-byte 'fmt ' chunk of a PCM format, "data",
// size, the samples: a 44-byte header.
std::vector<BYTE> MakePcmWaveImage(const WAVEFORMATEX& format, std::span<const BYTE> samples);
constexpr DWORD kCanonicalWaveHeader = 44;

// Milliseconds of `bytes` of samples at the format's rate: bytes x 1000 / rate / (2 when the
// bits per sample are above 8); 0 when the rate is 0.
DWORD WaveDurationMs(DWORD bytes, DWORD samplesPerSec, WORD bitsPerSample);

// Little-endian fields of stored images.
inline WORD ReadLe16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
inline DWORD ReadLe32(const BYTE* p) {
  return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}
void AppendLe16(std::vector<BYTE>& out, WORD v);
void AppendLe32(std::vector<BYTE>& out, DWORD v);
void AppendFourCC(std::vector<BYTE>& out, const char (&code)[5]);
void AppendFormat(std::vector<BYTE>& out, const WAVEFORMATEX& format, bool withExtraSize);
