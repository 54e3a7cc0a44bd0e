// The sound services the framework and the widgets call (framework/services/XSoundServices.h),
// implemented on the channels, the pool and the sound resources of this layer.
#pragma once
#include "framework/services/XSoundServices.h"

class CSoundServices final : public XSoundServices {
 public:
  // Sizes the channel table on the current device; CUserException when it cannot.
  void SetSoundChannelCount(int n) override;
  int SetSoundPoolSize(int n) override;
  void FreeSoundPool() override;
  void FreeUnusedSoundRefs() override;
  bool GetHalfSpeedLoops() override;
  void SetHalfSpeedLoops(bool on) override;
  bool HasSoundRef(LONG soundId) override;
  bool IsSoundResourceType(DWORD type) override;
  void PlayPooledSound(LONG soundId) override;
  void PreloadSound(LONG soundId) override;
  int PlayPooled(XPooledChannel& handle, LONG soundId, int loop) override;
  void StopPooled(XPooledChannel& handle) override;
  bool IsPooledPlaying(XPooledChannel& handle) override;
  void SetPooledVolume(XPooledChannel& handle) override;
  // Every use handed out holds a sound ref of this layer (LockedSoundRef relies on it).
  std::unique_ptr<XSoundRefUse> UseSoundRef(LONG soundId) override;
};

// The program's one instance, installed with SetSoundServices (and taken away with null).
CSoundServices& TheSoundServices();
void InstallSoundServices(bool install);
