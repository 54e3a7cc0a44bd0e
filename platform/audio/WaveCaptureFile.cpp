/*
 * Writes PCM samples into a WAV file at given frame positions while the sound is still being
 * produced. Open makes the file with a header for no data, WriteAt pads up to the position and
 * puts the bytes there, and UpdateHeader rewrites the sizes from frames_ now and then and once
 * more in Finish. Without an open file, WriteAt and Finish do nothing.
 */
#include "platform/audio/WaveCaptureFile.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

void PutLe(std::vector<BYTE>& out, DWORD v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(BYTE(v >> (8 * i)));
}

// The RIFF size field has 32 bits and counts 36 bytes of header besides the data.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

}  // namespace

bool WaveCaptureFile::Open(const std::string& path, const WAVEFORMATEX& format) {
  Finish();
  if (format.nBlockAlign == 0) return false;
  file_ = std::fopen(path.c_str(), "w+b");
  if (!file_) return false;
  format_ = format;
  frames_ = 0;
  UpdateHeader();
  return true;
}

void WaveCaptureFile::UpdateHeader() {
  if (!file_) return;
  const std::uint64_t data = std::min<std::uint64_t>(frames_ * format_.nBlockAlign, kMaxDataBytes);
  std::vector<BYTE> h;
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  PutLe(h, DWORD(36 + data), 4);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(h, 16, 4);
  PutLe(h, format_.wFormatTag, 2);
  PutLe(h, format_.nChannels, 2);
  PutLe(h, format_.nSamplesPerSec, 4);
  PutLe(h, format_.nAvgBytesPerSec, 4);
  PutLe(h, format_.nBlockAlign, 2);
  PutLe(h, format_.wBitsPerSample, 2);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  PutLe(h, DWORD(data), 4);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h.data(), 1, h.size(), file_);
  std::fseek(file_, 0, SEEK_END);
  sinceHeader_ = 0;
}

void WaveCaptureFile::WriteAt(std::uint64_t frame, std::span<const BYTE> bytes) {
  if (!file_ || bytes.empty()) return;
  const std::uint64_t align = format_.nBlockAlign;
  if ((frame + bytes.size() / align) * align > kMaxDataBytes) return;  // past what a WAV holds
  if (frame > frames_) {
    // 8-bit PCM is unsigned with its middle at 0x80; 16-bit PCM is signed with its middle at 0.
    const BYTE silence = format_.wBitsPerSample == 8 ? 0x80 : 0x00;
    // The buffer holds at most 65536 frames and is written repeatedly: a gap of 150000 frames goes
    // out as 65536, 65536 and 18928.
    std::vector<BYTE> gap(std::size_t(std::min<std::uint64_t>(frame - frames_, 1u << 16) * align), silence);
    std::fseek(file_, 0, SEEK_END);
    while (frames_ < frame) {
      const std::uint64_t n = std::min<std::uint64_t>(frame - frames_, gap.size() / align);
      std::fwrite(gap.data(), 1, std::size_t(n * align), file_);
      frames_ += n;
    }
  }
  std::fseek(file_, long(44 + frame * align), SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  frames_ = std::max<std::uint64_t>(frames_, frame + bytes.size() / align);
  sinceHeader_ += bytes.size();
  // Refreshes the sizes after about a second's worth of bytes.
  if (sinceHeader_ >= format_.nAvgBytesPerSec) UpdateHeader();
  std::fseek(file_, 0, SEEK_END);
}

void WaveCaptureFile::Finish() {
  if (!file_) return;
  UpdateHeader();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace platform
