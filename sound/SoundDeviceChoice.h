// Sound devices by class: the automatic choice of the device, its creation and start, its
// closing, and the sound-active state that follows the application's activation.
#pragma once
#include "sound/CSoundDevice.h"

#include <functional>
#include <memory>

// A device class: its name and how to make one (no maker: the device is not in this build).
struct CSoundDeviceClass {
  const char* name;
  std::function<std::unique_ptr<CSoundDevice>()> create;
};

// The four classes of the choice. The silent device is always there; the own mixer, DirectSound
// and WaveMix devices install their makers with InstallSoundDeviceMaker.
CSoundDeviceClass& NoSoundClass();
CSoundDeviceClass& MixerSoundClass();        // "COrvnSound"
CSoundDeviceClass& DirectSoundClass();       // "CDirectSound"
CSoundDeviceClass& WaveMixSoundClass();      // "CWaveMixSound"
void InstallSoundDeviceMaker(CSoundDeviceClass& cls, std::function<std::unique_ptr<CSoundDevice>()> create);

// The automatic choice, the first that passes: DirectSound (allowed, the Windows 95 family,
// "DSound" loads and "DirectSoundCreate" makes an object, released at once); the own mixer (the
// wave mapper answers waveOutGetDevCaps); WaveMix ("WavMix32" loads); the silent device. A
// class this build has no maker for is passed over. NEBRIX_SOUND=mixer, directsound, wavemix or
// none forces that class instead (tests, and users whose machine needs it).
CSoundDeviceClass& GetAutoSoundDeviceClass();
// The class NEBRIX_SOUND names; null when it names none (an unknown name is told once on the
// standard error).
CSoundDeviceClass* ForcedSoundDeviceClass();

// Makes a device of the class (null: the automatic choice) and starts it. 7 when it cannot be
// made; 1 when its start throws a class-library exception; a device whose start fails is shut
// down and deleted. On success `device` holds it.
MMRESULT ChooseSoundDevice(CSoundDeviceClass* cls, std::unique_ptr<CSoundDevice>& device);
// Shuts the device down (an exception counts as 1), deletes it and clears the pointer (and the
// current device, when it was that one); 0 for none.
MMRESULT CloseSoundDevice(std::unique_ptr<CSoundDevice>& device);

// The sound-active state (0 at start). Going inactive stops every channel; with `release` 0 the
// state and the device stay as they are, so a device is activated at the first activation and
// deactivated only by its shutdown.
MMRESULT SetSoundActive(CSoundDevice* device, BOOL active, BOOL release);
bool GetSoundActive();
void ResetSoundActiveForTests();
