/*
 * Turns queued raw samples into a continuous wave-out stream by software mixing. Open sets up
 * format, device, buffers and tick; Play appends an entry to a channel and, when nothing is
 * streaming, fills and writes the whole set of buffers at once. After that each tick looks at one
 * buffer, and if the device has returned it, reports finished entries, mixes the next stretch of
 * every busy channel into it and writes it again. Timer, UI and client calls share the channel
 * queues, the in-flight bits and the playing flag under one re-entrant lock. The device must be
 * open before Play is accepted, and the tick is stopped before the device is closed.
 */
#include "sound/CSoundMixer.h"

#include "framework/services/XMachineServices.h"
#include "platform/base/Clock.h"
#include "platform/windows/Messages.h"
#include "sound/SoundDeviceChoice.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The engine whose window timer runs (one engine a run).
std::atomic<CSoundMixer*> g_windowTimerEngine{nullptr};

bool TryLock(std::recursive_mutex& m) { return m.try_lock(); }

}  // namespace

const std::array<BYTE, 512>& CSoundMixer::ClampTable() {
  // The index is the sum of two bytes, at most 255 + 255 = 510, so 512 entries cover it without a
  // range check. Silence is neutral: 0x80 + 0x90 = 272, less 128 gives 144, which is 0x90 again.
  // Loud sums clip: 200 + 200 = 400, less 128 is 272, held at 255.
  static const std::array<BYTE, 512> table = [] {
    std::array<BYTE, 512> t{};
    for (int k = 0; k < 512; ++k) t[std::size_t(k)] = BYTE(std::clamp(k - 128, 0, 255));
    return t;
  }();
  return table;
}

// Each mix is the table's, clamp[src + out], done many bytes at a time where the processor
// can: taken as signed samples around 0x80, clamp[s + o] is the saturated sum of the two (the
// sum less 128, held within 0..255), which one saturating add gives for a whole vector (32
// bytes with AVX2, 16 with SSE2). The bytes that do not fill a vector go through the table.
namespace {

#if defined(__x86_64__) || defined(__i386__)
bool HasAvx2() {
  // The processor is asked once and the answer kept, since this runs for every chunk mixed.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Built with AVX2 instructions whatever the rest of the program targets, so it may be called only
// after HasAvx2 says yes. Returns how many bytes it did, a multiple of 32; the caller goes on from
// there.
__attribute__((target("avx2"))) std::size_t Mix8Avx2(BYTE* out, const BYTE* src, std::size_t n) {
  const __m256i bias = _mm256_set1_epi8(char(0x80));
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    // The xor with 0x80 turns unsigned samples into signed ones around zero, and the same xor
    // after the add turns them back. Loads are unaligned because a chunk can start at any byte of
    // the sound and of the buffer.
    const __m256i s = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), bias);
    const __m256i o = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i)), bias);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(_mm256_adds_epi8(s, o), bias));
  }
  return i;
}

// Thirty-two source bytes, each doubled, into sixty-four output bytes (the unpacks work within
// each 128-bit lane, so the halves are put back in order).
__attribute__((target("avx2"))) std::size_t Mix8HalfAvx2(BYTE* out, const BYTE* src, std::size_t n) {
  const __m256i bias = _mm256_set1_epi8(char(0x80));
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i s = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), bias);
    const __m256i lo = _mm256_unpacklo_epi8(s, s);
    const __m256i hi = _mm256_unpackhi_epi8(s, s);
    __m256i* to = reinterpret_cast<__m256i*>(out + 2 * i);
    // After the unpacks, lo holds source bytes 0-7 and 16-23 doubled, hi holds 8-15 and 24-31.
    // Taking both low lanes (0x20) gives bytes 0-15 in order, both high lanes (0x31) bytes 16-31;
    // without this step the sound would play in shuffled groups of eight.
    const __m256i first = _mm256_permute2x128_si256(lo, hi, 0x20);
    const __m256i second = _mm256_permute2x128_si256(lo, hi, 0x31);
    const __m256i o0 = _mm256_xor_si256(_mm256_loadu_si256(to), bias);
    const __m256i o1 = _mm256_xor_si256(_mm256_loadu_si256(to + 1), bias);
    _mm256_storeu_si256(to, _mm256_xor_si256(_mm256_adds_epi8(first, o0), bias));
    _mm256_storeu_si256(to + 1, _mm256_xor_si256(_mm256_adds_epi8(second, o1), bias));
  }
  return i;
}
#endif

}  // namespace

