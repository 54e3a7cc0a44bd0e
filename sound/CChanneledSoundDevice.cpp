/*
 * Keeps one queue of sound records per channel and moves each record from waiting to playing to
 * done. Play appends a record and asks StartQueued to start it. StartQueued hands the reader of a
 * waiting first record to the base Play, and leaves records behind a busy head alone. Stop empties
 * the queues it is given and then lets other channels start. Control returns through Service,
 * which tries the waiting heads again. The queues are the only state here, and the state of a head
 * record decides what may happen next.
 */
#include "sound/CChanneledSoundDevice.h"

#include "sound/CSoundReader.h"

#include <new>

#include <limits>

MMRESULT CChanneledSoundDevice::GetMaxChannels(LONG& count) {
  count = std::numeric_limits<LONG>::max();
  return MMSYSERR_NOERROR;
}

MMRESULT CChanneledSoundDevice::SetChannelCount(LONG n) {
  LONG max = 0;
  // The base maximum is the largest LONG, so the upper bound matters only where an override lowers
  // it.
  if (GetMaxChannels(max) != MMSYSERR_NOERROR || n < 0 || n > max) return MMSYSERR_INVALPARAM;
  try {
    while (LONG(queues_.size()) > n) {
      // Stop must come before the channel is dropped: it tells waiting readers that their memory
      // is free, which destroying the queue alone would not do.
      Stop(int(queues_.size()) - 1);
      queues_.pop_back();
    }
    while (LONG(queues_.size()) < n) queues_.emplace_back();
  } catch (const std::bad_alloc&) {
    return MMSYSERR_ERROR;
  }
  return MMSYSERR_NOERROR;
}

CQueuedSound* CChanneledSoundDevice::FirstRecord(int channel) {
  if (channel < 0 || channel >= int(queues_.size()) || queues_[std::size_t(channel)].empty()) return nullptr;
  return queues_[std::size_t(channel)].front().get();
}

void CChanneledSoundDevice::ChannelRange(int channel, int& first, int& last) const {
  if (channel == kAllChannels) {
    first = 0;
    last = int(queues_.size());
  } else if (channel >= 0 && channel < int(queues_.size())) {
    first = channel;
    last = channel + 1;
  } else {
    // An unknown channel gives the empty range 0 to 0, so the callers' loops simply do nothing.
    first = last = 0;
  }
}

int CChanneledSoundDevice::GetDefaultChannel() {
  for (int i = 0; i < int(queues_.size()); ++i) {
    const CQueuedSound* first = FirstRecord(i);
    // A head that still waits counts as busy too. When every channel is busy the answer is 0, so a
    // sound played there without the queue flag cuts off what channel 0 holds.
    if (!first || first->state == CQueuedSound::kDone) return i;
  }
  return 0;
}

MMRESULT CChanneledSoundDevice::Service() {
  CSoundDevice::Service();
  // A finished head blocks the records behind it, because StartQueued looks at heads only;
  // starting therefore comes last.
  StartQueued(kAllChannels);
  return MMSYSERR_NOERROR;
}

MMRESULT CChanneledSoundDevice::Play(SoundReaderPtr reader, int channel, DWORD flags) {
  MMRESULT result = CheckPlayChannel(channel) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
  if (result == MMSYSERR_NOERROR && !reader) result = MMSYSERR_INVALPARAM;
  if (result == MMSYSERR_NOERROR && (channel < 0 || channel >= int(queues_.size()))) result = MMSYSERR_INVALPARAM;
  if (result == MMSYSERR_NOERROR) {
    // Where channels are not independent, a sound on any other channel would hold this one back,
    // so all are stopped.
    if (!(flags & kPlayQueued)) Stop((GetCaps() & kCapsIndependentChannels) ? channel : kAllChannels);
    try {
      auto record = std::make_unique<CQueuedSound>();
      record->reader = std::move(reader);
      record->flags = flags;
      queues_[std::size_t(channel)].push_back(std::move(record));
    } catch (const std::bad_alloc&) {
      result = MMSYSERR_NOMEM;
    }
  }
  if (result != MMSYSERR_NOERROR) {
    // Nothing was queued: the reader hears that its memory is free, and goes.
    if (reader) Notify(reader.get(), channel, kSoundDataDone);
    return result;
  }
  // Success can also mean that the sound merely waits behind another one.
  result = StartQueued(channel);
  // The start told the reader and deleted it; its record goes too.
  if (result != MMSYSERR_NOERROR) RemoveHead(channel);
  return result;
}

