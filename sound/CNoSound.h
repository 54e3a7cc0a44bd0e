// The silent device: every play is accepted and reported started, consumed and ended at once.
#pragma once
#include "sound/CSoundDevice.h"

class CNoSound final : public CSoundDevice {
 public:
  const char* ClassName() const override { return "CNoSound"; }
  DWORD GetCaps() override { return 0x1000; }
  MMRESULT GetMaxChannels(LONG& count) override;
  MMRESULT SetChannelCount(LONG) override { return MMSYSERR_NOERROR; }
  MMRESULT Play(SoundReaderPtr reader, int channel, DWORD flags) override;
};
