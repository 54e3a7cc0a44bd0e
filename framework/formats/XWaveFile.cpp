/*
 * Finds the format and the samples of a RIFF WAVE image in memory, and builds PCM images of that
 * kind. ReadWaveChunks walks the image with the mmio functions, into the RIFF chunk, through 'fmt
 * ' and on to 'data', and reports offsets without copying the samples. WaveDataOrWhole uses it to
 * cut out the samples. The Append functions add little-endian fields at the end of a vector, so
 * MakePcmWaveImage calls them in file order.
 */
#include "framework/formats/XWaveFile.h"

#include "platform/base/MultimediaFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// Closes the memory file when the reading ends.
struct MemoryFile {
  explicit MemoryFile(std::span<const BYTE> image) {
    info.fccIOProc = FOURCC_MEM;
    // The buffer field is not const, but the file is opened for reading only.
    info.pchBuffer = const_cast<char*>(reinterpret_cast<const char*>(image.data()));
    // The length is a signed long; a larger image is given as empty so that the number does not
    // turn negative.
    info.cchBuffer = image.size() > 0x7FFFFFFF ? 0 : LONG(image.size());
    handle = mmioOpen(nullptr, &info, MMIO_READ);
  }
  ~MemoryFile() {
    if (handle) mmioClose(handle, 0);
  }
  // A copy would close the same handle a second time.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  MMIOINFO info;
  HMMIO handle = nullptr;
};

MMRESULT Fail(MMRESULT r, std::string* why, const char* text) {
  if (why) *why = text;
  return r;
}

// Any failure other than a chunk not found is reported as a chunk that is too large.
const char* DescendReason(MMRESULT r, const char* missing) {
  return r == MMIOERR_CHUNKNOTFOUND ? missing : "a chunk is larger than the data that hold it";
}

}  // namespace

MMRESULT ReadWaveChunks(std::span<const BYTE> image, XWaveChunks& out, std::string* why) {
  // Cleared first, so nothing stays from an earlier call. After a failure at the 'data' chunk the
  // format fields are already filled, so only the result tells whether `out` is complete.
  out = XWaveChunks{};
  MemoryFile file(image);
  if (!file.handle) return Fail(file.info.wErrorRet ? file.info.wErrorRet : MMIOERR_CANNOTOPEN, why, "empty image");
  MMCKINFO riff;
  riff.fccType = kWave;
  if (MMRESULT r = mmioDescend(file.handle, &riff, nullptr, MMIO_FINDRIFF))
    return Fail(r, why, DescendReason(r, "not a RIFF WAVE image"));
  MMCKINFO fmt;
  fmt.ckid = kFmt;
  if (MMRESULT r = mmioDescend(file.handle, &fmt, &riff, MMIO_FINDCHUNK))
    return Fail(r, why, DescendReason(r, "no 'fmt ' chunk"));
  if (fmt.cksize < 16) return Fail(MMIOERR_CANNOTREAD, why, "the 'fmt ' chunk is shorter than 16 bytes");
  BYTE head[20] = {};
  // Reads no more than the fields used below: a 16-byte chunk gives 16 bytes, a 50-byte chunk 20.
  const LONG want = LONG(std::min<DWORD>(fmt.cksize, sizeof head));
  if (mmioRead(file.handle, reinterpret_cast<char*>(head), want) != want)
    return Fail(MMIOERR_CANNOTREAD, why, "the 'fmt ' chunk is cut short");
  out.formatSize = fmt.cksize;
  out.format.wFormatTag = ReadLe16(head);
  out.format.nChannels = ReadLe16(head + 2);
  out.format.nSamplesPerSec = ReadLe32(head + 4);
  out.format.nAvgBytesPerSec = ReadLe32(head + 8);
  out.format.nBlockAlign = ReadLe16(head + 12);
  out.format.wBitsPerSample = ReadLe16(head + 14);
  // The extra-size word ends at byte 18 and the samples per block at byte 20, so each is taken
  // only from a chunk long enough to hold it.
  if (fmt.cksize >= 18) out.format.cbSize = ReadLe16(head + 16);
  if (fmt.cksize >= 20) out.samplesPerBlock = ReadLe16(head + 18);
  // Leaves the rest of the 'fmt ' chunk behind, so that the next search starts at a chunk header
  // and not in the middle of the format.
  if (MMRESULT r = mmioAscend(file.handle, &fmt, 0)) return Fail(r, why, "the 'fmt ' chunk is cut short");
  MMCKINFO data;
  data.ckid = kData;
  if (MMRESULT r = mmioDescend(file.handle, &data, &riff, MMIO_FINDCHUNK))
    return Fail(r, why, DescendReason(r, "no 'data' chunk"));
  out.dataOffset = data.dwDataOffset;
  out.dataSize = data.cksize;
  return MMSYSERR_NOERROR;
}