MMRESULT CChanneledSoundDevice::StartQueued(int channel) {
  int first = 0, last = 0;
  ChannelRange(channel, first, last);
  const bool independent = (GetCaps() & kCapsIndependentChannels) != 0;
  for (int i = first; i < last; ++i) {
    CQueuedSound* record = FirstRecord(i);
    if (!record || record->state != CQueuedSound::kWaiting) continue;
    // With waiting heads on channels 0 and 1 of such a device, channel 0 starts first, and channel
    // 1 then finds it playing and stays waiting.
    if (!independent && OtherChannelPlaying(i)) continue;
    if (!record->reader) {
      record->state = CQueuedSound::kDone;
      continue;
    }
    const MMRESULT r = CSoundDevice::Play(std::move(record->reader), i, record->flags);
    if (r != MMSYSERR_NOERROR) {
      // The base Play told the reader and deleted it.
      record = FirstRecord(i);
      if (record) record->state = CQueuedSound::kDone;
      // The first failure ends the pass; later channels keep their waiting heads for the next
      // call.
      return r;
    }
  }
  return MMSYSERR_NOERROR;
}

MMRESULT CChanneledSoundDevice::Stop(int channel) {
  if (!CheckStopChannel(channel)) return MMSYSERR_INVALPARAM;
  CSoundDevice::Stop(channel);  // its service's count of removed records is no result
  int first = 0, last = 0;
  ChannelRange(channel, first, last);
  for (int i = first; i < last; ++i) {
    while (CQueuedSound* record = FirstRecord(i)) {
      // Only waiting records are told here, and before RemoveHead destroys the reader.
      if (record->state == CQueuedSound::kWaiting && record->reader) Notify(record->reader.get(), i, kSoundDataDone);
      RemoveHead(i);
    }
  }
  // The stopped channel may have held back others, so all are tried. A failed start does not make
  // the stop fail.
  StartQueued(kAllChannels);
  return MMSYSERR_NOERROR;
}

bool CChanneledSoundDevice::IsPlaying(int channel) {
  if (channel < 0 || channel >= int(queues_.size())) return false;
  const auto& q = queues_[std::size_t(channel)];
  // Two or more records count as playing whatever the state of the head; a single record counts
  // only while it really plays, not while it waits or is done.
  return q.size() > 1 || (q.size() == 1 && q.front()->state == CQueuedSound::kPlaying);
}

void CChanneledSoundDevice::RemoveHead(int channel) {
  if (channel < 0 || channel >= int(queues_.size()) || queues_[std::size_t(channel)].empty()) return;
  // The record owns its reader and its platform object: both go with it.
  queues_[std::size_t(channel)].pop_front();
}

// Destroys the records without telling their readers, unlike Stop.
void CChanneledSoundDevice::FreeChannels() { queues_.clear(); }

bool CChanneledSoundDevice::OtherChannelPlaying(int channel) {
  for (int i = 0; i < int(queues_.size()); ++i) {
    if (i == channel) continue;
    const CQueuedSound* first = FirstRecord(i);
    if (first && first->state == CQueuedSound::kPlaying) return true;
  }
  return false;
}

MMRESULT CChanneledSoundDevice::Shutdown() {
  const MMRESULT r = CSoundDevice::Shutdown();
  FreeChannels();
  return r;
}
