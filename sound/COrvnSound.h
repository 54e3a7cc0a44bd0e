// The program's own sound device: eight channels mixed in software into one wave-out stream
// (CSoundMixer.h). A play hands the engine the sound's playable bytes with a record of the
// play; what the engine reports of it (started, done with the bytes) is kept in a pending list
// under the engine's lock and carried out on the UI thread, after the lock is released, at the
// end of each device operation and at each service: the notifications in the order they were
// raised, then the reader's deletion.
#pragma once
#include "sound/CSoundDevice.h"
#include "sound/CSoundMixer.h"

#include <memory>
#include <mutex>
#include <vector>

class COrvnSound final : public CSoundDevice, private CSoundMixerClient {
 public:
  COrvnSound();
  ~COrvnSound() override;

  const char* ClassName() const override { return "COrvnSound"; }
  // Makes the engine and opens it in the program's format; a failure closes it again.
  MMRESULT Open() override;
  MMRESULT Close() override;
  DWORD GetCaps() override { return CSoundDevice::GetCaps() | 0x1015; }
  MMRESULT GetMaxChannels(LONG& count) override;
  MMRESULT SetChannelCount(LONG) override { return MMSYSERR_NOERROR; }
  MMRESULT Activate(BOOL active) override;
  // The base service, a tick of the engine, then what the engine reported.
  MMRESULT Service() override;
  MMRESULT Stop(int channel) override;
  bool IsPlaying(int channel) override;
  // Takes the reader when the engine accepts its bytes. A refusal (no engine: 5; the engine
  // refused: 1) leaves the reader with the caller, its use count as it was.
  MMRESULT PlayMemory(SoundReaderPtr& reader, int channel, DWORD flags) override;

  // The engine (null while closed), for tests.
  CSoundMixer* GetEngine() const { return engine_.get(); }

 private:
  // The record of one play, the engine's slot of its entry.
  struct PlayRecord final : CMixerSlot {
    SoundReaderPtr reader;
    const BYTE* data = nullptr;
    DWORD length = 0;
    int channel = 0;
    DWORD flags = 0;
  };
  // One thing to do on the UI thread: tell the channel layer, or let a reader go, or trace.
  struct Pending {
    CSoundReader* reader = nullptr;
    int channel = 0;
    int event = -1;              // -1: no notification
    SoundReaderPtr dispose;      // deleted after the notifications before it
    bool heard = false;          // a mixer line of the trace: the sound went into the stream
    DWORD runStartMs = 0, frame = 0;
  };

  void OnMixerEvent(int kind, int channel, const BYTE* data, DWORD length, MixerSlotPtr& slot) override;
  void OnMixerSoundHeard(int channel, DWORD runStartMs, DWORD frame) override;
  void EndPlay(PlayRecord& record);
  // Carries out the pending list on the UI thread (not again from inside itself).
  void DeliverPending();

  std::unique_ptr<CSoundMixer> engine_;
  // Filled with the engine's lock held (the routine), emptied on the UI thread.
  static constexpr std::size_t kPendingRoom = 64;
  std::mutex pendingMutex_;
  std::vector<Pending> pending_;
  std::vector<Pending> spare_;  // the list delivered last, emptied, to be the next one
  CSoundReader* inRoutine_ = nullptr;
  bool delivering_ = false;
};
