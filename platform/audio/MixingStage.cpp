/*
 * Mixes the registered sources into one 16-bit stereo stream that the backend's audio callback
 * pulls through Fill. Add opens the output of the backend in force when needed; each Fill then
 * peeks frames from a source, turns them into floats, resamples them if their rate differs, sums
 * them and takes from the source just what was used. One lock guards the list of sources and the
 * captures, and sources lean on it for their own state; a source must be removed before it is
 * destroyed. Deferred work runs after the lock is released.
 */
#include "platform/audio/MixingStage.h"

#include "platform/audio/WaveCaptureFile.h"
#include "platform/backend/Backend.h"
#include "platform/base/Clock.h"
#include "platform/base/Trace.h"

#include <samplerate.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// Low word left, high word right, 0xFFFF being full; atomic, so it is set and read without the
// stage's lock.
std::atomic<DWORD> g_masterGain{0xFFFFFFFFu};

// One source's sample as a float of -1..1.
float SampleAt(const BYTE* p, int bits) {
  // 8-bit samples are unsigned: 0 gives -1, 128 gives 0. The 16-bit ones below are signed, low
  // byte first.
  if (bits == 8) return float(int(p[0]) - 128) / 128.0f;
  return float(SHORT(WORD(p[0] | (p[1] << 8)))) / 32768.0f;
}

SHORT ToS16(float v) {
  const long s = std::lround(double(v) * 32768.0);
  // Sources added together can pass 1.0, and 1.0 itself scales to 32768: clamped, since a plain
  // cast would wrap to the negative end.
  return SHORT(std::clamp<long>(s, -32768, 32767));
}

}  // namespace

struct MixingStage::Impl {
  struct Entry {
    AudioSource* source;
    SRC_STATE* resampler = nullptr;
    // True between runs. A run starts with the first frames after silence and ends in a Fill that
    // gets fewer frames than it needs.
    bool idle = true;
    std::uint64_t runStart = 0;   // the output frame at which the current run began
    std::uint64_t takenInRun = 0;  // source frames taken in the run
  };
  std::vector<Entry> entries;
  std::vector<std::function<void()>> deferred;
  // The backend whose output the stage feeds, and whether it has gone since (then another
  // one at the same address would be a new backend).
  Backend* output = nullptr;
  // Atomic because the backend's watch sets it without the stage's lock.
  std::atomic<bool> outputGone{false};
  std::unique_ptr<BackendWatch> watch;
  std::uint64_t outputStartMs = 0;
  std::uint64_t frames = 0;
  std::vector<float> left, right;
  std::vector<BYTE> peek;
  std::vector<float> in, out;

  std::string capturePrefix;
  WaveCaptureFile mixCapture;
  WaveCaptureFile waveCapture;
  bool waveFormatKnown = false;
  WAVEFORMATEX waveFormat;

  ~Impl() {
    for (Entry& e : entries)
      if (e.resampler) src_delete(e.resampler);
  }

  // The capture position, in frames of the source's rate, of what the entry takes next.
  std::uint64_t CaptureFrame(const Entry& e) const {
    const std::uint64_t rate = e.source->SourceFormat().nSamplesPerSec;
    // At 11025 Hz, an output opened at 2000 ms, a run begun one second of output later and 100
    // frames taken give 22050 + 11025 + 100 = 33175. Gaps between runs thus keep their length in
    // the file.
    return outputStartMs * rate / 1000 + e.runStart * rate / kRate + e.takenInRun;
  }

  void Capture(const Entry& e, const BYTE* bytes, std::size_t frames) {
    // A file has one format, so wave-out sources of another are left out of it.
    if (!waveCapture.IsOpen() || !e.source->IsWaveOut() || !(e.source->SourceFormat() == waveCapture.Format())) return;
    waveCapture.WriteAt(CaptureFrame(e), {bytes, frames * waveCapture.Format().nBlockAlign});
  }

