/*
 * Converts the master volume between per cent and the 16-bit levels of wave-out device 0, and
 * keeps two switches that can be read from any thread.
 */
#include "sound/SoundSettings.h"

#include "platform/audio/WaveOut.h"
#include "platform/base/WinMath.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<bool> g_reverseStereo{false};
std::atomic<bool> g_halfSpeedLoops{false};
}  // namespace

namespace sound {

MMRESULT SetMasterVolume(LONG percent) {
  // A per cent outside 0..100 gives the nearest end, not a wrapped volume.
  const DWORD side = DWORD(std::clamp<LONG>(MulDiv(percent, 0xFFFF, 100), 0, 0xFFFF));
  return waveOutSetVolume(WaveOutDeviceHandle(0), side | (side << 16));
}

LONG GetMasterVolume() {
  DWORD volume = 0;
  if (waveOutGetVolume(WaveOutDeviceHandle(0), &volume) != MMSYSERR_NOERROR) volume = 0;
  // The low word is the left side and the high word the right; 32768 on both reads back as 50.
  const LONG left = MulDiv(LONG(LOWORD(volume)), 100, 0xFFFF);
  const LONG right = MulDiv(LONG(HIWORD(volume)), 100, 0xFFFF);
  return (left + right) / 2;
}

bool CanSetWaveVolume() {
  WAVEOUTCAPS caps;
  return waveOutGetDevCaps(0, &caps, sizeof caps) == MMSYSERR_NOERROR && (caps.dwSupport & WAVECAPS_VOLUME);
}

bool GetReverseStereo() { return g_reverseStereo; }
void SetReverseStereo(bool on) { g_reverseStereo = on; }
bool GetHalfSpeedLoops() { return g_halfSpeedLoops; }
void SetHalfSpeedLoops(bool on) { g_halfSpeedLoops = on; }

}  // namespace sound
