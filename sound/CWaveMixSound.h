// The WaveMix device: each sound's whole memory image is opened as a WaveMix wave (which copies
// it) and played on its channel; WaveMix never says when a sound ends, so an accepted sound is
// reported started, consumed and ended at once. WaveMix is reached only through the library
// "WavMix32" and its functions found by name. Only one such device may exist at a time.
#pragma once
#include "platform/audio/WaveMix.h"
#include "platform/windows/Libraries.h"
#include "sound/CSoundDevice.h"

class CWaveMixSound final : public CSoundDevice {
 public:
  // CUserException while the library, a session or a channel owner is there already.
  CWaveMixSound();
  ~CWaveMixSound() override;

  const char* ClassName() const override { return "CWaveMixSound"; }
  // Loads "WavMix32" and makes the session; 1 when either fails.
  MMRESULT Open() override;
  MMRESULT Close() override;
  DWORD GetCaps() override { return CSoundDevice::GetCaps() | 0x121F; }
  MMRESULT GetMaxChannels(LONG& count) override;
  // Opens channels 0 to n - 1; this device owns the session's channels then.
  MMRESULT SetChannelCount(LONG n) override;
  // An activation WaveMix refuses is tried again at each service while sound is active.
  MMRESULT Activate(BOOL active) override;
  MMRESULT Service() override;
  MMRESULT Play(SoundReaderPtr reader, int channel, DWORD flags) override;
  MMRESULT Stop(int channel) override;
  bool IsPlaying(int) override { return false; }
  MMRESULT PlayMemory(SoundReaderPtr& reader, int channel, DWORD flags) override;

  bool GetRetryActivation() const { return retryActivation_; }

 private:
  bool Ready() const;
  template <class Proc>
  Proc Function(const char* name) const;

  bool retryActivation_ = false;
  // The reader of the play PlayMemory has just accepted, for Play's events.
  SoundReaderPtr accepted_;
};
