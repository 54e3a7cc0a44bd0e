/*
 * Holds what the back ends share: the channel checks, the order of starting and stopping, and the
 * path of a play from the channel check to the reader's StartPlay. Play consumes the reader
 * whether or not it succeeds.
 */
#include "sound/CSoundDevice.h"

#include "platform/audio/WaveOut.h"
#include "platform/base/Clock.h"
#include "sound/CSoundReader.h"
#include "sound/SoundDeviceChoice.h"

DWORD CSoundDevice::GetCaps() {
  WAVEOUTCAPS caps;
  if (waveOutGetDevCaps(0, &caps, sizeof caps) == MMSYSERR_NOERROR && (caps.dwSupport & WAVECAPS_VOLUME))
    return kCapsWaveVolume;
  return 0;
}

void CSoundDevice::Notify(CSoundReader* reader, int channel, int event) {
  if (notify_) notify_(reader, channel, event);
}

MMRESULT CSoundDevice::Service() {
  lastService_ = timeGetTime();
  return DoService();
}

// With 8 channels and wrapping on, 10 becomes 2 and -1 becomes 7 by the base default; the caller's
// variable is changed.
bool CSoundDevice::CheckPlayChannel(int& channel) {
  if (channelCount_ == 0) return channel == kAllChannels;
  if (channel >= channelCount_) {
    if (!wrap_) return false;
    channel %= channelCount_;
  }
  if (channel == kDefaultChannel) channel = GetDefaultChannel();
  return true;
}

bool CSoundDevice::CheckStopChannel(int channel) const {
  if (channel < 0) return true;
  if (channelCount_ == 0) return false;
  return channel < channelCount_ || wrap_;
}

MMRESULT CSoundDevice::Play(SoundReaderPtr reader, int channel, DWORD flags) {
  DoService();
  MMRESULT result = CheckPlayChannel(channel) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
  if (!reader) return MMSYSERR_INVALPARAM;
  if (result == MMSYSERR_NOERROR) {
    CSoundReader* started = reader.get();
    // StartPlay gets the owning pointer by reference and may empty it, hence the separate raw
    // pointer for the call. A reader still present after a failure is disposed of below.
    result = started->StartPlay(*this, reader, channel, flags);
    if (result == MMSYSERR_NOERROR) return result;
  }
  // A reader the device did not take hears that its memory is free, and goes.
  if (reader) {
    Notify(reader.get(), channel, kSoundDataDone);
    reader.reset();
  }
  return result;
}

MMRESULT CSoundDevice::Stop(int channel) {
  if (!CheckStopChannel(channel)) return MMSYSERR_INVALPARAM;
  return DoService();
}

MMRESULT CSoundDevice::Startup() {
  const MMRESULT r = Open();
  if (r != MMSYSERR_NOERROR) return r;
  if (GetSoundActive()) return Activate(TRUE);
  return MMSYSERR_NOERROR;
}

// Stops sounds first, while the device is still active and open.
MMRESULT CSoundDevice::Shutdown() {
  Stop(kAllChannels);
  if (GetSoundActive()) Activate(FALSE);
  return Close();
}