  void AddFrames(const Entry& e, const float* samples, int channels, std::size_t at, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const float l = samples[i * std::size_t(channels)];
      const float r = channels > 1 ? samples[i * std::size_t(channels) + 1] : l;
      left[at + i] += l * e.source->gainLeft;
      right[at + i] += r * e.source->gainRight;
    }
  }

  // Converts peeked bytes to floats (interleaved, the source's channels).
  void ToFloats(const WAVEFORMATEX& f, std::size_t frames) {
    const std::size_t samples = frames * f.nChannels;
    in.resize(samples);
    const int step = f.wBitsPerSample / 8;
    for (std::size_t i = 0; i < samples; ++i) in[i] = SampleAt(peek.data() + i * std::size_t(step), f.wBitsPerSample);
  }

  // Mixes up to `n` output frames of the entry; answers how many it had.
  std::size_t MixEntry(Entry& e, std::size_t n) {
    const WAVEFORMATEX& f = e.source->SourceFormat();
    if (f.nBlockAlign == 0 || f.nSamplesPerSec == 0) return 0;
    std::size_t produced = 0;
    if (int(f.nSamplesPerSec) == kRate) {
      // A source may hand over less than asked at a time, so it is asked again until it has
      // nothing.
      while (produced < n) {
        peek.resize((n - produced) * f.nBlockAlign);
        const std::size_t k = e.source->PeekFrames(peek.data(), n - produced);
        if (k == 0) break;
        StartRun(e);
        ToFloats(f, k);
        AddFrames(e, in.data(), f.nChannels, produced, k);
        Capture(e, peek.data(), k);
        e.source->TakeFrames(k);
        e.takenInRun += k;
        produced += k;
      }
      return produced;
    }
    if (!e.resampler) {
      int error = 0;
      // Kept with the entry, because it carries samples over from one Fill to the next.
      e.resampler = src_new(SRC_SINC_MEDIUM_QUALITY, f.nChannels, &error);
      if (!e.resampler) return 0;
    }
    const double ratio = double(kRate) / double(f.nSamplesPerSec);
    while (produced < n) {
      // Enough input for the output still missing, with 16 frames to spare: 512 frames at a ratio
      // of 2 ask for 272. What the resampler does not use stays in the source.
      const std::size_t want = std::size_t(double(n - produced) / ratio) + 16;
      peek.resize(want * f.nBlockAlign);
      const std::size_t k = e.source->PeekFrames(peek.data(), want);
      if (k == 0) break;
      StartRun(e);
      ToFloats(f, k);
      out.resize((n - produced) * f.nChannels);
      SRC_DATA d{};
      d.data_in = in.data();
      d.input_frames = long(k);
      d.data_out = out.data();
      d.output_frames = long(n - produced);
      d.src_ratio = ratio;
      d.end_of_input = 0;
      if (src_process(e.resampler, &d) != 0) break;
      AddFrames(e, out.data(), f.nChannels, produced, std::size_t(d.output_frames_gen));
      // Before the count below moves on, as CaptureFrame adds takenInRun.
      Capture(e, peek.data(), std::size_t(d.input_frames_used));
      e.source->TakeFrames(std::size_t(d.input_frames_used));
      e.takenInRun += std::size_t(d.input_frames_used);
      produced += std::size_t(d.output_frames_gen);
      // Neither side moved: another round could go on for ever.
      if (d.output_frames_gen == 0 && d.input_frames_used == 0) break;
    }
    return produced;
  }

  void StartRun(Entry& e) {
    if (!e.idle) return;
    e.idle = false;
    e.runStart = frames;
    e.takenInRun = 0;
  }
};

MixingStage& MixingStage::Get() {
  // Never destroyed: a backend's audio thread may pull from it until the backend itself goes,
  // after every other static of the program. The captures are finished at exit instead.
  static MixingStage* stage = [] {
    auto* s = new MixingStage;
    std::atexit([] { MixingStage::Get().StopCapture(); });
    return s;
  }();
  return *stage;
}

MixingStage::MixingStage() : impl_(std::make_unique<Impl>()) {
  if (const char* prefix = std::getenv("NEBRIX_AUDIO_CAPTURE"); prefix && *prefix) StartCapture(prefix);
}

MixingStage::~MixingStage() = default;

void MixingStage::EnsureOutput() {
  Backend& backend = CurrentBackend();
  if (impl_->output == &backend && !impl_->outputGone) return;
  if (!impl_->watch) {
    // Told under the backend registry's lock: it only notes that the output went.
    Impl* m = impl_.get();
    impl_->watch = std::make_unique<BackendWatch>([m](Backend& leaving) {
      if (&leaving == m->output) m->outputGone = true;
    });
  }
  impl_->output = &backend;
  impl_->outputGone = false;
  impl_->frames = 0;
  impl_->outputStartMs = CurrentClock().NowMs();
  // Run starts count frames of the old output, so each source begins a new run on the new one.
  for (Impl::Entry& e : impl_->entries) e.idle = true;
  const bool open = backend.GetAudio().OpenAudio(kRate, kChannels, [this](BYTE* out, int bytes) { Fill(out, bytes); });
  Trace::Line("audio", {{"output", open ? "open" : "none"},
                        {"backend", backend.Name()},
                        {"rate", std::to_string(kRate)},
                        {"time", std::to_string(impl_->outputStartMs)}});
}

void MixingStage::Add(AudioSource* source) {
  auto lock = Lock();
  EnsureOutput();
  impl_->entries.push_back(Impl::Entry{source});
}

void MixingStage::Remove(AudioSource* source) {
  auto lock = Lock();
  auto& v = impl_->entries;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->source != source) continue;
    if (it->resampler) src_delete(it->resampler);
    v.erase(it);
    return;
  }
}

