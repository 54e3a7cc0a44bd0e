// The own mixer's engine: eight channels, each with a queue of up to 32 sounds, mixed in
// software into one wave-out stream of three buffers. A tick refills the buffer that has come
// back from the device: every 16 ms from a multimedia timer on the timer thread, or (when no
// multimedia timer runs) from a 55 ms window timer on the UI thread, and at every service.
//
// The engine mixes raw sample bytes of the stream's format from the sounds' memory; it converts
// nothing. An 8-bit mix is out = clamp[src + out] with clamp[k] = min(max(k - 128, 0), 255),
// over silence 0x80. What becomes of a sound is told to the client's routine (the kinds below),
// always with the engine's lock held; the client must not block in it.
//
// One re-entrant lock guards every part of the engine. Tick, Play, StopChannel, StopAll,
// Activate, CloseDevice and Shutdown hold it for their whole run; the timer's tick only tries
// it, and waits for the next period when it is taken.
#pragma once
#include "platform/audio/MultimediaTimer.h"
#include "platform/audio/WaveOut.h"
#include "platform/base/WinTypes.h"
#include "platform/windows/Messages.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// What the client keeps with one queued sound (its record of the play).
class CMixerSlot {
 public:
  virtual ~CMixerSlot() = default;
};
using MixerSlotPtr = std::unique_ptr<CMixerSlot>;

// What the engine tells its client.
enum MixerEvent : int {
  kMixerStarted = 1,      // the entry is now the channel's current one
  kMixerConsumed = 2,     // the engine no longer reads the entry's bytes
  kMixerStartPlay = 3,    // a play was accepted (sent before kMixerStarted)
  kMixerChannelDone = 4,  // the channel's queue ran dry (slot empty)
};

class CSoundMixerClient {
 public:
  virtual ~CSoundMixerClient() = default;
  // The slot is the entry's; the client may take its record (and leave it empty).
  virtual void OnMixerEvent(int kind, int channel, const BYTE* data, DWORD length, MixerSlotPtr& slot) = 0;
  // A sound's first bytes went into the stream `frame` frames after the start of the run that
  // began at `runStartMs` (the engine's own account, for the trace).
  virtual void OnMixerSoundHeard(int channel, DWORD runStartMs, DWORD frame) {
    (void)channel;
    (void)runStartMs;
    (void)frame;
  }
};

class CSoundMixer {
 public:
  static constexpr int kChannels = 8;
  static constexpr int kQueueLength = 32;
  static constexpr int kBufferCount = 3;
  static constexpr UINT kTickMs = 16;
  static constexpr UINT kWindowTimerMs = 55;
  static constexpr UINT_PTR kWindowTimerId = 1101;

  CSoundMixer();
  ~CSoundMixer();
  CSoundMixer(const CSoundMixer&) = delete;
  CSoundMixer& operator=(const CSoundMixer&) = delete;

  // Opens the wave mapper in the format and starts the tick. The buffer size is
  // (bits / 8) x (rate / 8) bytes with the multimedia timer, (rate / 11025) x (bits / 8) x
  // 3400 with the window timer (on Win32s, or when the multimedia timer cannot be had): 2756
  // and 6800 at 22050 Hz, 8-bit. The format query's result, the open's result, or 7.
  MMRESULT Open(WORD channels, DWORD samplesPerSec, WORD bitsPerSample, CSoundMixerClient* client);
  // Queues the bytes on the channel (0..7; -1 is taken as 7): behind what it plays with
  // `queue`, else in its place. `slot` moves into the entry when the play is accepted; answers
  // the channel, or -1 when refused (not open, a bad channel, no bytes, a full queue). A
  // looping entry starts again in place, in the same buffer, each time it runs out, until the
  // channel is stopped; when sounds were queued behind it meanwhile, they play first and the
  // loop goes on behind them.
  int Play(int channel, const BYTE* data, DWORD length, bool queue, MixerSlotPtr& slot, bool half, bool loop);
  void StopChannel(int channel);
  void StopAll();
  bool IsIdle(int channel);
  // A tick from the UI thread (the window timer, the device's service).
  void Tick();
  MMRESULT Activate(bool active);
  void CloseDevice();
  void Shutdown();