void CSoundMixer::Mix8(BYTE* out, const BYTE* src, std::size_t n) {
  std::size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
  // Each stage takes up where the one before stopped. With AVX2, 50 bytes go as 32 here, 16 in the
  // SSE2 loop and 2 through the table; without it the SSE2 loop does 48.
  if (HasAvx2()) i = Mix8Avx2(out, src, n);
#endif
#if defined(__SSE2__)
  const __m128i bias = _mm_set1_epi8(char(0x80));
  for (; i + 16 <= n; i += 16) {
    const __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), bias);
    const __m128i o = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i)), bias);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_adds_epi8(s, o), bias));
  }
#endif
  const BYTE* clamp = ClampTable().data();
  for (; i < n; ++i) out[i] = clamp[unsigned(src[i]) + out[i]];
}

// Here n counts source bytes, so out must have room for 2 * n. TakeChunk sees to that by asking
// for only half the room left in the buffer.
void CSoundMixer::Mix8Half(BYTE* out, const BYTE* src, std::size_t n) {
  std::size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (HasAvx2()) i = Mix8HalfAvx2(out, src, n);
#endif
#if defined(__SSE2__)
  // Sixteen source bytes, each doubled, into thirty-two output bytes.
  const __m128i bias = _mm_set1_epi8(char(0x80));
  for (; i + 16 <= n; i += 16) {
    const __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), bias);
    __m128i* to = reinterpret_cast<__m128i*>(out + 2 * i);
    const __m128i lo = _mm_xor_si128(_mm_loadu_si128(to), bias);
    const __m128i hi = _mm_xor_si128(_mm_loadu_si128(to + 1), bias);
    _mm_storeu_si128(to, _mm_xor_si128(_mm_adds_epi8(_mm_unpacklo_epi8(s, s), lo), bias));
    _mm_storeu_si128(to + 1, _mm_xor_si128(_mm_adds_epi8(_mm_unpackhi_epi8(s, s), hi), bias));
  }
#endif
  const BYTE* clamp = ClampTable().data();
  for (; i < n; ++i) {
    out[2 * i] = clamp[unsigned(src[i]) + out[2 * i]];
    out[2 * i + 1] = clamp[unsigned(src[i]) + out[2 * i + 1]];
  }
}

void CSoundMixer::Mix16(BYTE* out, const BYTE* src, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Little-endian samples: eight at a time with a saturating add.
  for (; i + 16 <= n; i += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_adds_epi16(s, o));
  }
#endif
  // Takes whole samples only: an odd last byte is left as it was in out. The bytes are joined low
  // byte first and read as signed, so 30000 + 10000 = 40000 is held at 32767 instead of wrapping
  // to a negative value.
  for (; i + 1 < n; i += 2) {
    const int a = SHORT(WORD(out[i] | (out[i + 1] << 8)));
    const int b = SHORT(WORD(src[i] | (src[i + 1] << 8)));
    const WORD s = WORD(SHORT(std::clamp(a + b, -32768, 32767)));
    out[i] = BYTE(s);
    out[i + 1] = BYTE(s >> 8);
  }
}

CSoundMixer::CSoundMixer() {
  // Builds the table now, so that the first mix does not have to do it inside a tick.
  ClampTable();
  for (int i = 0; i < kChannels; ++i) channels_[std::size_t(i)].index = SHORT(i);
}

CSoundMixer::~CSoundMixer() { Shutdown(); }

bool CSoundMixer::IsWin32s() const {
  const DWORD version = GetOSVersionWord();
  // Both conditions must hold: the top bit set and a low byte under 4. A low byte of 4 or more
  // answers false even with the top bit set.
  return (version & 0x80000000u) && (version & 0xFF) < 4;
}

