// Logical sound channels. Code outside the sound layer never talks to a device by channel
// number: a channel holds one slot of the channel table and plays on the current device at
// that index. The device's events come back through the table's notify routine to the channel
// that holds the index (or to every channel, for -2).
#pragma once
#include "sound/CSoundDevice.h"

#include "platform/base/WinTypes.h"

// The current device (null until one is set); setting one installs the table's notify routine
// in it.
CSoundDevice* GetCurrentSoundDevice();
CSoundDevice* SetCurrentSoundDevice(CSoundDevice* device);

class CSoundChannel;

// Has the current device accept n channels and makes the table n empty entries; throws
// CUserException without a device, when the device cannot say its maximum, or when it refuses.
void SetSoundChannelCountOnDevice(int n);
int GetSoundChannelTableSize();
// The channel at an index, or null beyond the table.
CSoundChannel* GetSoundChannelAt(int index);
// No device and an empty table, as at the start of a run (tests).
void ResetSoundChannelsForTests();

class CSoundChannel {
 public:
  // Takes the highest free index of the table; CUserException without a device, without a
  // table, or when every entry is taken.
  CSoundChannel();
  // Stops its sound and frees its entry.
  virtual ~CSoundChannel();
  CSoundChannel(const CSoundChannel&) = delete;
  CSoundChannel& operator=(const CSoundChannel&) = delete;

  virtual bool IsPlaying();
  // What the device reports of a sound played on this channel.
  virtual void OnDeviceEvent(CSoundReader* reader, int event);
  // Stores both volumes (per cent), then sets the device's channel volume (the larger) and pan
  // ((right - left) x 100), answering the pan's result; without a device only stores them.
  virtual MMRESULT SetVolume(LONG left, LONG right);
  virtual LONG GetLeftVolume() const { return left_; }
  virtual LONG GetRightVolume() const { return right_; }

  MMRESULT Stop();
  // The device's Play at this channel's index; 11 without a device.
  MMRESULT Play(SoundReaderPtr reader, DWORD flags);
  int GetIndex() const { return index_; }

 private:
  LONG left_ = 100;
  LONG right_ = 100;
  int index_ = -1;
};
