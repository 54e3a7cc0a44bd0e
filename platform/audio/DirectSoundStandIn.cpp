// The stand-in of the library "DSound": DirectSoundCreate, the DirectSound object and its
// buffers. Secondary buffers play through the mixing stage; their state is guarded by the
// stage's lock, which the stage holds when it takes their frames.
#include "platform/audio/DirectSound.h"

#include "platform/audio/MixingStage.h"
#include "platform/audio/WaveOut.h"
#include "platform/windows/Libraries.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {
namespace {

std::atomic<int> g_live{0};

// Hundredths of a decibel of attenuation as a gain; the minimum is silence.
float GainOf(LONG hundredths) {
  // Needed because the formula below would still give 0.00001 at -10000. It yields 0.1 at -2000
  // and about 0.5 at -600.
  if (hundredths <= DSBVOLUME_MIN) return 0.0f;
  return float(std::pow(10.0, double(hundredths) / 2000.0));
}

// Block align has to agree with channels and bits (2 channels of 16 bits give 4), which also makes
// it nonzero: the buffer divides by it.
bool PcmFormatValid(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         f.nSamplesPerSec <= DSBFREQUENCY_MAX && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

// The count of references an object starts with (one) and the count of live objects.
class RefCounted {
 protected:
  RefCounted() { ++g_live; }
  ~RefCounted() { --g_live; }
  ULONG Add() { return ++refs_; }
  // The references left; the caller deletes the object at 0.
  ULONG Drop() { return --refs_; }

 private:
  std::atomic<ULONG> refs_{1};
};

// Seen by its user as a DirectSound buffer and by the mixing stage as a source to pull frames
// from. Callers change the playing state under the stage's lock; Fill holds the same lock while it
// uses PeekFrames and TakeFrames, so those take none themselves.
class SoundBuffer final : public IDirectSoundBuffer, public AudioSource, private RefCounted {
 public:
  SoundBuffer(const DSBUFFERDESC& d) : flags_(d.dwFlags), primary_((d.dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
    // A primary buffer has no bytes and never joins the stage; its format is there for GetFormat
    // to answer.
    if (primary_) {
      format_ = PcmFormat(2, 22050, 16);
      return;
    }
    format_ = *d.lpwfxFormat;
    // PcmFormatValid does not check the extra size or the average rate, so both are set here
    // rather than kept from the caller.
    format_.cbSize = 0;
    format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
    frequency_ = format_.nSamplesPerSec;
    // Silence: 8-bit samples are unsigned with their middle at 0x80, 16-bit ones are signed around
    // 0.
    data_.assign(d.dwBufferBytes, format_.wBitsPerSample == 8 ? BYTE(0x80) : BYTE(0));
    sourceFormat_ = format_;
    // Last, because the stage may ask for the format and frames as soon as the source is in its
    // list.
    MixingStage::Get().Add(this);
  }

  ULONG AddRef() override { return Add(); }
  ULONG Release() override {
    ULONG left = 0;
    {
      // Out of the stage before it goes: no later fill reaches it.
      auto lock = MixingStage::Get().Lock();
      // The count drops under the same lock as the removal. Remove takes that lock again, so it
      // has to admit its holder twice.
      left = Drop();
      if (left == 0 && !primary_) MixingStage::Get().Remove(this);
    }
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    // Looping is told only while playing: a stopped buffer answers 0 although looping_ keeps its
    // last value.
    auto lock = MixingStage::Get().Lock();
    *status = (playing_ ? DSBSTATUS_PLAYING : 0) | (playing_ && looping_ ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
  }
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
    auto lock = MixingStage::Get().Lock();
    if (play) *play = position_;
    if (write) *write = position_;
    return DS_OK;
  }
  HRESULT SetCurrentPosition(DWORD position) override {
    auto lock = MixingStage::Get().Lock();
    if (primary_) return DSERR_INVALIDCALL;
    if (position >= data_.size()) return DSERR_INVALIDPARAM;
    // Rounded down to a whole frame: with frames of 4 bytes, 10 becomes 8. PeekFrames relies on
    // this.
    position_ = position - position % format_.nBlockAlign;
    return DS_OK;
  }
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
    if (!format && !written) return DSERR_INVALIDPARAM;
    if (written) *written = sizeof(WAVEFORMATEX);
    if (format) {
      if (size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
      *format = format_;
    }
    return DS_OK;
  }
  HRESULT GetVolume(LONG* volume) override {
    if (!volume) return DSERR_INVALIDPARAM;
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    auto lock = MixingStage::Get().Lock();
    *volume = volume_;
    return DS_OK;
  }
  HRESULT GetPan(LONG* pan) override {
    if (!pan) return DSERR_INVALIDPARAM;
    if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    auto lock = MixingStage::Get().Lock();
    *pan = pan_;
    return DS_OK;
  }
  HRESULT GetFrequency(DWORD* frequency) override {
    if (!frequency) return DSERR_INVALIDPARAM;
    if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    auto lock = MixingStage::Get().Lock();
    *frequency = frequency_;
    return DS_OK;
  }

  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
               DWORD flags) override {
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    auto lock = MixingStage::Get().Lock();
    if (primary_) return DSERR_PRIOLEVELNEEDED;
    if (locked_) return DSERR_INVALIDCALL;
    const DWORD size = DWORD(data_.size());
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = position_;
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // A span past the end wraps: in 100 bytes, 50 from offset 80 are 20 at the end and 30 from the
    // start.
    const DWORD first = std::min(bytes, size - offset);
    const DWORD second = bytes - first;
    if (second && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
    // The caller writes into a copy, so that a playing buffer is never read while it changes.
    staging_.assign(data_.begin() + offset, data_.begin() + offset + first);
    // The wrapped part follows the first directly, so Unlock can copy both as one run.
    staging_.insert(staging_.end(), data_.begin(), data_.begin() + second);
    lockOffset_ = offset;
    locked_ = true;
    *part1 = staging_.data();
    *bytes1 = first;
    if (part2) *part2 = second ? staging_.data() + first : nullptr;
    if (bytes2) *bytes2 = second;
    return DS_OK;
  }
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override {
    auto lock = MixingStage::Get().Lock();
    // The first pointer must be the one handed out. Fewer bytes may be given back, and only those
    // are copied; a second part has to begin right after bytes1, so a shortened first part can
    // only go with an empty second.
    if (!locked_ || part1 != staging_.data() || std::size_t(bytes1) + bytes2 > staging_.size() ||
        (bytes2 && part2 != staging_.data() + bytes1))
      return DSERR_INVALIDPARAM;
    const DWORD size = DWORD(data_.size());
    for (DWORD i = 0; i < bytes1 + bytes2; ++i) data_[(lockOffset_ + i) % size] = staging_[i];
    staging_.clear();
    locked_ = false;
    return DS_OK;
  }

  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    auto lock = MixingStage::Get().Lock();
    if (primary_ && !(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
    // The position is left alone, so playing goes on from where Stop or SetCurrentPosition left
    // it.
    playing_ = true;
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
  }
  HRESULT Stop() override {
    auto lock = MixingStage::Get().Lock();
    playing_ = false;
    return DS_OK;
  }
  HRESULT SetVolume(LONG volume) override {
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    auto lock = MixingStage::Get().Lock();
    volume_ = volume;
    UpdateGains();
    return DS_OK;
  }
  HRESULT SetPan(LONG pan) override {
    if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    auto lock = MixingStage::Get().Lock();
    pan_ = pan;
    UpdateGains();
    return DS_OK;
  }
  HRESULT SetFrequency(DWORD frequency) override {
    if (!(flags_ & DSBCAPS_CTRLFREQUENCY) || primary_) return DSERR_CONTROLUNAVAIL;
    if (frequency == DSBFREQUENCY_ORIGINAL) frequency = format_.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    auto lock = MixingStage::Get().Lock();
    frequency_ = frequency;
    // Only the format shown to the stage changes; format_ keeps the original rate for
    // DSBFREQUENCY_ORIGINAL. A buffer of 22050 Hz set to 11025 takes twice as long to play.
    sourceFormat_.nSamplesPerSec = frequency;
    sourceFormat_.nAvgBytesPerSec = frequency * format_.nBlockAlign;
    return DS_OK;
  }

  // The stage's side, with its lock held.
  const WAVEFORMATEX& SourceFormat() const override { return sourceFormat_; }
  // Copies frames without moving the position, as the resampler may use fewer than it was offered.
  // A looping buffer of 8 frames at frame 6, asked for 5, gives frames 6 and 7 and then 0 to 2.
  std::size_t PeekFrames(BYTE* out, std::size_t maxFrames) override {
    if (!playing_ || data_.empty()) return 0;
    const std::size_t align = format_.nBlockAlign;
    std::size_t frames = 0;
    std::size_t at = position_;
    while (frames < maxFrames) {
      if (at >= data_.size()) {
        if (!looping_) break;
        at = 0;
      }
      const std::size_t n = std::min(maxFrames - frames, (data_.size() - at) / align);
      if (n == 0) break;
      std::memcpy(out + frames * align, data_.data() + at, n * align);
      frames += n;
      at += n * align;
    }
    return frames;
  }
  void TakeFrames(std::size_t frames) override {
    // Moves on by what the stage used: in that same case 6 + 5 wraps to frame 3. A buffer that
    // does not loop stops once less than one frame is left.
    std::size_t at = position_ + frames * format_.nBlockAlign;
    if (looping_) {
      at %= data_.size();
    } else if (at + format_.nBlockAlign > data_.size()) {
      // Played to its end: it stops, and would play from the start again.
      playing_ = false;
      at = 0;
    }
    position_ = DWORD(at);
  }

 private:
  // Call with the stage's lock held, since mixing reads both gains. Pan weakens the opposite side
  // only: 2000 multiplies the left by 0.1 and leaves the right as it is.
  void UpdateGains() {
    const float g = GainOf(volume_);
    gainLeft = g * (pan_ > 0 ? GainOf(-pan_) : 1.0f);
    gainRight = g * (pan_ < 0 ? GainOf(pan_) : 1.0f);
  }

  const DWORD flags_;
  const bool primary_;
  WAVEFORMATEX format_{};
  WAVEFORMATEX sourceFormat_{};
  std::vector<BYTE> data_;
  std::vector<BYTE> staging_;
  DWORD lockOffset_ = 0;
  bool locked_ = false;
  bool playing_ = false;
  bool looping_ = false;
  // In bytes; for a secondary buffer on a frame boundary and below the size of data_.
  DWORD position_ = 0;
  LONG volume_ = 0;
  LONG pan_ = 0;
  DWORD frequency_ = 0;
};

// Keeps nothing but its level and count: buffers hold no link to it and may outlive it.
class DirectSoundObject final : public IDirectSound, private RefCounted {
 public:
  ULONG AddRef() override { return Add(); }
  ULONG Release() override {
    const ULONG left = Drop();
    if (left == 0) delete this;
    return left;
  }

  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    level_.store(level);
    return DS_OK;
  }
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* d, IDirectSoundBuffer** buffer, void* outer) override {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (!d || d->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    // 0 stands for no level set yet; SetCooperativeLevel accepts 1 to 4 only.
    if (level_.load() == 0) return DSERR_PRIOLEVELNEEDED;
    if (d->dwFlags & DSBCAPS_PRIMARYBUFFER) {
      if (d->dwBufferBytes != 0 || d->lpwfxFormat) return DSERR_INVALIDPARAM;
    } else {
      if (!d->lpwfxFormat) return DSERR_INVALIDPARAM;
      if (!PcmFormatValid(*d->lpwfxFormat)) return DSERR_BADFORMAT;
      // Whole frames only, so that playing reaches the end exactly and a loop joins without a
      // split frame.
      if (d->dwBufferBytes < DSBSIZE_MIN || d->dwBufferBytes > DSBSIZE_MAX ||
          d->dwBufferBytes % d->lpwfxFormat->nBlockAlign != 0)
        return DSERR_INVALIDPARAM;
    }
    // The sample bytes can number up to DSBSIZE_MAX. When their allocation throws, the RefCounted
    // base is unwound and the live count is right again.
    try {
      *buffer = new SoundBuffer(*d);  // its own reference count; the last Release deletes it
    } catch (const std::bad_alloc&) {
      return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
  }

 private:
  std::atomic<DWORD> level_{0};
};

HRESULT DirectSoundCreate(GUID* device, IDirectSound** object, void* outer) {
  if (!object) return DSERR_INVALIDPARAM;
  *object = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  // Only the default device, asked for by a null GUID, can be opened.
  if (device || waveOutGetNumDevs() == 0) return DSERR_NODRIVER;
  *object = new DirectSoundObject;
  return DS_OK;
}

FARPROC DirectSoundEntry(const char* name) {
  if (std::strcmp(name, "DirectSoundCreate") == 0) return reinterpret_cast<FARPROC>(&DirectSoundCreate);
  return nullptr;
}

}  // namespace

void InstallDirectSoundLibrary() { InstallLibrary({{"DSound"}, &DirectSoundEntry}); }

int LiveDirectSoundObjects() { return g_live.load(); }

}  // namespace platform
