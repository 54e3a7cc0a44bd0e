/*
 * Plays nothing, yet runs the whole event sequence of a play inside the call, so a channel hears
 * its sound end before Play returns.
 */
#include "sound/CNoSound.h"

#include "sound/CSoundReader.h"

#include <limits>

// With the largest LONG as maximum, no requested count exceeds it.
MMRESULT CNoSound::GetMaxChannels(LONG& count) {
  count = std::numeric_limits<LONG>::max();
  return MMSYSERR_NOERROR;
}

MMRESULT CNoSound::Play(SoundReaderPtr reader, int channel, DWORD) {
  if (!CheckPlayChannel(channel)) {
    if (!reader) return MMSYSERR_INVALPARAM;
    Notify(reader.get(), channel, kSoundDataDone);
    return MMSYSERR_INVALPARAM;
  }
  if (!reader) return MMSYSERR_INVALPARAM;
  reader->RaiseUseCount();
  Notify(reader.get(), channel, kSoundStarted);
  Notify(reader.get(), channel, kSoundDataDone);
  Notify(reader.get(), channel, kSoundEnded);
  reader->LowerUseCount();
  return MMSYSERR_NOERROR;  // the reader goes with this scope
}
