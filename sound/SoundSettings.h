// The program-wide sound settings: the master wave volume (the program's own master gain of
// the platform's mixing stage: it never touches the host's mixer), reverse stereo and
// half-speed loops. (The framework's GetHalfSpeedLoops and SetHalfSpeedLoops reach these
// through the sound services.)
#pragma once
#include "platform/base/Mmsystem.h"
#include "platform/base/WinTypes.h"

namespace sound {

// Both sides of wave-out device 0 get percent x 0xFFFF / 100 (rounded); the device's result.
MMRESULT SetMasterVolume(LONG percent);
// The mean of the two sides in per cent; 0 when the volume cannot be read.
LONG GetMasterVolume();
// Wave-out device 0 has volume control.
bool CanSetWaveVolume();

bool GetReverseStereo();
void SetReverseStereo(bool on);
// Looping sounds play at half their rate while this is on (the own mixer and DirectSound).
bool GetHalfSpeedLoops();
void SetHalfSpeedLoops(bool on);

}  // namespace sound
