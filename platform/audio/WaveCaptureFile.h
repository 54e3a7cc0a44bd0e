// A WAV file written while sound plays: samples land at a frame position, the stretch before
// them is filled with silence, and the header's sizes are brought up to date as it grows and
// when it is finished.
#pragma once
#include "platform/base/Mmsystem.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace platform {

class WaveCaptureFile {
 public:
  WaveCaptureFile() = default;
  ~WaveCaptureFile() { Finish(); }
  WaveCaptureFile(const WaveCaptureFile&) = delete;
  WaveCaptureFile& operator=(const WaveCaptureFile&) = delete;

  // Makes the file anew with a 44-byte header of the PCM format; false when it cannot.
  bool Open(const std::string& path, const WAVEFORMATEX& format);
  bool IsOpen() const { return file_ != nullptr; }
  const WAVEFORMATEX& Format() const { return format_; }
  // Writes whole frames at `frame`: silence fills a gap before it; bytes before the end
  // already written overwrite what is there.
  void WriteAt(std::uint64_t frame, std::span<const BYTE> bytes);
  std::uint64_t Frames() const { return frames_; }
  // Brings the header up to date and closes the file.
  void Finish();

 private:
  void UpdateHeader();

  std::FILE* file_ = nullptr;
  WAVEFORMATEX format_;
  std::uint64_t frames_ = 0;
  std::uint64_t sinceHeader_ = 0;
};

}  // namespace platform
