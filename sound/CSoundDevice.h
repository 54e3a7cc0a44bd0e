// The one interface of every sound back end. A device is made by its class (SoundDeviceChoice.h),
// started, serviced from the message loop and shut down through these operations; its results
// are the multimedia error numbers (0 none, 1 error, 4 allocated, 5 invalid handle, 6 no driver,
// 7 no memory, 8 not supported, 11 invalid parameter, 32 bad format).
//
// A play hands the device a sound reader (CSoundReader.h). The device reports each play to the
// channel layer through its notify routine: 0 started, 2 the device no longer reads the sound's
// memory, 1 ended. Every play gets event 2; a device that plays it sends 0 before and 1 after.
#pragma once
#include "platform/base/Mmsystem.h"
#include "platform/base/WinTypes.h"

#include <memory>

class CSoundReader;
using SoundReaderPtr = std::unique_ptr<CSoundReader>;

// Sound events.
constexpr int kSoundStarted = 0;
constexpr int kSoundEnded = 1;
constexpr int kSoundDataDone = 2;

// Play flags.
constexpr DWORD kPlayQueued = 0x1;  // behind the channel's current sound instead of replacing it
constexpr DWORD kPlayLooped = 0x2;  // until stopped

// Channel arguments besides an index from 0.
constexpr int kDefaultChannel = -1;
constexpr int kAllChannels = -2;  // Stop only

// Capability bits the program reads.
constexpr DWORD kCapsIndependentChannels = 0x01;
constexpr DWORD kCapsWaveVolume = 0x20;
constexpr DWORD kCapsChannelVolume = 0x40;

using SoundNotifyRoutine = void (*)(CSoundReader* reader, int channel, int event);

class CSoundDevice {
 public:
  CSoundDevice() = default;
  virtual ~CSoundDevice() = default;
  CSoundDevice(const CSoundDevice&) = delete;
  CSoundDevice& operator=(const CSoundDevice&) = delete;

  // The device's class name ("CNoSound", "COrvnSound", ...).
  virtual const char* ClassName() const = 0;

  virtual MMRESULT Open() { return MMSYSERR_NOERROR; }
  virtual MMRESULT Close() { return MMSYSERR_NOERROR; }
  // kCapsWaveVolume when wave-out device 0 has volume control, else 0.
  virtual DWORD GetCaps();
  // Passes the event to the notify routine when one is set.
  virtual void Notify(CSoundReader* reader, int channel, int event);
  virtual MMRESULT OnFormatChanged() { return MMSYSERR_NOERROR; }
  virtual MMRESULT GetMaxChannels(LONG& count) {
    count = 0;
    return MMSYSERR_NOTSUPPORTED;
  }
  virtual MMRESULT SetChannelCount(LONG) { return MMSYSERR_NOTSUPPORTED; }
  virtual int GetDefaultChannel() { return int(channelCount_) - 1; }
  virtual MMRESULT Activate(BOOL) { return MMSYSERR_NOERROR; }
  // Stamps the service time and answers DoService.
  virtual MMRESULT Service();
  virtual MMRESULT DoService() { return MMSYSERR_NOERROR; }
  // Takes the reader: plays it, or notifies event 2, deletes it and answers the failure.
  virtual MMRESULT Play(SoundReaderPtr reader, int channel, DWORD flags);
  virtual MMRESULT Stop(int channel);
  virtual bool IsPlaying(int) { return false; }
  // The reader's own play. A device that takes the reader moves it out of `reader` and answers
  // 0; otherwise the reader stays with the caller, which deletes it.
  virtual MMRESULT PlayFile(SoundReaderPtr&, int, DWORD) { return MMSYSERR_NOTSUPPORTED; }
  virtual MMRESULT PlayResource(SoundReaderPtr&, int, DWORD) { return MMSYSERR_NOTSUPPORTED; }
  virtual MMRESULT PlayMemory(SoundReaderPtr&, int, DWORD) { return MMSYSERR_NOTSUPPORTED; }
  // pan = (right - left) x 100.
  virtual MMRESULT SetChannelPan(int, LONG) { return MMSYSERR_NOTSUPPORTED; }
  virtual MMRESULT SetChannelVolume(int, LONG) { return MMSYSERR_NOTSUPPORTED; }
  // Open, then (while the sound-active state is on) Activate(1).
  virtual MMRESULT Startup();
  // Stop(-2), (while the sound-active state is on) Activate(0), then Close.
  virtual MMRESULT Shutdown();

  void SetNotifyRoutine(SoundNotifyRoutine routine) { notify_ = routine; }
  SoundNotifyRoutine GetNotifyRoutine() const { return notify_; }
  LONG GetChannelCount() const { return channelCount_; }
  void SetChannelCountField(LONG count) { channelCount_ = count; }
  bool GetWrap() const { return wrap_ != 0; }
  void SetWrap(bool wrap) { wrap_ = wrap ? 1 : 0; }
  DWORD GetLastServiceTime() const { return lastService_; }

 protected:
  // The channel check of a play: with no channels only -2 passes; a channel below the count
  // passes (negatives included); one at or above it only while the wrap flag is set, reduced
  // modulo the count; -1 becomes the default channel. False: result 11.
  bool CheckPlayChannel(int& channel);
  // The same for Stop, where any negative number passes and nothing is reduced.
  bool CheckStopChannel(int channel) const;

 private:
  SoundNotifyRoutine notify_ = nullptr;
  LONG channelCount_ = 0;
  BOOL wrap_ = 1;
  DWORD lastService_ = 0;
};
