// The IMA ADPCM decoder of 'IMA ' sounds: a RIFF WAVE image of format 0x11 becomes a PCM image
// in the program's format: "RIFF", size, "WAVE", an 18-byte 'fmt ' chunk holding the program's
// format record, "data", size, then the samples (a 46-byte header). The samples keep the
// source's rate and channels, so a source whose rate or channel count differs from the
// program's format is refused rather than played at the wrong speed.
//
// Every figure the output depends on is checked first: the 'fmt ' chunk must hold the 20 bytes
// of an IMA format, its samples per block must be what one block of its block align yields
// (mono 2 x (align - 4) + 1; stereo (align - 8) + 1 with align - 8 a multiple of 8), and the
// chunks must lie within the image.
#pragma once
#include "framework/formats/XWaveFile.h"
#include "platform/base/Mmsystem.h"

#include <span>
#include <string>
#include <vector>

// The decoding state of one source image.
class CAdpcm {
 public:
  virtual ~CAdpcm() = default;
  DWORD GetTotalSamples() const { return totalSamples_; }
  const std::string& GetReason() const { return reason_; }

 protected:
  // Reads and checks the source's chunks; 0 or the multimedia result with the reason kept.
  MMRESULT OpenSource(std::span<const BYTE> image, const WAVEFORMATEX& program);
  void FreeState();
  MMRESULT Refuse(MMRESULT result, std::string reason);

  DWORD totalSamples_ = 0;
  const BYTE* sourceData_ = nullptr;
  DWORD sourceSize_ = 0;
  XWaveChunks source_;

 private:
  std::string reason_;
};

class CSimpleAdpcm : public CAdpcm {
 public:
  // Decodes the whole image into the program's format (8 or 16 bits). 0 on success; otherwise
  // the output is empty and the result is the error (MMSYSERR_NOMEM when memory ran out,
  // WAVERR_BADFORMAT for a format the decoder refuses, the reading's result otherwise).
  MMRESULT Decode(std::span<const BYTE> image, const WAVEFORMATEX& program);

  // The decoded RIFF image and its parts.
  const std::vector<BYTE>& GetImage() const { return image_; }
  std::vector<BYTE> TakeImage() { return std::move(image_); }
  DWORD GetDataOffset() const { return kDataOffset; }
  DWORD GetDataSize() const { return dataSize_; }
  static constexpr DWORD kDataOffset = 46;

 private:
  void DecodeBlocks(const WAVEFORMATEX& program);

  std::vector<BYTE> image_;
  DWORD dataSize_ = 0;
};
