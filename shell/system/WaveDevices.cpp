/*
 * Checks a wave-out device id against the device count, which the mapper skips, then reads its
 * capabilities.
 */
#include "shell/system/WaveDevices.h"

#include "platform/audio/WaveOut.h"

int IsWaveDeviceValid(UINT deviceId) {
  if (deviceId != WAVE_MAPPER && deviceId >= waveOutGetNumDevs()) return 0;
  WAVEOUTCAPS caps;
  return waveOutGetDevCaps(deviceId, &caps, sizeof caps) == MMSYSERR_NOERROR ? 1 : 0;
}
