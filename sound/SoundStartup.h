// Setting the program's sound up as the shell does at start-up: the program's wave format
// (1 channel, 22050 Hz, 8 bits) before any sound is decoded, the device of the automatic
// choice (the silent one when the wave mapper cannot play that format), the device started and
// made the channels' device.
#pragma once
#include "sound/CSoundDevice.h"

#include <memory>

struct SoundStartupResult {
  // The message the program shows before it goes on silently (0 for none): 1072 another
  // program holds the device, 1073 the format is not supported, 1074 no device, 1075 the
  // device could not be reached.
  int messageId = 0;
  // The device that was started, or the silent device in its place when none could be.
  std::unique_ptr<CSoundDevice> device;
};

// Runs the choice; the result's device is set as the current device.
SoundStartupResult StartProgramSound();
// Closes the current device and forgets it.
void StopProgramSound(std::unique_ptr<CSoundDevice>& device);

// The message for a result of ChooseSoundDevice (0 keeps none).
int SoundStartupMessage(MMRESULT result);
