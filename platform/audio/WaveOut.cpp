/*
 * Plays queued PCM buffers through the mixing stage behind the wave-out calls. waveOutOpen checks
 * its arguments and registers a stream with Streams() and the stage, and waveOutWrite appends
 * prepared headers to that stream's queue. PeekFrames copies queued bytes without consuming them;
 * TakeFrames consumes them, retires finished headers and defers their WOM_DONE. The stage's lock
 * guards the set of streams and their queues, while the device count has a mutex of its own. A
 * stream closes only once its queue is empty, by playing out or through waveOutReset.
 */
#include "platform/audio/WaveOut.h"

#include "platform/audio/MixingStage.h"
#include "platform/base/Clock.h"
#include "platform/base/Trace.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string>

using platform::MixingStage;

// One open stream: the headers written to it, played in order through the mixing stage.
struct HWAVEOUT__ final : platform::AudioSource {
  WAVEFORMATEX format;
  WAVECALLBACK callback = nullptr;
  DWORD_PTR instance = 0;
  std::deque<WAVEHDR*> queue;
  DWORD offset = 0;  // bytes of the front header already taken
  bool paused = false;

  const WAVEFORMATEX& SourceFormat() const override { return format; }
  bool IsWaveOut() const override { return true; }

  // Leaves queue and offset alone, so a second peek returns the same bytes until TakeFrames moves
  // on. With 4-byte frames and maxFrames 100, want is 400: a 300-byte front header at offset 100
  // gives 200 bytes and the next header gives the other 200.
  std::size_t PeekFrames(BYTE* out, std::size_t maxFrames) override {
    if (paused) return 0;
    const std::size_t want = maxFrames * format.nBlockAlign;
    std::size_t got = 0;
    DWORD skip = offset;
    for (WAVEHDR* h : queue) {
      if (got >= want) break;
      const std::size_t n = std::min<std::size_t>(want - got, h->dwBufferLength - skip);
      std::memcpy(out + got, h->lpData + skip, n);
      got += n;
      // Only the front header can be partly taken; those behind it are read from their first byte.
      skip = 0;
    }
    // Rounds down to whole frames. Bytes of a split frame stay queued, so a frame may begin in one
    // header and end in the next.
    return got / format.nBlockAlign;
  }

  void TakeFrames(std::size_t frames) override {
    std::size_t bytes = frames * format.nBlockAlign;
    while (bytes > 0 && !queue.empty()) {
      WAVEHDR* h = queue.front();
      const std::size_t n = std::min<std::size_t>(bytes, h->dwBufferLength - offset);
      offset += DWORD(n);
      bytes -= n;
      // Finish sets offset back to 0, so the bytes still to take are counted from the start of the
      // next header.
      if (offset >= h->dwBufferLength) Finish();
    }
    // Headers of no bytes are done as soon as the stream reaches them.
    while (!queue.empty() && queue.front()->dwBufferLength == 0) Finish();
  }

  // The front header is done.
  void Finish() {
    WAVEHDR* h = queue.front();
    queue.pop_front();
    offset = 0;
    MarkDone(h);
  }

  void MarkDone(WAVEHDR* h) {
    std::atomic_ref<DWORD> flags(h->dwFlags);
    // One store swaps the two flags, so a reader does not find the header neither queued nor done.
    // WHDR_PREPARED survives, which lets the header be written again without preparing it.
    flags.store((flags.load() & ~WHDR_INQUEUE) | WHDR_DONE);
    if (callback) {
      WAVECALLBACK fn = callback;
      HWAVEOUT self = this;
      const DWORD_PTR inst = instance;
      // Deferred because TakeFrames may still be walking the queue here, and a callback may well
      // write the next header.
      MixingStage::Get().Defer([fn, self, inst, h] { fn(self, WOM_DONE, inst, DWORD_PTR(h), 0); });
    }
  }
};

