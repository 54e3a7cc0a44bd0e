/*
 * Runs each accepted play as a record that the mixing engine holds in a slot while it reads the
 * sound's bytes. The engine calls back through OnMixerEvent and OnMixerSoundHeard, which queue
 * what they learn in a locked list; DeliverPending empties that list and does the notifying,
 * tracing and deleting. Close, Activate, Service, Stop and PlayMemory drain it after working the
 * engine. Ownership of the reader passes from PlayMemory to the record, then to the list, and ends
 * in DeliverPending.
 */
#include "sound/COrvnSound.h"

#include "platform/base/Trace.h"
#include "sound/CSoundReader.h"
#include "sound/SoundFormat.h"
#include "sound/SoundSettings.h"

namespace {

// A template because Pending is private to the class and cannot be named out here; the member
// functions supply it as P.
template <class P>
P Note(CSoundReader* reader, int channel, int event) {
  P p;
  p.reader = reader;
  p.channel = channel;
  p.event = event;
  return p;
}

}  // namespace

COrvnSound::COrvnSound() {
  // The engine's routine adds to the list inside the tick: room made once, kept across runs.
  pending_.reserve(kPendingRoom);
  spare_.reserve(kPendingRoom);
}

COrvnSound::~COrvnSound() {
  if (engine_) Close();
}

MMRESULT COrvnSound::GetMaxChannels(LONG& count) {
  count = CSoundMixer::kChannels;
  return MMSYSERR_NOERROR;
}

MMRESULT COrvnSound::Open() {
  engine_ = std::make_unique<CSoundMixer>();
  // The shell puts the wave volume back itself at its end.
  engine_->SetRestoreVolume(false);
  WAVEFORMATEX format;
  GetWaveFormat(this, format);
  const MMRESULT r = engine_->Open(format.nChannels, format.nSamplesPerSec, format.wBitsPerSample, this);
  if (r != MMSYSERR_NOERROR) Close();
  return r;
}

// Delivers twice: once for what the shutdown reported, and again for anything raised while the
// engine is destroyed.
MMRESULT COrvnSound::Close() {
  if (engine_) engine_->Shutdown();
  DeliverPending();
  engine_.reset();
  DeliverPending();
  return MMSYSERR_NOERROR;
}

MMRESULT COrvnSound::Activate(BOOL active) {
  if (!active) Stop(kAllChannels);
  if (engine_) engine_->Activate(active != 0);
  DeliverPending();
  return MMSYSERR_NOERROR;
}

MMRESULT COrvnSound::Service() {
  const MMRESULT r = CSoundDevice::Service();
  if (engine_) engine_->Tick();
  DeliverPending();
  return r;
}

MMRESULT COrvnSound::Stop(int channel) {
  if (!CheckStopChannel(channel)) return MMSYSERR_INVALPARAM;
  if (engine_) {
    if (channel == kAllChannels) {
      engine_->StopAll();
    } else {
      engine_->StopChannel(channel);
    }
  }
  const MMRESULT r = CSoundDevice::Stop(channel);
  DeliverPending();
  return r;
}

bool COrvnSound::IsPlaying(int channel) {
  if (channel < 0 || channel >= GetChannelCount() || !engine_) return false;
  return !engine_->IsIdle(channel);
}

