// The stand-in of the library "WavMix32": sessions of up to 16 channels mixed into one source
// of the mixing stage. Every session's state is guarded by the stage's lock.
#include "platform/audio/WaveMix.h"

#include "platform/audio/MixingStage.h"
#include "platform/base/MultimediaFile.h"
#include "platform/windows/Libraries.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace platform {
namespace {

constexpr int kMaxChannels = 16;

std::atomic<int> g_liveWaves{0};
std::atomic<int> g_pumps{0};
std::atomic<int> g_failActivations{0};

// A wave in the session's format, 16-bit samples interleaved.
struct Wave final : MIXWAVE {
  Wave() { ++g_liveWaves; }
  ~Wave() { --g_liveWaves; }
  Wave(const Wave&) = delete;
  Wave& operator=(const Wave&) = delete;
  // wh.lpData points into this vector, so it must not change size once OpenWave has filled it.
  std::vector<SHORT> samples;
};

// One entry in a channel's queue. Its share of the wave keeps the samples alive, and
// ForgetIfUnused counts those shares.
struct WavePlay {
  std::shared_ptr<Wave> wave;
  std::size_t frame = 0;
  int passesLeft = 0;  // after this one; -1: until flushed
};

// Reads a RIFF WAVE image of PCM from memory; false when it is none.
bool ReadPcm(const MMIOINFO& memory, WAVEFORMATEX& format, std::vector<BYTE>& data) {
  MMIOINFO info = memory;
  HMMIO m = mmioOpen(nullptr, &info, MMIO_READ);
  if (!m) return false;
  bool ok = false;
  MMCKINFO riff, chunk;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(m, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // A longer format chunk is accepted, but only its first 16 bytes, the PCM part, are read.
    if (mmioDescend(m, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR && chunk.cksize >= 16) {
      BYTE f[16];
      if (mmioRead(m, reinterpret_cast<char*>(f), 16) == 16) {
        const auto le16 = [&](int at) { return WORD(f[at] | (f[at + 1] << 8)); };
        format = WAVEFORMATEX{};
        format.wFormatTag = le16(0);
        format.nChannels = le16(2);
        format.nSamplesPerSec = DWORD(le16(4)) | (DWORD(le16(6)) << 16);
        format.nAvgBytesPerSec = DWORD(le16(8)) | (DWORD(le16(10)) << 16);
        format.nBlockAlign = le16(12);
        format.wBitsPerSample = le16(14);
        // Leaves the format chunk, whatever its length, so that the search for the data chunk
        // starts behind it.
        mmioAscend(m, &chunk, 0);
        chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(m, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
          data.resize(chunk.cksize);
          // An empty data chunk passes here and is refused by WaveMixOpenWave; a chunk cut short
          // fails.
          ok = chunk.cksize == 0 || mmioRead(m, reinterpret_cast<char*>(data.data()), LONG(chunk.cksize)) == LONG(chunk.cksize);
        }
      }
    }
  }
  mmioClose(m, 0);
  // The limits on the rate and block size also keep the divisors in OpenWave from being zero.
  return ok && format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
         (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) && format.nSamplesPerSec >= 1000 &&
         format.nSamplesPerSec <= 96000 && format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8;
}

SHORT SampleOf(const BYTE* p, int bits) {
  // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  if (bits == 8) return SHORT((int(p[0]) - 128) * 256);
  return SHORT(WORD(p[0] | (p[1] << 8)));
}

class Session final : public AudioSource {
 public:
  Session(WORD channels, DWORD rate) : format_(PcmFormat(channels, rate, 16)) { MixingStage::Get().Add(this); }
  // The session leaves the stage before its members are destroyed, so no pull can reach queues
  // that are already gone.
  ~Session() override { MixingStage::Get().Remove(this); }

  const WAVEFORMATEX& SourceFormat() const override { return format_; }

  // Mixes the front play of each channel without moving any of them; TakeFrames later makes the
  // same steps for good. The answer is as long as the channel with the most to play, and shorter
  // channels add silence after their end.
  std::size_t PeekFrames(BYTE* out, std::size_t maxFrames) override {
    if (!active_) return 0;
    std::size_t frames = 0;
    for (const auto& q : channels_) {
      if (q.empty()) continue;
      const WavePlay& p = q.front();
      // A play with passes left counts as filling the whole request. If its passes run out sooner,
      // the rest of its part stays silent.
      const std::size_t left = p.passesLeft != 0 ? maxFrames : FramesOf(p) - p.frame;
      frames = std::max(frames, std::min(maxFrames, left));
    }
    if (frames == 0) return 0;
    const std::size_t n = frames * format_.nChannels;
    // The sums are kept as int: 16 channels of full 16-bit samples reach about 524288, far outside
    // a SHORT.
    mix_.assign(n, 0);
    for (const auto& q : channels_) {
      if (q.empty()) continue;
      WavePlay p = q.front();  // a copy: peeking takes nothing
      if (FramesOf(p) == 0) continue;
      for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < format_.nChannels; ++c)
          mix_[i * format_.nChannels + std::size_t(c)] += p.wave->samples[p.frame * format_.nChannels + std::size_t(c)];
        if (++p.frame >= FramesOf(p)) {
          // The next play in the queue is not started within the same peek, in step with
          // TakeFrames, which stops there too.
          if (p.passesLeft == 0) break;
          p.frame = 0;
          if (p.passesLeft > 0) --p.passesLeft;
        }
      }
    }
    // Sums beyond 16 bits are clipped, not wrapped: 30000 + 10000 gives 32767. The bytes go out
    // low one first.
    for (std::size_t i = 0; i < n; ++i) {
      const WORD s = WORD(SHORT(std::clamp(mix_[i], -32768, 32767)));
      out[2 * i] = BYTE(s);
      out[2 * i + 1] = BYTE(s >> 8);
    }
    return frames;
  }