void MixingStage::Defer(std::function<void()> work) {
  auto lock = Lock();
  impl_->deferred.push_back(std::move(work));
}

void MixingStage::Fill(BYTE* out, int bytes) {
  std::vector<std::function<void()>> deferred;
  {
    auto lock = Lock();
    Impl& m = *impl_;
    const std::size_t n = bytes > 0 ? std::size_t(bytes) / kFrameBytes : 0;
    m.left.assign(n, 0.0f);
    m.right.assign(n, 0.0f);
    for (Impl::Entry& e : m.entries) {
      const std::size_t got = m.MixEntry(e, n);
      if (got < n) {
        e.idle = true;
        // Drops what the filter still holds, so the end of this run does not sound at the start of
        // the next.
        if (e.resampler) src_reset(e.resampler);
      }
    }
    const DWORD gain = g_masterGain.load();
    const float gl = float(LOWORD(gain)) / 65535.0f, gr = float(HIWORD(gain)) / 65535.0f;
    for (std::size_t i = 0; i < n; ++i) {
      const SHORT l = ToS16(m.left[i] * gl), r = ToS16(m.right[i] * gr);
      BYTE* p = out + i * kFrameBytes;
      p[0] = BYTE(l);
      p[1] = BYTE(WORD(l) >> 8);
      p[2] = BYTE(r);
      p[3] = BYTE(WORD(r) >> 8);
    }
    // Bytes past the last whole frame are silenced, so that the callback leaves none unwritten.
    if (n * kFrameBytes < std::size_t(bytes)) std::fill(out + n * kFrameBytes, out + bytes, BYTE(0));
    if (m.mixCapture.IsOpen())
      m.mixCapture.WriteAt(m.outputStartMs * kRate / 1000 + m.frames, {out, n * kFrameBytes});
    // Only after the capture, whose position, like the runs' starts, needs the count before this
    // Fill.
    m.frames += n;
    deferred.swap(m.deferred);
  }
  // The list was swapped out under the lock; work that defers more puts it in the next Fill's
  // list.
  for (auto& work : deferred) work();
}

DWORD MixingStage::GetMasterGain() { return g_masterGain.load(); }
void MixingStage::SetMasterGain(DWORD gain) { g_masterGain.store(gain); }

bool MixingStage::StartCapture(const std::string& prefix) {
  auto lock = Lock();
  // Closes the files in use first and forgets their prefix and wave-out format; the same thread
  // takes the lock a second time here.
  StopCapture();
  impl_->capturePrefix = prefix;
  if (prefix.empty()) return true;
  const bool mix = impl_->mixCapture.Open(prefix + "-mix.wav", PcmFormat(kChannels, kRate, 16));
  bool wave = true;
  if (impl_->waveFormatKnown) wave = impl_->waveCapture.Open(prefix + "-waveout.wav", impl_->waveFormat);
  return mix && wave;
}

void MixingStage::StopCapture() {
  auto lock = Lock();
  impl_->mixCapture.Finish();
  impl_->waveCapture.Finish();
  impl_->capturePrefix.clear();
  // Lets the next NoteWaveOutFormat count as the first again and open a file for a new capture.
  impl_->waveFormatKnown = false;
}

void MixingStage::NoteWaveOutFormat(const WAVEFORMATEX& format) {
  auto lock = Lock();
  // The first format noted holds until StopCapture; later ones are ignored.
  if (impl_->waveFormatKnown) return;
  impl_->waveFormatKnown = true;
  impl_->waveFormat = format;
  if (!impl_->capturePrefix.empty()) impl_->waveCapture.Open(impl_->capturePrefix + "-waveout.wav", format);
}

void MixingStage::Shutdown() {
  // Only the backend in force can still hold the output; one that went took it along. It is
  // closed without the lock, which its audio thread may be waiting for.
  Backend& backend = CurrentBackend();
  bool ours = false;
  {
    auto lock = Lock();
    ours = impl_->output == &backend && !impl_->outputGone;
  }
  if (ours) backend.GetAudio().CloseAudio();
  auto lock = Lock();
  // The next Add finds no output and opens one again.
  impl_->output = nullptr;
  impl_->frames = 0;
  StopCapture();
}

std::uint64_t MixingStage::FramesProduced() const {
  // Locked, because Fill advances the count on the backend's audio thread.
  auto lock = std::unique_lock(mutex_);
  return impl_->frames;
}

std::uint64_t MixingStage::OutputStartMs() const {
  auto lock = std::unique_lock(mutex_);
  return impl_->outputStartMs;
}

bool MixingStage::OutputOpen() const {
  auto lock = std::unique_lock(mutex_);
  return impl_->output != nullptr && !impl_->outputGone;
}

}  // namespace platform