MMRESULT CSoundMixer::MakeBuffers(DWORD size) {
  FreeBuffers();
  try {
    for (int i = 0; i < kBufferCount; ++i) {
      // Each buffer is allocated on its own so that its header stays at one address while the
      // vector grows; the device keeps a pointer to the header from prepare to unprepare.
      auto b = std::make_unique<Buffer>();
      b->data.assign(size, format_.wBitsPerSample == 8 ? BYTE(0x80) : BYTE(0));
      b->header.lpData = reinterpret_cast<char*>(b->data.data());
      b->header.dwBufferLength = size;
      // The buffer's index sits in the upper word. BufferAvailable and WriteBuffer shift it down
      // by 16 to find the buffer's bit in inFlight_.
      b->header.dwUser = DWORD_PTR(i) * 65536;
      buffers_.push_back(std::move(b));
    }
  } catch (const std::bad_alloc&) {
    buffers_.clear();
    return MMSYSERR_NOMEM;
  }
  // Set only on success and kept when the buffers are freed, so that Activate can build them again
  // at the same size.
  bufferSize_ = size;
  return MMSYSERR_NOERROR;
}

void CSoundMixer::FreeBuffers() {
  for (auto& b : buffers_)
    if (b->prepared && wave_) waveOutUnprepareHeader(wave_, &b->header, sizeof(WAVEHDR));
  buffers_.clear();
}

MMRESULT CSoundMixer::OpenWaveOut() {
  // No completion callback is asked for: returned buffers are found by polling WHDR_DONE in
  // BufferAvailable. A failed open leaves wave_ null, and the other methods use that as the test
  // for a closed device.
  const MMRESULT r = waveOutOpen(&wave_, WAVE_MAPPER, &format_, 0, 0, CALLBACK_NULL);
  if (r != MMSYSERR_NOERROR) {
    wave_ = nullptr;
    return r;
  }
  for (auto& b : buffers_) {
    // The headers may have served an earlier open, so old flags are cleared before they are
    // prepared for this device handle.
    b->header.dwFlags = 0;
    b->prepared = waveOutPrepareHeader(wave_, &b->header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
    b->written = false;
  }
  waveOutGetVolume(WaveOutDeviceHandle(0), &savedVolume_);
  inFlight_ = 0;
  playing_ = false;
  return MMSYSERR_NOERROR;
}

void CSoundMixer::TimerTick(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
  auto* engine = reinterpret_cast<CSoundMixer*>(user);
  // A callback that arrives while an earlier one is still at work is dropped, not queued; the next
  // period makes up for it.
  if (engine->inCallback_.exchange(true)) return;
  if (TryLock(engine->mutex_)) {
    engine->TickLocked();
    engine->mutex_.unlock();
  }
  engine->inCallback_.store(false);
}

void CSoundMixer::WindowTimerTick(HWND, UINT, UINT_PTR, DWORD) {
  // This callback has no parameter carrying an engine pointer, so the engine is found through the
  // global that StartWindowTimer sets.
  if (CSoundMixer* engine = g_windowTimerEngine.load()) engine->Tick();
}

bool CSoundMixer::StartWindowTimer() {
  if (windowTimerId_) return true;
  windowTimerId_ = SetTimer(nullptr, 0, kWindowTimerMs, &CSoundMixer::WindowTimerTick);
  if (!windowTimerId_) return false;
  g_windowTimerEngine.store(this);
  windowTimer_ = true;
  return true;
}

void CSoundMixer::KillWindowTimer() {
  if (windowTimerId_) KillTimer(nullptr, windowTimerId_);
  windowTimerId_ = 0;
  windowTimer_ = false;
  CSoundMixer* self = this;
  // Clears the global only when it still names this engine, so closing one engine cannot cut off
  // the timer of another.
  g_windowTimerEngine.compare_exchange_strong(self, nullptr);
}

// Tries the multimedia timer first and falls back to the window timer if any step fails. A
// successful timeBeginPeriod is paired with timeEndPeriod, either here when the event cannot be
// set or later in StopTick. A multimedia timer that already runs is kept.
MMRESULT CSoundMixer::StartTick() {
  if (!win32s_ && !timerId_) {
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof caps) == MMSYSERR_NOERROR) {
      timerResolution_ = caps.wPeriodMin;
      if (timeBeginPeriod(timerResolution_) == TIMERR_NOERROR) {
        timerId_ = timeSetEvent(kTickMs, timerResolution_, &CSoundMixer::TimerTick, std::uintptr_t(this), TIME_PERIODIC);
        if (!timerId_) timeEndPeriod(timerResolution_);
      }
    }
  }
  if (timerId_) return MMSYSERR_NOERROR;
  return StartWindowTimer() ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
}