  void TakeFrames(std::size_t frames) override {
    for (auto& q : channels_) {
      // Each channel moves by the same number of frames, so the channels stay in time with each
      // other.
      std::size_t n = frames;
      while (n > 0 && !q.empty()) {
        WavePlay& p = q.front();
        const std::size_t step = std::min(n, FramesOf(p) - p.frame);
        p.frame += step;
        n -= step;
        if (p.frame < FramesOf(p)) break;
        // With 300 frames left, one further pass of a 300-frame wave and 500 to take, the first
        // step uses 300, the pass starts again at 0 and the second step ends at frame 200.
        if (p.passesLeft != 0) {
          p.frame = 0;
          if (p.passesLeft > 0) --p.passesLeft;
          // A wave without frames would never use up n, and the loop would not end.
          if (FramesOf(p) == 0) break;
          continue;
        }
        // A queued wave waits for its turn: the channel's time ends with the wave before it.
        Finish(q);
        break;
      }
    }
  }

  bool OpenChannel(int channel, DWORD flags) {
    if (flags == WMIX_OPENALL) {
      std::fill(std::begin(open_), std::end(open_), true);
      return true;
    }
    // With WMIX_OPENCOUNT `channel` is a number of channels, not an index: 4 opens channels 0 to
    // 3, while WMIX_OPENSINGLE with 4 opens channel 4 alone.
    const int count = flags == WMIX_OPENCOUNT ? channel : 1;
    const int first = flags == WMIX_OPENCOUNT ? 0 : channel;
    if (count < 1 || first < 0 || first + count > kMaxChannels || (flags != WMIX_OPENSINGLE && flags != WMIX_OPENCOUNT))
      return false;
    for (int i = first; i < first + count; ++i) open_[i] = true;
    return true;
  }