namespace {

std::mutex g_deviceMutex;
// Empty means the environment variable decides.
std::optional<UINT> g_deviceCount;
std::atomic<int> g_failWrites{0};
std::atomic<MMRESULT> g_failResult{MMSYSERR_NOMEM};

// Open streams, guarded by the stage's lock.
std::set<HWAVEOUT>& Streams() {
  // Built at the first call, so it does not depend on the order in which globals are initialised.
  static std::set<HWAVEOUT> streams;
  return streams;
}

UINT DeviceCount() {
  std::lock_guard lock(g_deviceMutex);
  if (g_deviceCount) return *g_deviceCount;
  const char* env = std::getenv("NEBRIX_WAVEOUT");
  return env && std::string(env) == "none" ? 0 : 1;
}

// 0 when `device` names the one device (0 or the mapper).
MMRESULT CheckDevice(UINT_PTR device) {
  // Where pointers have 64 bits, WAVE_MAPPER widens to 0x00000000FFFFFFFF and differs from
  // UINT_PTR(-1), so both forms are accepted.
  const bool mapper = device == WAVE_MAPPER || device == UINT_PTR(-1);
  if (!mapper && device != 0) return MMSYSERR_BADDEVICEID;
  if (DeviceCount() == 0) return mapper ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
  return MMSYSERR_NOERROR;
}

// The derived fields must agree with the others: 2 channels of 16 bits at 44100 need a block align
// of 4 and 176400 bytes a second.
MMRESULT CheckFormat(const WAVEFORMATEX* f) {
  if (!f) return MMSYSERR_INVALPARAM;
  if (f->wFormatTag != WAVE_FORMAT_PCM || (f->nChannels != 1 && f->nChannels != 2) ||
      (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) || f->nSamplesPerSec < 4000 || f->nSamplesPerSec > 96000 ||
      f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8 || f->nAvgBytesPerSec != f->nSamplesPerSec * f->nBlockAlign)
    return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}

// The caller holds the stage's lock. The handle is looked up by value and not dereferenced, so a
// closed one can be asked about.
bool Valid(HWAVEOUT h) { return h && Streams().count(h) != 0; }

std::string Now() { return std::to_string(timeGetTime()); }

void Call(HWAVEOUT h, UINT message) {
  if (h->callback) h->callback(h, message, h->instance, 0, 0);
}

}  // namespace

namespace platform {

void SetWaveOutDeviceCount(std::optional<UINT> count) {
  std::lock_guard lock(g_deviceMutex);
  g_deviceCount = count;
}

void FailWaveOutWrites(int count, MMRESULT result) {
  // Stored before the count, so a write that sees the new count also sees its result.
  g_failResult.store(result);
  g_failWrites.store(count);
}

}  // namespace platform

UINT waveOutGetNumDevs() { return DeviceCount(); }

