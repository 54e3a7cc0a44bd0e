/*
 * Holds the one wave format of the program and the switches the devices read. Both the setter and
 * the first read of an unset format go through StoreAndNotify, which lets a device refuse a
 * change.
 */
#include "sound/SoundFormat.h"

#include "sound/CSoundDevice.h"

#include <cstring>

namespace {

WAVEFORMATEX g_format;
bool g_ownFormat = false;
bool g_dataChunk = true;
bool g_directSoundAllowed = true;

MMRESULT StoreAndNotify(CSoundDevice* device, const WAVEFORMATEX& next) {
  if (!device) {
    g_format = next;
    return MMSYSERR_NOERROR;
  }
  if (std::memcmp(&next, &g_format, sizeof next) == 0) return MMSYSERR_NOERROR;
  const WAVEFORMATEX previous = g_format;
  // The new format must be stored before the call, because OnFormatChanged gets no argument and a
  // device can only look it up here. After a refusal the second call lets the device return to the
  // old one.
  g_format = next;
  const MMRESULT r = device->OnFormatChanged();
  if (r != MMSYSERR_NOERROR) {
    g_format = previous;
    device->OnFormatChanged();
  }
  return r;
}

}  // namespace

MMRESULT SetWaveFormat(CSoundDevice* device, WORD channels, DWORD samplesPerSec, WORD bitsPerSample) {
  return StoreAndNotify(device, platform::PcmFormat(channels, samplesPerSec, bitsPerSample));
}

MMRESULT GetWaveFormat(CSoundDevice* device, WAVEFORMATEX& out) {
  // The default has a block align of 2 x 16 / 8 = 4 and 88200 bytes a second.
  if (g_format.wFormatTag == 0) StoreAndNotify(device, platform::PcmFormat(2, 22050, 16));
  out = g_format;
  return MMSYSERR_NOERROR;
}

const WAVEFORMATEX& CurrentWaveFormat() { return g_format; }

bool GetOwnFormatSwitch() { return g_ownFormat; }
void SetOwnFormatSwitch(bool on) { g_ownFormat = on; }
bool GetDataChunkSwitch() { return g_dataChunk; }
void SetDataChunkSwitch(bool on) { g_dataChunk = on; }
bool GetDirectSoundAllowed() { return g_directSoundAllowed; }
void SetDirectSoundAllowed(bool allowed) { g_directSoundAllowed = allowed; }

void ResetSoundFormatForTests() {
  g_format = WAVEFORMATEX{};
  g_ownFormat = false;
  g_dataChunk = true;
  g_directSoundAllowed = true;
}
