// What carries one play of a sound to a device: the sound's bytes in memory, the use of the
// sound resource it holds until the device is done with the bytes (event 2), and the device
// it was given to.
#pragma once
#include "sound/CSoundDevice.h"

#include "framework/services/XSoundServices.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <span>

class CSoundReader {
 public:
  virtual ~CSoundReader() = default;
  virtual bool HasData() const = 0;
  virtual void FreeData() = 0;
  // Starts the play on the device through the play operation of the reader's kind; `self` is
  // the owning pointer to this reader, which the device takes when it accepts the play.
  virtual MMRESULT StartPlay(CSoundDevice& device, SoundReaderPtr& self, int channel, DWORD flags) = 0;

  LONG GetUseCount() const { return useCount_; }
  void RaiseUseCount() { ++useCount_; }
  void LowerUseCount() { --useCount_; }
  CSoundDevice* GetDevice() const { return device_; }
  void SetDevice(CSoundDevice* device) { device_ = device; }

 private:
  LONG useCount_ = 0;
  CSoundDevice* device_ = nullptr;
};

class CSoundMemReader final : public CSoundReader {
 public:
  // Over bytes it does not own, holding a use of the sound they belong to (may be null).
  CSoundMemReader(const BYTE* data, DWORD length, std::unique_ptr<XSoundRefLock> lock);
  // Over bytes of its own.
  CSoundMemReader(std::unique_ptr<BYTE[]> data, DWORD length);
  ~CSoundMemReader() override;

  bool HasData() const override { return data_ != nullptr; }
  // Frees bytes of its own once no play uses them (use count 0 or less).
  void FreeData() override;
  // The device's PlayMemory.
  MMRESULT StartPlay(CSoundDevice& device, SoundReaderPtr& self, int channel, DWORD flags) override;

  const BYTE* GetData() const { return data_; }
  DWORD GetLength() const { return length_; }
  bool OwnsData() const { return owned_ != nullptr; }
  // The bytes a device plays: with the data-chunk switch on (SoundFormat.h), the 'data' chunk
  // of an image that starts with "RIFF"; otherwise, and for any other image, all of it.
  std::span<const BYTE> PlayableBytes() const;

  // The held use of the sound resource, and its release (the channel's answer to event 2).
  XSoundRefLock* GetLock() const { return lock_.get(); }
  void ReleaseLock() { lock_.reset(); }

 private:
  std::unique_ptr<BYTE[]> owned_;
  const BYTE* data_ = nullptr;
  DWORD length_ = 0;
  std::unique_ptr<XSoundRefLock> lock_;
};
