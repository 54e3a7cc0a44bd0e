/*
 * Forwards the framework's sound calls to the free functions of the sound layer. The calls that
 * need the table of sound creators, which are the type query, the preload and the making of a use,
 * register the creators first. One static instance serves the program once InstallSoundServices
 * hands its address to the framework.
 */
#include "sound/CSoundServices.h"

#include "sound/CSoundChannel.h"
#include "sound/SoundSettings.h"
#include "sound/XSoundPool.h"
#include "sound/XSoundRef.h"



void CSoundServices::SetSoundChannelCount(int n) { SetSoundChannelCountOnDevice(n); }
int CSoundServices::SetSoundPoolSize(int n) { return sound::SetSoundPoolSize(n); }
void CSoundServices::FreeSoundPool() { sound::FreeSoundPool(); }
void CSoundServices::FreeUnusedSoundRefs() { sound::FreeUnusedSoundRefs(); }
bool CSoundServices::GetHalfSpeedLoops() { return sound::GetHalfSpeedLoops(); }
void CSoundServices::SetHalfSpeedLoops(bool on) { sound::SetHalfSpeedLoops(on); }
bool CSoundServices::HasSoundRef(LONG soundId) { return sound::HasSoundRef(soundId); }
// The creators must be registered before the query, or a first call would search an empty
// registry.
bool CSoundServices::IsSoundResourceType(DWORD type) {
  sound::RegisterSoundCreators();  // the registry is made on first use
  return sound::IsSoundResourceType(type);
}
void CSoundServices::PlayPooledSound(LONG soundId) { sound::PlayPooledSound(soundId); }
void CSoundServices::PreloadSound(LONG soundId) {
  sound::RegisterSoundCreators();
  sound::PreloadSound(soundId);
}
// The bool of PooledPlay becomes 1 for a started play and 0 otherwise.
int CSoundServices::PlayPooled(XPooledChannel& handle, LONG soundId, int loop) {
  return sound::PooledPlay(handle, soundId, loop) ? 1 : 0;
}
void CSoundServices::StopPooled(XPooledChannel& handle) { sound::PooledStop(handle); }
bool CSoundServices::IsPooledPlaying(XPooledChannel& handle) { return sound::PooledIsPlaying(handle); }
void CSoundServices::SetPooledVolume(XPooledChannel& handle) { sound::PooledSetVolume(handle); }

std::unique_ptr<XSoundRefUse> CSoundServices::UseSoundRef(LONG soundId) {
  sound::RegisterSoundCreators();
  return sound::MakeSoundRefUse(soundId);
}

// The instance is made at the first call and lives until the program ends, so the pointer given to
// SetSoundServices stays valid.
CSoundServices& TheSoundServices() {
  static CSoundServices services;
  return services;
}

void InstallSoundServices(bool install) { SetSoundServices(install ? &TheSoundServices() : nullptr); }
