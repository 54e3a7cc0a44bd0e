// The channel the program's code owns: plays sound resources by id, queued behind what it
// plays, and releases each sound's use when the device is done with its bytes.
#pragma once
#include "sound/CSoundChannel.h"

class XSoundChannel : public CSoundChannel {
 public:
  // The first one of the run registers the sound formats ('IMA ', then 'WAVE').
  XSoundChannel();
  ~XSoundChannel() override;

  // Queues the sound of the id on this channel; false when it has no such sound, the device
  // refused it, or the class library failed on the way. Each play is a trace line.
  bool Play(LONG soundId, BOOL loop);
  // Event 2 releases the sound's use the reader holds.
  void OnDeviceEvent(CSoundReader* reader, int event) override;
  // With the reverse-stereo switch on, the sides are exchanged.
  MMRESULT SetVolume(LONG left, LONG right) override;
};