MMRESULT waveOutGetDevCaps(UINT_PTR device, WAVEOUTCAPS* caps, UINT size) {
  if (MMRESULT r = CheckDevice(device)) return r;
  if (!caps || size < sizeof(WAVEOUTCAPS)) return MMSYSERR_INVALPARAM;
  *caps = WAVEOUTCAPS{};
  caps->wMid = 1;
  caps->wPid = 1;
  caps->vDriverVersion = 0x0100;
  // Copies at most 31 characters; the last byte is still zero from the assignment above and ends
  // the string.
  std::strncpy(caps->szPname, "Nebrix wave output", sizeof caps->szPname - 1);
  // All twelve WAVE_FORMAT_ bits of the header.
  caps->dwFormats = 0x0FFF;
  caps->wChannels = 2;
  caps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME | WAVECAPS_SAMPLEACCURATE;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(HWAVEOUT* wave, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) {
  if (MMRESULT r = CheckDevice(device)) return r;
  if (MMRESULT r = CheckFormat(format)) return r;
  const DWORD kind = flags & CALLBACK_TYPEMASK;
  if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) return MMSYSERR_NOTSUPPORTED;
  if (kind == CALLBACK_FUNCTION && callback == 0) return MMSYSERR_INVALPARAM;
  // A query still goes through the device, format and callback checks above.
  if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
  if (!wave) return MMSYSERR_INVALPARAM;
  auto* h = new HWAVEOUT__;  // owned by Streams() until waveOutClose
  h->format = *format;
  h->format.cbSize = 0;
  if (kind == CALLBACK_FUNCTION) h->callback = reinterpret_cast<WAVECALLBACK>(callback);
  h->instance = instance;
  MixingStage& stage = MixingStage::Get();
  {
    auto lock = stage.Lock();
    Streams().insert(h);
    stage.NoteWaveOutFormat(h->format);
    stage.Add(h);
  }
  *wave = h;
  platform::Trace::Line("waveout", {{"event", "open"},
                                    {"rate", std::to_string(format->nSamplesPerSec)},
                                    {"bits", std::to_string(format->wBitsPerSample)},
                                    {"channels", std::to_string(format->nChannels)},
                                    {"time", Now()}});
  // Called after the lock's block has ended and *wave is set, so the callback can already use the
  // handle.
  Call(h, WOM_OPEN);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT wave) {
  MixingStage& stage = MixingStage::Get();
  {
    auto lock = stage.Lock();
    if (!Valid(wave)) return MMSYSERR_INVALHANDLE;
    // Checked under the same lock as the removal, so no write can slip in between.
    if (!wave->queue.empty()) return WAVERR_STILLPLAYING;
    stage.Remove(wave);
    Streams().erase(wave);
  }
  platform::Trace::Line("waveout", {{"event", "close"}, {"time", Now()}});
  // The stream is still allocated here but has left Streams(), so wave-out calls the callback
  // makes with this handle get MMSYSERR_INVALHANDLE.
  Call(wave, WOM_CLOSE);
  delete wave;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT wave, WAVEHDR* header, UINT size) {
  auto lock = MixingStage::Get().Lock();
  if (!Valid(wave)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength)) return MMSYSERR_INVALPARAM;
  std::atomic_ref<DWORD>(header->dwFlags).fetch_or(WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT wave, WAVEHDR* header, UINT size) {
  auto lock = MixingStage::Get().Lock();
  if (!Valid(wave)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::atomic_ref<DWORD> flags(header->dwFlags);
  if (flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  flags.fetch_and(~WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT wave, WAVEHDR* header, UINT size) {
  auto lock = MixingStage::Get().Lock();
  if (!Valid(wave)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::atomic_ref<DWORD> flags(header->dwFlags);
  if (!(flags.load() & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Only writes that pass the checks above use up a forced failure, and the header's flags are
  // still untouched.
  if (int n = g_failWrites.load(); n > 0) {
    g_failWrites.store(n - 1);
    return g_failResult.load();
  }
  flags.store((flags.load() & ~WHDR_DONE) | WHDR_INQUEUE);
  wave->queue.push_back(header);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT wave) {
  auto lock = MixingStage::Get().Lock();
  if (!Valid(wave)) return MMSYSERR_INVALHANDLE;
  // PeekFrames then returns 0 while queue and offset stay, so a restart goes on at the same byte.
  wave->paused = true;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT wave) {
  auto lock = MixingStage::Get().Lock();
  if (!Valid(wave)) return MMSYSERR_INVALHANDLE;
  wave->paused = false;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT wave) {
  std::deque<WAVEHDR*> done;
  {
    auto lock = MixingStage::Get().Lock();
    if (!Valid(wave)) return MMSYSERR_INVALHANDLE;
    // Empties the queue under the lock but keeps the headers for the callbacks, which run after it
    // is released and may write them again.
    done.swap(wave->queue);
    wave->offset = 0;
    for (WAVEHDR* h : done) {
      std::atomic_ref<DWORD> flags(h->dwFlags);
      flags.store((flags.load() & ~WHDR_INQUEUE) | WHDR_DONE);
    }
  }
  for (WAVEHDR* h : done)
    if (wave->callback) wave->callback(wave, WOM_DONE, wave->instance, DWORD_PTR(h), 0);
  return MMSYSERR_NOERROR;
}

namespace {

// The argument is either a device number cast to a handle or a real stream: 0 goes to CheckDevice,
// other values but the mapper's are looked up in Streams().
MMRESULT CheckVolumeTarget(HWAVEOUT device) {
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(device);
  if (id == 0 || id == WAVE_MAPPER || id == UINT_PTR(-1)) return CheckDevice(id);
  auto lock = MixingStage::Get().Lock();
  return Valid(device) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

}  // namespace

MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume) {
  if (MMRESULT r = CheckVolumeTarget(device)) return r;
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = MixingStage::GetMasterGain();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
  if (MMRESULT r = CheckVolumeTarget(device)) return r;
  // The gain is shared, so setting it through one stream's handle changes it for the others too.
  MixingStage::SetMasterGain(volume);
  return MMSYSERR_NOERROR;
}