MMRESULT COrvnSound::PlayMemory(SoundReaderPtr& reader, int channel, DWORD flags) {
  // For an accepted play this count stays raised until DeliverPending lowers it, just before
  // deleting the reader.
  reader->RaiseUseCount();
  if (!engine_) {
    reader->LowerUseCount();
    return MMSYSERR_INVALHANDLE;
  }
  auto* memory = dynamic_cast<CSoundMemReader*>(reader.get());
  // A reader of another class yields an empty span, so the engine is offered a null pointer and
  // length 0.
  const std::span<const BYTE> bytes = memory ? memory->PlayableBytes() : std::span<const BYTE>();
  reader->SetDevice(this);
  auto record = std::make_unique<PlayRecord>();
  record->data = bytes.data();
  record->length = DWORD(bytes.size());
  record->channel = channel;
  record->flags = flags;
  record->reader = std::move(reader);
  const bool loop = (flags & kPlayLooped) != 0;
  const bool half = loop && sound::GetHalfSpeedLoops();
  MixerSlotPtr slot = std::move(record);
  const int played =
      engine_->Play(channel, bytes.data(), DWORD(bytes.size()), (flags & kPlayQueued) != 0, slot, half, loop);
  if (played < 0) {
    // Refused: the reader goes back to the base Play, which tells the channel and deletes it.
    reader = std::move(static_cast<PlayRecord&>(*slot).reader);
    reader->LowerUseCount();
    DeliverPending();
    return MMSYSERR_ERROR;
  }
  DeliverPending();
  return MMSYSERR_NOERROR;
}

// Emptying the slot makes a play end once: a later report for it finds no record and returns.
// inRoutine_ drops a report about the same reader that arrives while one is being handled.
void COrvnSound::OnMixerEvent(int kind, int channel, const BYTE*, DWORD, MixerSlotPtr& slot) {
  auto* record = static_cast<PlayRecord*>(slot.get());
  if (!record || !record->reader) return;
  if (inRoutine_ == record->reader.get()) return;
  inRoutine_ = record->reader.get();
  if (kind == kMixerStarted) {
    std::lock_guard lock(pendingMutex_);
    pending_.push_back(Note<Pending>(record->reader.get(), channel, kSoundStarted));
  } else if (kind == kMixerConsumed || kind == kMixerChannelDone) {
    EndPlay(*record);
    slot.reset();
  }
  inRoutine_ = nullptr;
}

// The two notes carry a bare pointer, so the entry that owns the reader must come after them in
// the list.
void COrvnSound::EndPlay(PlayRecord& record) {
  std::lock_guard lock(pendingMutex_);
  CSoundReader* reader = record.reader.get();
  pending_.push_back(Note<Pending>(reader, record.channel, kSoundDataDone));
  pending_.push_back(Note<Pending>(reader, record.channel, kSoundEnded));
  Pending dispose = Note<Pending>(nullptr, record.channel, -1);
  dispose.dispose = std::move(record.reader);
  pending_.push_back(std::move(dispose));
}

void COrvnSound::OnMixerSoundHeard(int channel, DWORD runStartMs, DWORD frame) {
  if (!platform::Trace::Enabled()) return;
  std::lock_guard lock(pendingMutex_);
  Pending heard = Note<Pending>(nullptr, channel, -1);
  heard.heard = true;
  heard.runStartMs = runStartMs;
  heard.frame = frame;
  pending_.push_back(std::move(heard));
}

// Handlers may play or stop sounds, which adds entries and calls this again. The inner call
// returns at once, and the outer loop picks the new entries up on its next pass.
void COrvnSound::DeliverPending() {
  if (delivering_) return;
  delivering_ = true;
  for (;;) {
    std::vector<Pending> work;
    {
      std::lock_guard lock(pendingMutex_);
      if (pending_.empty()) break;
      // Two buffers take turns: work takes the filled one, pending_ gets the spare, and spare_ is
      // left without storage until work's buffer is handed back below. With room for 64 in each,
      // the engine's callbacks need no allocation until a batch grows beyond that.
      work.swap(pending_);
      pending_.swap(spare_);
    }
    for (Pending& p : work) {
      if (p.event >= 0 && p.reader) Notify(p.reader, p.channel, p.event);
      if (p.heard)
        platform::Trace::Line("mixer", {{"event", "start"},
                                        {"channel", std::to_string(p.channel)},
                                        {"run", std::to_string(p.runStartMs)},
                                        {"frame", std::to_string(p.frame)}});
      if (p.dispose) {
        p.dispose->LowerUseCount();
        p.dispose.reset();
      }
    }
    work.clear();
    std::lock_guard lock(pendingMutex_);
    if (spare_.capacity() < work.capacity()) spare_.swap(work);
  }
  delivering_ = false;
}
