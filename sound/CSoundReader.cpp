/*
 * Gives a device the bytes of one play, whether they belong to a sound resource held by a lock or
 * to the reader itself. StartPlay passes the reader on to the device's PlayMemory, and a null
 * pointer gives length 0.
 */
#include "sound/CSoundReader.h"

#include "framework/formats/XWaveFile.h"
#include "sound/SoundFormat.h"

CSoundMemReader::CSoundMemReader(const BYTE* data, DWORD length, std::unique_ptr<XSoundRefLock> lock)
    : data_(data), length_(data ? length : 0), lock_(std::move(lock)) {}

// owned_ is declared before data_, so it is filled first and data_ can point into it.
CSoundMemReader::CSoundMemReader(std::unique_ptr<BYTE[]> data, DWORD length)
    : owned_(std::move(data)), data_(owned_.get()), length_(data_ ? length : 0) {}

CSoundMemReader::~CSoundMemReader() = default;

void CSoundMemReader::FreeData() {
  if (!owned_ || GetUseCount() > 0) return;
  owned_.reset();
  data_ = nullptr;
  length_ = 0;
}

MMRESULT CSoundMemReader::StartPlay(CSoundDevice& device, SoundReaderPtr& self, int channel, DWORD flags) {
  return device.PlayMemory(self, channel, flags);
}

std::span<const BYTE> CSoundMemReader::PlayableBytes() const {
  const std::span<const BYTE> all(data_, length_);
  return GetDataChunkSwitch() ? WaveDataOrWhole(all) : all;
}
