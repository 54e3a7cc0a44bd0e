// The DirectSound device: each sound is a static secondary buffer of DirectSound holding a copy
// of the sound's playable bytes, made when its record starts; the record's buffer is polled at
// each service, and a buffer that no longer plays ends its sound. DirectSound is reached only
// through the library "DSound" and its "DirectSoundCreate".
#pragma once
#include "platform/audio/DirectSound.h"
#include "platform/windows/Libraries.h"
#include "sound/CChanneledSoundDevice.h"

// Per cent (0 to 100) as DirectSound's attenuation in hundredths of a decibel:
// 2000 x log10(percent / 100), 0 % silent (DSBVOLUME_MIN).
LONG DirectSoundVolume(LONG percent);

class CDirectSound final : public CChanneledSoundDevice {
 public:
  CDirectSound();
  ~CDirectSound() override;

  const char* ClassName() const override { return "CDirectSound"; }
  // Loads "DSound" and makes the objects; 1 when either fails.
  MMRESULT Open() override;
  MMRESULT Close() override;
  DWORD GetCaps() override { return CSoundDevice::GetCaps() | 0x11DB; }
  MMRESULT Activate(BOOL active) override;
  // While sound is active: the objects made again when they went, the ends of the playing
  // records found, then the channeled service.
  MMRESULT Service() override;
  // Removes the finished first records; answers how many.
  MMRESULT DoService() override;
  MMRESULT Stop(int channel) override;
  MMRESULT PlayMemory(SoundReaderPtr& reader, int channel, DWORD flags) override;
  MMRESULT SetChannelPan(int channel, LONG pan) override;
  MMRESULT SetChannelVolume(int channel, LONG percent) override;

  // The objects (tests).
  IDirectSound* GetDirectSound() const { return object_; }
  IDirectSoundBuffer* GetPrimary() const { return primary_; }
  IDirectSoundBuffer* GetBuffer(int channel);

 private:
  MMRESULT CreateObjects();
  void ReleaseObjects();

  IDirectSound* object_ = nullptr;       // released by ReleaseObjects
  IDirectSoundBuffer* primary_ = nullptr;  // released by ReleaseObjects
  DSBUFFERDESC primaryDescription_;
  HMODULE library_ = nullptr;
};
