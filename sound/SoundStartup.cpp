/*
 * Brings sound up so that the program can go on without a working device. The wave format is set
 * first, since the wave mapper is then asked about that very format, and the answer decides which
 * device class is started. The result owns the device; the channels get a raw pointer to it.
 */
#include "sound/SoundStartup.h"

#include "platform/audio/WaveOut.h"
#include "sound/CSoundChannel.h"
#include "sound/SoundDeviceChoice.h"
#include "sound/SoundFormat.h"

int SoundStartupMessage(MMRESULT result) {
  switch (result) {
    case MMSYSERR_NOERROR: return 0;
    case MMSYSERR_ALLOCATED: return 1072;
    case MMSYSERR_NODRIVER: return 1074;
    case WAVERR_BADFORMAT: return 1073;
    default: return 1075;
  }
}

SoundStartupResult StartProgramSound() {
  SoundStartupResult out;
  CSoundDeviceClass* cls = &GetAutoSoundDeviceClass();
  SetWaveFormat(nullptr, 1, 22050, 8);
  WAVEOUTCAPS caps;
  MMRESULT query = MMSYSERR_NODRIVER;
  if (waveOutGetDevCaps(WAVE_MAPPER, &caps, sizeof caps) == MMSYSERR_NOERROR) {
    // The query flag only asks whether the format can play: nothing is opened, so no handle needs
    // closing.
    query = waveOutOpen(nullptr, WAVE_MAPPER, &CurrentWaveFormat(), 0, 0, WAVE_FORMAT_QUERY);
  }
  if (query != MMSYSERR_NOERROR) {
    cls = &NoSoundClass();
    out.messageId = 1074;
  }
  // Only the own-format switch goes off: with the data-chunk switch on, devices play the
  // 'data' chunk of a RIFF image instead of clicking through its 44 header bytes.
  SetOwnFormatSwitch(false);
  const MMRESULT result = ChooseSoundDevice(cls, out.device);
  // A 0 must not overwrite: after a failed query the silent class may start well, and 1074 has to
  // survive that.
  if (const int message = SoundStartupMessage(result)) out.messageId = message;
  if (!out.device) ChooseSoundDevice(&NoSoundClass(), out.device);
  SetCurrentSoundDevice(out.device.get());
  return out;
}

void StopProgramSound(std::unique_ptr<CSoundDevice>& device) {
  if (GetCurrentSoundDevice() == device.get()) SetCurrentSoundDevice(nullptr);
  CloseSoundDevice(device);
}