  // A wave too short to make one frame at the session's rate is refused (a looping play of it
  // would have nothing to repeat).
  MIXWAVE* OpenWave(const WAVEFORMATEX& f, const std::vector<BYTE>& data) {
    // Bytes after the last whole frame are dropped.
    const std::size_t inFrames = data.size() / f.nBlockAlign;
    // The product is taken in 64 bits. 1000 frames at 11025 Hz become 2000 at 22050 Hz.
    const std::size_t outFrames = std::size_t(std::uint64_t(inFrames) * format_.nSamplesPerSec / f.nSamplesPerSec);
    if (outFrames == 0) return nullptr;
    auto wave = std::make_shared<Wave>();
    wave->samples.resize(outFrames * format_.nChannels);
    for (std::size_t i = 0; i < outFrames; ++i) {
      // Takes the input frame at or just before the output time, without interpolation: from 11025
      // to 22050 Hz the input frames run 0, 0, 1, 1. As outFrames is rounded down, `from` stays
      // below inFrames.
      const std::size_t from = std::size_t(std::uint64_t(i) * f.nSamplesPerSec / format_.nSamplesPerSec);
      const BYTE* p = data.data() + from * f.nBlockAlign;
      const int step = f.wBitsPerSample / 8;
      const SHORT l = SampleOf(p, f.wBitsPerSample);
      const SHORT r = f.nChannels == 2 ? SampleOf(p + step, f.wBitsPerSample) : l;
      if (format_.nChannels == 1) {
        // A mono wave has l equal to r, so the average leaves it unchanged.
        wave->samples[i] = SHORT((int(l) + int(r)) / 2);
      } else {
        wave->samples[2 * i] = l;
        wave->samples[2 * i + 1] = r;
      }
    }
    wave->pcm.wf.wFormatTag = WAVE_FORMAT_PCM;
    wave->pcm.wf.nChannels = format_.nChannels;
    wave->pcm.wf.nSamplesPerSec = format_.nSamplesPerSec;
    wave->pcm.wf.nAvgBytesPerSec = format_.nAvgBytesPerSec;
    wave->pcm.wf.nBlockAlign = format_.nBlockAlign;
    wave->pcm.wBitsPerSample = 16;
    wave->wh.lpData = reinterpret_cast<char*>(wave->samples.data());
    wave->wh.dwBufferLength = DWORD(wave->samples.size() * sizeof(SHORT));
    std::strncpy(wave->szWaveFilename, "memory", sizeof wave->szWaveFilename - 1);
    // The address of the wave is both the caller's handle and the key in waves_, so it is read
    // before the pointer is moved away.
    MIXWAVE* handle = wave.get();
    waves_[handle] = std::move(wave);
    return handle;
  }

  UINT Play(const MIXPLAYPARAMS& p) {
    // A channel must have been opened with OpenChannel before it can play.
    if (p.iChannel < 0 || p.iChannel >= kMaxChannels || !open_[p.iChannel]) return MMSYSERR_INVALPARAM;
    auto it = waves_.find(p.lpMixWave);
    if (it == waves_.end()) return MMSYSERR_INVALHANDLE;
    auto& q = channels_[p.iChannel];
    if (p.dwFlags & WMIX_CLEARQUEUE) Flush(p.iChannel);
    WavePlay play;
    play.wave = it->second;
    // wLoops counts the passes after the first: 2 plays the wave three times, and
    // WMIX_LOOP_FOREVER becomes -1, which is never counted down.
    play.passesLeft = p.wLoops == WMIX_LOOP_FOREVER ? -1 : int(p.wLoops);
    q.push_back(std::move(play));
    return MMSYSERR_NOERROR;
  }

  UINT FlushChannel(int channel, DWORD flags) {
    // With WMIX_ALL the channel number is not looked at, and channels that were not opened are
    // emptied as well.
    if (flags & WMIX_ALL) {
      for (int i = 0; i < kMaxChannels; ++i) Flush(i);
      return MMSYSERR_NOERROR;
    }
    if (channel < 0 || channel >= kMaxChannels || !open_[channel]) return MMSYSERR_INVALPARAM;
    Flush(channel);
    return MMSYSERR_NOERROR;
  }

  // An inactive session answers no frames in PeekFrames, but its queues and positions are left as
  // they are.
  void SetActive(bool on) { active_ = on; }