void CSoundMixer::StopTick() {
  if (timerId_) {
    // Waits for a tick that is running on the timer thread; that tick only tries the lock,
    // which this thread may hold, so it returns at once.
    timeKillEvent(timerId_);
    timeEndPeriod(timerResolution_);
    timerId_ = 0;
  }
}

MMRESULT CSoundMixer::Open(WORD channels, DWORD samplesPerSec, WORD bitsPerSample, CSoundMixerClient* client) {
  auto lock = Lock();
  client_ = client;
  win32s_ = IsWin32s();
  // At 44100 Hz and 16 bits this gives 2 * 5512 = 11024 bytes, and the window timer's size is 4 *
  // 2 * 3400 = 27200. In mono the first is about an eighth of a second.
  const DWORD timerSize = DWORD(bitsPerSample / 8) * (samplesPerSec / 8);
  const DWORD windowSize = (samplesPerSec / 11025) * DWORD(bitsPerSample / 8) * 3400;
  format_ = platform::PcmFormat(channels, samplesPerSec, bitsPerSample);
  if (const MMRESULT q = waveOutOpen(nullptr, WAVE_MAPPER, &format_, 0, 0, WAVE_FORMAT_QUERY)) return q;
  if (MakeBuffers(win32s_ ? windowSize : timerSize) != MMSYSERR_NOERROR) return MMSYSERR_NOMEM;
  MMRESULT result = OpenWaveOut();
  if (result == MMSYSERR_NOERROR) {
    if (StartTick() != MMSYSERR_NOERROR) result = MMSYSERR_NOMEM;
    // The window timer comes every 55 ms: its buffers hold more.
    if (result == MMSYSERR_NOERROR && windowTimer_ && !win32s_) {
      // Only StartTick shows which timer is to be had, so the small buffers made before it are
      // replaced here. Nothing has been written yet, so they can go at once. OpenWaveOut has
      // already made its prepare pass, hence the new headers are prepared here.
      FreeBuffers();
      if (MakeBuffers(windowSize) != MMSYSERR_NOERROR) {
        result = MMSYSERR_NOMEM;
      } else {
        for (auto& b : buffers_)
          b->prepared = waveOutPrepareHeader(wave_, &b->header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
      }
    }
  }
  // TakeChunk measures the room in a buffer by chunkSize, so it must follow every change of the
  // buffer size.
  for (Channel& c : channels_) c.chunkSize = bufferSize_;
  return result;
}

MMRESULT CSoundMixer::Activate(bool active) {
  auto lock = Lock();
  if (!active) {
    StopTick();
    CloseDevice();
    FreeBuffers();
    KillWindowTimer();
    return MMSYSERR_NOERROR;
  }
  if (wave_) return MMSYSERR_NOERROR;
  MMRESULT r = MMSYSERR_NOERROR;
  if (buffers_.empty() && bufferSize_) r = MakeBuffers(bufferSize_);
  if (r == MMSYSERR_NOERROR) r = OpenWaveOut();
  if (r == MMSYSERR_NOERROR) r = StartTick();
  // Undoes whatever part succeeded. The nested call takes the lock again, which works because the
  // lock is re-entrant.
  if (r != MMSYSERR_NOERROR) Activate(false);
  for (Channel& c : channels_) c.chunkSize = bufferSize_;
  return r;
}

void CSoundMixer::CloseDevice() {
  auto lock = Lock();
  if (!wave_) return;
  inFlight_ = 0;
  playing_ = false;
  // The reset makes the device hand back every buffer; a header still queued there could not be
  // unprepared, nor the device closed.
  waveOutReset(wave_);
  for (auto& b : buffers_) {
    if (b->prepared) waveOutUnprepareHeader(wave_, &b->header, sizeof(WAVEHDR));
    b->prepared = false;
    b->written = false;
  }
  // The client hears nothing at this point. The entries stay in their queues, and the next Append
  // on the channel reports those whose slot is still held before it clears them.
  for (Channel& c : channels_) c.state = 0;
  if (restoreVolume_) waveOutSetVolume(WaveOutDeviceHandle(0), savedVolume_);
  waveOutClose(wave_);
  wave_ = nullptr;
}

void CSoundMixer::Shutdown() {
  auto lock = Lock();
  StopTick();
  CloseDevice();
  FreeBuffers();
  KillWindowTimer();
}

DWORD CSoundMixer::GetBufferSize() {
  auto lock = Lock();
  return bufferSize_;
}
bool CSoundMixer::UsesWindowTimer() {
  auto lock = Lock();
  return windowTimer_;
}
bool CSoundMixer::IsOpen() {
  auto lock = Lock();
  return wave_ != nullptr;
}
bool CSoundMixer::IsStreaming() {
  auto lock = Lock();
  return playing_;
}
int CSoundMixer::GetQueueCount(int channel) {
  auto lock = Lock();
  return channel >= 0 && channel < kChannels ? channels_[std::size_t(channel)].count : 0;
}

bool CSoundMixer::IsIdle(int channel) {
  auto lock = Lock();
  const SHORT c = SHORT(channel);
  // A channel number outside the range counts as idle.
  return c < 0 || c > kChannels - 1 || channels_[std::size_t(c)].state < 1;
}

void CSoundMixer::Report(int kind, Channel& c, int entry) {
  if (!client_) return;
  Entry& e = c.queue[std::size_t(entry)];
  // The slot goes by reference, so a client that moves its record out leaves the entry's slot
  // empty, and Append's later check of held slots passes over it.
  client_->OnMixerEvent(kind, c.index, e.data, e.length, e.slot);
}

void CSoundMixer::ReportNull(int kind, Channel& c) {
  if (!client_) return;
  MixerSlotPtr none;
  client_->OnMixerEvent(kind, c.index, nullptr, 0, none);
}

// Entries whose bytes were all taken hear that the engine is done with them.
void CSoundMixer::ReportConsumed(Channel& c) {
  for (int i = 0; i < c.count; ++i) {
    Entry& e = c.queue[std::size_t(i)];
    if (!e.exhausted || e.notified) continue;
    Report(kMixerConsumed, c, i);
    e.notified = true;
  }
}

bool CSoundMixer::Append(Channel& c, const BYTE* data, DWORD length, MixerSlotPtr& slot, bool loop, bool half,
                         bool& current) {
  const bool wasIdle = c.state <= 0;
  current = false;
  if (wasIdle) {
    ReportConsumed(c);
    // What a stop left behind has heard already; anything else still held hears it now.
    for (int i = 0; i < c.count; ++i)
      if (c.queue[std::size_t(i)].slot) Report(kMixerConsumed, c, i);
    if (c.ended) {
      ReportNull(kMixerChannelDone, c);
      c.ended = false;
    }
    for (int i = 0; i < c.count; ++i) c.queue[std::size_t(i)] = Entry{};
    c.count = 0;
  }
  // Used entries keep their places until the channel falls idle, so a channel kept busy takes 32
  // sounds in one stretch and refuses the next. The slot has not been moved yet, so a refused
  // caller still owns it.
  if (c.count >= kQueueLength) return false;
  const int at = c.count++;
  Entry& e = c.queue[std::size_t(at)];
  e = Entry{};
  e.data = data;
  e.length = length;
  e.slot = std::move(slot);
  e.loop = loop;
  e.half = half && format_.wBitsPerSample == 8;
  // advance is set when the current entry ran out with nothing behind it. The new sound then has
  // to become current here, because TakeChunk moves on only at the moment an entry ends.
  if (c.advance || wasIdle) {
    MakeCurrent(c, at);
    current = true;
  }
  // New bytes cancel a pending channel-done report. State 2 lets the channel meet one empty fill
  // and survive; the second takes it to 0.
  c.ended = false;
  c.state = 2;
  return true;
}

void CSoundMixer::MakeCurrent(Channel& c, int i) {
  c.advance = false;
  c.current = i;
  c.pos = c.queue[std::size_t(i)].data;
  c.consumed = 0;
  c.half = c.queue[std::size_t(i)].half;
}

int CSoundMixer::NextWithBytes(const Channel& c, int after) {
  for (int i = after + 1; i < c.count; ++i)
    if (c.queue[std::size_t(i)].data) return i;
  return -1;
}

void CSoundMixer::PassLoopBehind(Channel& c) {
  const auto first = c.queue.begin() + c.current;
  // With L current and A, B behind it, L A B becomes A B L. The current index stays the same but
  // now names A, so MakeCurrent must reset the read position. Needs at least one entry behind the
  // current one.
  std::rotate(first, first + 1, c.queue.begin() + c.count);
  MakeCurrent(c, c.current);
}

int CSoundMixer::Play(int channel, const BYTE* data, DWORD length, bool queue, MixerSlotPtr& slot, bool half, bool loop) {
  auto lock = Lock();
  if (!wave_ || channel < -1 || channel > kChannels - 1 || !data || length < 1) return -1;
  if (channel == -1) channel = kChannels - 1;
  Channel& c = channels_[std::size_t(channel)];
  bool current = false;
  if (!playing_) {
    if (!Append(c, data, length, slot, loop, half, current)) return -1;
    currentBuffer_ = 0;
    Report(kMixerStartPlay, c, c.current);
    Report(kMixerStarted, c, c.current);
    runStartMs_ = timeGetTime();
    runFrames_ = 0;
    // The device is held while all buffers are filled and written, so that it starts with a full
    // queue and does not run dry after the first. They go out in order from 0, which is why
    // currentBuffer_ starts there: buffer 0 comes back first.
    waveOutPause(wave_);
    for (int i = 0; i < int(buffers_.size()); ++i) {
      FillBuffer(i);
      WriteBuffer(i);
    }
    waveOutRestart(wave_);
    lastStart_[std::size_t(channel)] = timeGetTime();
    playing_ = true;
    return channel;
  }
  // Read before StopChannel, which would set the state to 0.
  const bool wasPlaying = c.state > 0;
  if (!queue) StopChannel(channel);
  if (!Append(c, data, length, slot, loop, half, current)) return -1;
  // A sound queued behind one whose last bytes are already taken is current at once.
  if (!queue || !wasPlaying || current) {
    // A sound waiting behind another gets no event yet; FillBuffer sends its kMixerStarted when
    // its turn comes.
    Report(kMixerStartPlay, c, c.current);
    Report(kMixerStarted, c, c.current);
  }
  lastStart_[std::size_t(channel)] = timeGetTime();
  return channel;
}

void CSoundMixer::StopChannel(int channel) {
  auto lock = Lock();
  if (channel < 0 || channel > kChannels - 1) return;
  Channel& c = channels_[std::size_t(channel)];
  if (c.state <= 0) return;
  // What is already mixed into written buffers is still heard; only later fills leave the channel
  // out. The state drops before the reports, so a client asking IsIdle from its routine is told
  // true.
  c.state = 0;
  for (auto& b : buffers_) b->source[std::size_t(channel)] = nullptr;
  if (!client_) return;
  // Entries used up since the last tick first, then the current one and those behind it.
  ReportConsumed(c);
  for (int i = c.current; i < c.count; ++i) {
    Entry& e = c.queue[std::size_t(i)];
    // The notified mark keeps an entry from being reported as consumed twice, here or by a later
    // ReportConsumed.
    if (e.notified) continue;
    Report(kMixerConsumed, c, i);
    e.notified = true;
    e.exhausted = true;
  }
  ReportNull(kMixerChannelDone, c);
  c.ended = false;
}

void CSoundMixer::StopAll() {
  auto lock = Lock();
  if (!wave_) return;
  playing_ = false;
  // Unlike StopChannel this silences written buffers too, since the device gives them all back at
  // once. With playing_ off, the next Play starts the stream afresh.
  waveOutReset(wave_);
  inFlight_ = 0;
  for (int i = 0; i < kChannels; ++i) StopChannel(i);
}

void CSoundMixer::Tick() {
  auto lock = Lock();
  TickLocked();
}

bool CSoundMixer::BufferAvailable(const Buffer& b) const {
  // A buffer that is not in flight (its write failed, or nothing was mixed into it) is free at
  // once; one in flight when the device has given it back.
  const WORD bit = WORD(1u << (b.header.dwUser >> 16));
  if (!(inFlight_ & bit)) return true;
  // The device sets this flag outside the engine's lock, so it is read atomically and afresh each
  // time.
  return (std::atomic_ref<const DWORD>(b.header.dwFlags).load() & WHDR_DONE) != 0;
}

void CSoundMixer::WriteBuffer(int index) {
  Buffer& b = *buffers_[std::size_t(index)];
  const WORD bit = WORD(1u << index);
  // A stream whose buffers have all come back has stopped: what is written now starts a run.
  bool running = false;
  for (auto& other : buffers_)
    if (other.get() != &b && (inFlight_ & WORD(1u << (other->header.dwUser >> 16))) &&
        !(std::atomic_ref<const DWORD>(other->header.dwFlags).load() & WHDR_DONE))
      running = true;
  if (!running && runFrames_ != 0) {
    runStartMs_ = timeGetTime();
    runFrames_ = 0;
  }
  if (waveOutWrite(wave_, &b.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) {
    b.written = true;
    inFlight_ |= bit;
    // Counted after a successful write, so during FillBuffer runFrames_ is the frame at which the
    // buffer being filled begins. The max guards the division before a format is set.
    runFrames_ += b.header.dwBufferLength / std::max<WORD>(format_.nBlockAlign, 1);
  } else {
    // The buffer is lost, the stream goes on: the next tick at this index fills it again.
    b.written = false;
    inFlight_ &= WORD(~bit);
  }
}

void CSoundMixer::TickLocked() {
  // The lock is re-entrant, so it does not stop a client that calls Tick from inside an event;
  // this flag does.
  if (busy_) return;
  busy_ = true;
  if (wave_ && playing_ && !buffers_.empty() && BufferAvailable(*buffers_[std::size_t(currentBuffer_)])) {
    // Entries used up by an earlier fill are reported now, before the next one. A channel that ran
    // dry goes to state 0 here, so FillBuffer passes over it.
    for (Channel& c : channels_) {
      if (client_) ReportConsumed(c);
      if (c.ended) {
        ReportNull(kMixerChannelDone, c);
        c.state = 0;
      }
      c.ended = false;
    }
    if (FillBuffer(currentBuffer_)) {
      WriteBuffer(currentBuffer_);
    } else {
      // Nothing was mixed, so the buffer stays unwritten. Its bit goes, and the stream counts as
      // stopped once all are clear: 111, 110, 100, 000 over three such ticks. Until then sound
      // still in the device plays out.
      inFlight_ &= WORD(~(1u << currentBuffer_));
      buffers_[std::size_t(currentBuffer_)]->written = false;
      if (inFlight_ == 0) playing_ = false;
    }
    currentBuffer_ = (currentBuffer_ + 1) % int(buffers_.size());
  }
  busy_ = false;
}

CSoundMixer::Chunk CSoundMixer::TakeChunk(Channel& c, DWORD filled) {
  Chunk chunk;
  // A chunk with null data means there is nothing to take, and FillBuffer stops on it.
  if (c.state <= 0 || c.current >= c.count) return chunk;
  Entry& e = c.queue[std::size_t(c.current)];
  if (c.consumed >= e.length) return chunk;
  const DWORD room = c.chunkSize > filled ? c.chunkSize - filled : 0;
  // A half-speed byte fills two output bytes, so with 2756 free only 1378 source bytes are wanted.
  // One odd byte of room gives 0 and ends the fill.
  const DWORD want = c.half ? room / 2 : room;
  if (want == 0) return chunk;
  chunk.data = c.pos;
  chunk.length = want;
  chunk.half = c.half;
  // Marked once per entry, so a loop's later passes do not report its first bytes again.
  chunk.firstBytes = !e.heard;
  e.heard = true;
  const DWORD remaining = e.length - c.consumed;
  // An entry that exactly fills the room also ends now. With 2756-byte buffers, a 3000-byte sound
  // gives 2756, then 244, and the sound behind it gets the other 2512 bytes of that second buffer.
  const bool endsEntry = remaining <= want;
  if (endsEntry) chunk.length = remaining;
  c.consumed += chunk.length;
  c.pos += chunk.length;
  if (!endsEntry) return chunk;
  const int next = NextWithBytes(c, c.current);
  // When GetSoundActive answers false, a looping entry ends like any other.
  if (e.loop && GetSoundActive()) {
    // Alone, a loop starts again in place; sounds queued behind it meanwhile play first, and
    // it goes on behind them.
    if (next < 0) {
      c.pos = e.data;
      c.consumed = 0;
      chunk.rewound = true;
    } else {
      PassLoopBehind(c);
      chunk.endedEntry = true;
    }
    return chunk;
  }
  e.exhausted = true;
  c.lastExhausted = c.current;
  c.advance = true;
  if (next >= 0) {
    MakeCurrent(c, next);
    chunk.endedEntry = true;
    return chunk;
  }
  // The client is told at the next tick, unless Append brings a new sound first and clears the
  // flag.
  c.ended = true;
  return chunk;
}

void CSoundMixer::MixChunk(BYTE* out, const Chunk& chunk) {
  if (format_.wBitsPerSample == 8) {
    if (chunk.half) {
      Mix8Half(out, chunk.data, chunk.length);
    } else {
      Mix8(out, chunk.data, chunk.length);
    }
  } else {
    Mix16(out, chunk.data, chunk.length);
  }
}

bool CSoundMixer::FillBuffer(int index) {
  Buffer& b = *buffers_[std::size_t(index)];
  // The mixers add to what is in the buffer, so it must start as silence and not as the last
  // round's sound.
  std::fill(b.data.begin(), b.data.end(), format_.wBitsPerSample == 8 ? BYTE(0x80) : BYTE(0));
  bool mixed = false;
  // Sums are clipped after each channel, so the order counts once something clips: 200 and 200
  // give 255, and a third sample of 60 then gives 187, where one clip at the end would give 204.
  for (Channel& c : channels_) {
    const std::size_t ch = std::size_t(c.index);
    b.source[ch] = nullptr;
    b.sourceLength[ch] = 0;
    if (c.state <= 0) continue;
    DWORD filled = 0;
    for (;;) {
      const Chunk chunk = TakeChunk(c, filled);
      if (!chunk.data) {
        // Counts down only when the channel gave nothing at all to this buffer. When Play starts
        // with a sound shorter than one buffer, the first fill takes it all, the second lowers the
        // state to 1 and the third to 0.
        if (filled == 0 && --c.state < 1) {
          if (c.lastExhausted >= 0) c.queue[std::size_t(c.lastExhausted)].exhausted = true;
          c.ended = true;
        }
        break;
      }
      if (chunk.firstBytes && client_)
        client_->OnMixerSoundHeard(c.index, runStartMs_, runFrames_ + filled / std::max<WORD>(format_.nBlockAlign, 1));
      b.source[ch] = chunk.data;
      b.sourceLength[ch] = chunk.length;
      MixChunk(b.data.data() + filled, chunk);
      mixed = true;
      filled += OutputBytes(chunk);
      // TakeChunk has already moved on, so c.current names the entry that follows. A loop that
      // went behind other sounds is reported as started again when its turn returns.
      if (chunk.endedEntry) Report(kMixerStarted, c, c.current);
      // Goes on in the same buffer only when more bytes are ready, which leaves no gap between
      // sounds. A 1000-byte loop fills 2756 bytes as 1000, 1000 and 756, and the next buffer
      // begins with its last 244.
      if (!(chunk.endedEntry || chunk.rewound) || filled >= c.chunkSize) break;
    }
  }
  return mixed;
}