// Data without a RIFF header, or with chunks that cannot be read, come back whole. The answer is a
// view into the image either way and lasts only as long as the image does.
std::span<const BYTE> WaveDataOrWhole(std::span<const BYTE> image) {
  if (image.size() < 4 || std::memcmp(image.data(), "RIFF", 4) != 0) return image;
  XWaveChunks chunks;
  if (ReadWaveChunks(image, chunks) != MMSYSERR_NOERROR) return image;
  return image.subspan(chunks.dataOffset, chunks.dataSize);
}

void AppendLe16(std::vector<BYTE>& out, WORD v) {
  out.push_back(BYTE(v));
  out.push_back(BYTE(v >> 8));
}

void AppendLe32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
}

// The array of five is four characters and the closing zero, which is not written; a literal of
// another length does not compile.
void AppendFourCC(std::vector<BYTE>& out, const char (&code)[5]) { out.insert(out.end(), code, code + 4); }

// Writes 16 bytes, or 18 with the extra size; the chunk size written before it must agree.
void AppendFormat(std::vector<BYTE>& out, const WAVEFORMATEX& f, bool withExtraSize) {
  AppendLe16(out, f.wFormatTag);
  AppendLe16(out, f.nChannels);
  AppendLe32(out, f.nSamplesPerSec);
  AppendLe32(out, f.nAvgBytesPerSec);
  AppendLe16(out, f.nBlockAlign);
  AppendLe16(out, f.wBitsPerSample);
  if (withExtraSize) AppendLe16(out, f.cbSize);
}

std::vector<BYTE> MakePcmWaveImage(const WAVEFORMATEX& format, std::span<const BYTE> samples) {
  std::vector<BYTE> out;
  out.reserve(kCanonicalWaveHeader + samples.size() + 1);
  AppendFourCC(out, "RIFF");
  // Counts everything after this field: 4 for 'WAVE', 24 for the 'fmt ' chunk, 8 for the 'data'
  // header, then the samples and their pad byte. Five sample bytes give 42, while the 'data' size
  // stays 5.
  AppendLe32(out, DWORD(36 + samples.size() + (samples.size() & 1)));
  AppendFourCC(out, "WAVE");
  AppendFourCC(out, "fmt ");
  AppendLe32(out, 16);
  AppendFormat(out, format, false);
  AppendFourCC(out, "data");
  AppendLe32(out, DWORD(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  if (samples.size() & 1) out.push_back(0);  // the pad byte of an odd chunk
  return out;
}

DWORD WaveDurationMs(DWORD bytes, DWORD samplesPerSec, WORD bitsPerSample) {
  if (samplesPerSec == 0) return 0;
  // In 64 bits, since the product passes 32 bits from about 4.3 million bytes. 44,100 bytes at
  // 22,050 samples per second and 16 bits give 1000 ms. Channels do not enter, so the result holds
  // for mono data.
  const std::uint64_t ms = std::uint64_t(bytes) * 1000 / samplesPerSec / (bitsPerSample > 8 ? 2 : 1);
  return DWORD(ms);
}
