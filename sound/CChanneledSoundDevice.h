// The base of devices that play each sound as an object of the platform of its own (a
// DirectSound buffer): per channel, a queue of the sounds given to it in play order. The first
// record of a queue plays; those behind it wait; the device finds the ends by polling when it
// is serviced, removes what is done and starts what waits.
#pragma once
#include "platform/audio/DirectSound.h"
#include "sound/CSoundDevice.h"
#include "sound/CSoundReader.h"

#include <deque>
#include <memory>
#include <vector>

// Releases a platform object its holder owns.
struct ReleaseObject {
  void operator()(IDirectSoundUnknown* object) const {
    if (object) object->Release();
  }
};
using DirectSoundObjectPtr = std::unique_ptr<IDirectSoundUnknown, ReleaseObject>;

// One queued sound.
class CQueuedSound {
 public:
  enum State { kWaiting = 0, kPlaying = 1, kDone = 2 };
  SoundReaderPtr reader;  // null once the reader went
  DWORD flags = 0;
  int state = kWaiting;
  DirectSoundObjectPtr object;  // the sound's platform object, released with the record
};

class CChanneledSoundDevice : public CSoundDevice {
 public:
  MMRESULT GetMaxChannels(LONG& count) override;
  // Stops and drops channels from the last down to n, or adds empty ones up to n; 11 for a
  // count outside 0 to the maximum.
  MMRESULT SetChannelCount(LONG n) override;
  // The first channel with nothing playing (an empty queue or a finished first record); 0.
  int GetDefaultChannel() override;
  // The base service, then whatever waits starts.
  MMRESULT Service() override;
  // Queues the reader's record on the channel (after stopping it without the queue flag) and
  // starts it when nothing is before it.
  MMRESULT Play(SoundReaderPtr reader, int channel, DWORD flags) override;
  // Waiting records hear that their memory is free; every record of the channel goes.
  MMRESULT Stop(int channel) override;
  bool IsPlaying(int channel) override;
  MMRESULT Shutdown() override;

  // Removes the channel's first record (its reader goes when no play uses it).
  virtual void RemoveHead(int channel);
  // Starts the first record of the channel (or of every channel, -2) when it waits and, unless
  // the channels are independent, no other channel plays.
  virtual MMRESULT StartQueued(int channel);
  virtual void FreeChannels();
  virtual bool OtherChannelPlaying(int channel);

 protected:
  // The record being started on the channel (its first), or null.
  CQueuedSound* FirstRecord(int channel);
  int QueueCount() const { return int(queues_.size()); }
  // Channels [first, last) that a channel argument names (-2: all).
  void ChannelRange(int channel, int& first, int& last) const;

 private:
  std::vector<std::deque<std::unique_ptr<CQueuedSound>>> queues_;
};