  // The lock (the device keeps its own state under it too).
  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(mutex_); }

  // What tests and the device read.
  DWORD GetBufferSize();
  bool UsesWindowTimer();
  bool IsOpen();
  bool IsStreaming();  // the playing flag: buffers are being written
  int GetQueueCount(int channel);
  const WAVEFORMATEX& GetFormat() const { return format_; }
  // Whether closing the device puts back the wave volume it found (on at construction).
  void SetRestoreVolume(bool on) { restoreVolume_ = on; }

  // The 8-bit mix, out = clamp[src + out] (sixteen bytes a step with a saturating add, the
  // table for the rest), its half-speed form (each source byte into two output bytes) and the
  // 16-bit mix of signed samples (n bytes); public for the tests and the benchmark.
  static const std::array<BYTE, 512>& ClampTable();
  static void Mix8(BYTE* out, const BYTE* src, std::size_t n);
  static void Mix8Half(BYTE* out, const BYTE* src, std::size_t n);
  static void Mix16(BYTE* out, const BYTE* src, std::size_t n);

 private:
  struct Entry {
    const BYTE* data = nullptr;
    DWORD length = 0;
    MixerSlotPtr slot;
    bool exhausted = false;
    bool notified = false;
    bool loop = false;
    bool half = false;   // played at half speed (8-bit output only)
    bool heard = false;  // its first bytes went into a buffer
  };
  struct Channel {
    SHORT index = 0;
    SHORT state = 0;
    bool advance = false;
    bool ended = false;
    int lastExhausted = -1;
    std::array<Entry, kQueueLength> queue;
    int count = 0;
    int current = 0;
    const BYTE* pos = nullptr;
    DWORD consumed = 0;
    DWORD chunkSize = 0;
    bool half = false;
  };
  struct Buffer {
    std::vector<BYTE> data;
    WAVEHDR header{};
    bool prepared = false;
    bool written = false;
    std::array<const BYTE*, kChannels> source{};
    std::array<DWORD, kChannels> sourceLength{};
  };
  // A chunk taken from a channel.
  struct Chunk {
    const BYTE* data = nullptr;
    DWORD length = 0;
    bool endedEntry = false;  // the chunk finished an entry and a later one is now current
    bool rewound = false;     // a looping entry started again in place
    bool firstBytes = false;  // the first bytes of its entry that go into a buffer
    bool half = false;        // taken at half speed (its entry's speed, whatever comes next)
  };

  bool IsWin32s() const;
  MMRESULT MakeBuffers(DWORD size);
  void FreeBuffers();
  MMRESULT OpenWaveOut();
  MMRESULT StartTick();
  void StopTick();
  bool StartWindowTimer();
  void KillWindowTimer();
  void TickLocked();
  bool BufferAvailable(const Buffer& b) const;
  void WriteBuffer(int index);
  void ReportConsumed(Channel& c);
  // False when the queue is full; `current` tells whether the new entry became the current one.
  bool Append(Channel& c, const BYTE* data, DWORD length, MixerSlotPtr& slot, bool loop, bool half, bool& current);
  // Makes entry `i` the current one, from its first byte.
  void MakeCurrent(Channel& c, int i);
  // The first entry after `after` that has bytes, or -1.
  static int NextWithBytes(const Channel& c, int after);
  // The current looping entry, at the end of a pass, goes behind the sounds queued after it
  // (the queue does not grow), and the first of those becomes current.
  void PassLoopBehind(Channel& c);
  Chunk TakeChunk(Channel& c, DWORD filled);
  bool FillBuffer(int index);
  void MixChunk(BYTE* out, const Chunk& chunk);
  void Report(int kind, Channel& c, int entry);
  void ReportNull(int kind, Channel& c);
  static DWORD OutputBytes(const Chunk& chunk) { return chunk.half ? chunk.length * 2 : chunk.length; }

  static void TimerTick(UINT id, UINT message, std::uintptr_t user, std::uintptr_t, std::uintptr_t);
  static void WindowTimerTick(HWND, UINT, UINT_PTR, DWORD);

  std::recursive_mutex mutex_;
  std::atomic<bool> inCallback_{false};
  bool win32s_ = false;
  bool busy_ = false;
  bool windowTimer_ = false;
  HWAVEOUT wave_ = nullptr;
  WAVEFORMATEX format_{};
  bool playing_ = false;
  int currentBuffer_ = 0;
  CSoundMixerClient* client_ = nullptr;
  DWORD savedVolume_ = 0;
  bool restoreVolume_ = true;
  std::array<Channel, kChannels> channels_;
  std::array<DWORD, kChannels> lastStart_{};
  std::vector<std::unique_ptr<Buffer>> buffers_;
  DWORD bufferSize_ = 0;
  WORD inFlight_ = 0;
  UINT timerId_ = 0;
  UINT timerResolution_ = 0;
  UINT_PTR windowTimerId_ = 0;
  // The engine's account of the stream: when the current run of buffers began, and the
  // frames written since.
  DWORD runStartMs_ = 0;
  DWORD runFrames_ = 0;
};