 private:
  std::size_t FramesOf(const WavePlay& p) const {
    // Counted in frames of the session's format, into which OpenWave has already converted the
    // samples.
    return p.wave ? p.wave->samples.size() / format_.nChannels : 0;
  }
  // The front play of the channel is over: it goes, and its wave with its last play.
  void Finish(std::deque<WavePlay>& q) {
    // Read before the pop, which destroys the play and its share of the wave.
    MIXWAVE* handle = q.front().wave.get();
    q.pop_front();
    ForgetIfUnused(handle);
  }
  void Flush(int channel) {
    auto& q = channels_[channel];
    while (!q.empty()) Finish(q);
  }
  void ForgetIfUnused(MIXWAVE* handle) {
    auto it = waves_.find(handle);
    // A count of 1 means that waves_ is the only holder, with no play of the wave left on any
    // channel. This is checked only when a play ends or is flushed, so a wave that was never
    // played stays until the session closes.
    if (it != waves_.end() && it->second.use_count() == 1) waves_.erase(it);
  }

  WAVEFORMATEX format_;
  bool active_ = false;
  bool open_[kMaxChannels] = {};
  std::deque<WavePlay> channels_[kMaxChannels];
  // Owns the opened waves; plays in the queues hold further shares.
  std::map<MIXWAVE*, std::shared_ptr<Wave>> waves_;
  // Work space of PeekFrames, kept between calls so that its memory is reused.
  std::vector<int> mix_;
};

// The sessions alive, by handle (guarded by the stage's lock).
std::map<HANDLE, std::unique_ptr<Session>>& Sessions() {
  // Never freed, so a session left open has no destructor run at exit that would call into the
  // stage.
  static auto* sessions = new std::map<HANDLE, std::unique_ptr<Session>>;
  return *sessions;
}

// Compares the handle with the known ones and never reads through it; nullptr when it is unknown.
// The lock must stay held for as long as the answer is used.
Session* Find(HANDLE h) {
  auto it = Sessions().find(h);
  return it == Sessions().end() ? nullptr : it->second.get();
}

HANDLE WaveMixConfigureInit(MIXCONFIG* config) {
  // The defaults, mono at 22050 Hz, hold without a configuration and for each setting whose flag
  // is not given.
  WORD channels = 1;
  DWORD rate = 22050;
  if (config) {
    if (config->wSize != sizeof(MIXCONFIG)) return nullptr;
    if (config->dwFlags & WMIX_CONFIG_CHANNELS) {
      if (config->wChannels != 1 && config->wChannels != 2) return nullptr;
      channels = config->wChannels;
    }
    if (config->dwFlags & WMIX_CONFIG_SAMPLINGRATE) {
      switch (config->wSamplingRate) {
        case 11: rate = 11025; break;
        case 22: rate = 22050; break;
        case 44: rate = 44100; break;
        default: return nullptr;
      }
    }
  }
  // Taken before the session is made, because its constructor adds it to the stage: no pull sees
  // it until it is in the table.
  auto lock = MixingStage::Get().Lock();
  auto session = std::make_unique<Session>(channels, rate);
  HANDLE h = session.get();
  Sessions()[h] = std::move(session);
  return h;
}

UINT WaveMixOpenChannel(HANDLE session, int channel, DWORD flags) {
  auto lock = MixingStage::Get().Lock();
  Session* s = Find(session);
  if (!s) return MMSYSERR_INVALHANDLE;
  return s->OpenChannel(channel, flags) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

UINT WaveMixActivate(HANDLE session, BOOL activate) {
  auto lock = MixingStage::Get().Lock();
  Session* s = Find(session);
  if (!s) return MMSYSERR_INVALHANDLE;
  if (activate) {
    // Only the activation of a known session uses up one of the requested failures; deactivating
    // neither fails nor counts.
    if (int n = g_failActivations.load(); n > 0) {
      g_failActivations.store(n - 1);
      return MMSYSERR_ALLOCATED;
    }
  }
  s->SetActive(activate != 0);
  return MMSYSERR_NOERROR;
}

// Notifications go to windows, and this library sends none: a pump has nothing to deliver.
void WaveMixPump() { ++g_pumps; }

MIXWAVE* WaveMixOpenWave(HANDLE session, LPSTR name, HINSTANCE, DWORD flags) {
  // Only memory: no file or resource of another program is ever opened.
  if (flags != WMIX_MEMORY || !name) return nullptr;
  MMIOINFO memory;
  // With WMIX_MEMORY `name` is not text but the address of an MMIOINFO, so its bytes are copied
  // out as that structure.
  std::memcpy(&memory, name, sizeof memory);
  if (memory.fccIOProc != FOURCC_MEM || !memory.pchBuffer || memory.cchBuffer <= 0) return nullptr;
  WAVEFORMATEX format;
  std::vector<BYTE> data;
  // The image is parsed before the lock is taken, so a long wave does not hold up the mixing while
  // it is read. Less than one whole frame of data is refused.
  if (!ReadPcm(memory, format, data) || data.size() < format.nBlockAlign) return nullptr;
  auto lock = MixingStage::Get().Lock();
  Session* s = Find(session);
  return s ? s->OpenWave(format, data) : nullptr;
}

UINT WaveMixPlay(MIXPLAYPARAMS* params) {
  if (!params || params->wSize != sizeof(MIXPLAYPARAMS)) return MMSYSERR_INVALPARAM;
  auto lock = MixingStage::Get().Lock();
  Session* s = Find(params->hMixSession);
  if (!s) return MMSYSERR_INVALHANDLE;
  return s->Play(*params);
}

UINT WaveMixFlushChannel(HANDLE session, int channel, DWORD flags) {
  auto lock = MixingStage::Get().Lock();
  Session* s = Find(session);
  if (!s) return MMSYSERR_INVALHANDLE;
  return s->FlushChannel(channel, flags);
}

UINT WaveMixCloseSession(HANDLE session) {
  auto lock = MixingStage::Get().Lock();
  auto it = Sessions().find(session);
  if (it == Sessions().end()) return MMSYSERR_INVALHANDLE;
  Sessions().erase(it);  // out of the stage, with its waves
  return MMSYSERR_NOERROR;
}

// Finds a function by its exact name, case included, and answers nullptr for others. The casts
// drop the signatures, so a caller has to cast back to the matching type from WaveMix.h.
FARPROC WaveMixEntry(const char* name) {
  struct Entry {
    const char* name;
    FARPROC proc;
  };
  static const Entry entries[] = {
      {"WaveMixConfigureInit", reinterpret_cast<FARPROC>(&WaveMixConfigureInit)},
      {"WaveMixOpenChannel", reinterpret_cast<FARPROC>(&WaveMixOpenChannel)},
      {"WaveMixActivate", reinterpret_cast<FARPROC>(&WaveMixActivate)},
      {"WaveMixPump", reinterpret_cast<FARPROC>(&WaveMixPump)},
      {"WaveMixOpenWave", reinterpret_cast<FARPROC>(&WaveMixOpenWave)},
      {"WaveMixPlay", reinterpret_cast<FARPROC>(&WaveMixPlay)},
      {"WaveMixFlushChannel", reinterpret_cast<FARPROC>(&WaveMixFlushChannel)},
      {"WaveMixCloseSession", reinterpret_cast<FARPROC>(&WaveMixCloseSession)},
  };
  for (const Entry& e : entries)
    if (std::strcmp(name, e.name) == 0) return e.proc;
  return nullptr;
}

}  // namespace

void InstallWaveMixLibrary() { InstallLibrary({{"WavMix32"}, &WaveMixEntry}); }
int LiveWaveMixWaves() { return g_liveWaves.load(); }
int WaveMixPumpCount() { return g_pumps.load(); }
// Replaces what is left of an earlier count instead of adding to it; 0 ends the failures.
void FailWaveMixActivations(int count) { g_failActivations.store(count); }

}  // namespace platform
