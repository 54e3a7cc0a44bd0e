/*
 * Plays each sound from its own DirectSound buffer, filled once and then left to run. PlayMemory
 * makes the buffer for a channel's first record and marks the record playing. Service polls the
 * buffers and marks ended records done, and DoService removes them so that the next record becomes
 * the head. The DirectSound object and its primary buffer are shared by all channels: Activate can
 * release them while the library stays loaded, and Service makes them again when they are missing.
 * Buffers go before the object that made them, and the object before the library.
 */
#include "sound/CDirectSound.h"

#include "platform/windows/Input.h"
#include "sound/CSoundChannel.h"
#include "sound/CSoundReader.h"
#include "sound/SoundDeviceChoice.h"
#include "sound/SoundFormat.h"
#include "sound/SoundSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The ends are cut off first because the logarithm of 0 has no finite value. In between, 50 %
// gives 2000 x -0.301, rounded to -602 (about 6 dB down), and 10 % gives -2000.
LONG DirectSoundVolume(LONG percent) {
  if (percent <= 0) return DSBVOLUME_MIN;
  if (percent >= 100) return DSBVOLUME_MAX;
  return std::max<LONG>(DSBVOLUME_MIN, LONG(std::lround(2000.0 * std::log10(double(percent) / 100.0))));
}

CDirectSound::CDirectSound() {
  primaryDescription_.dwSize = sizeof(DSBUFFERDESC);
  primaryDescription_.dwFlags = DSBCAPS_PRIMARYBUFFER;
}

// The queues go first, as their records hold buffers made by the DirectSound object that Close
// releases.
CDirectSound::~CDirectSound() {
  FreeChannels();
  Close();
}

MMRESULT CDirectSound::Open() {
  if (!library_) library_ = LoadLibraryA("DSound");
  if (!library_) return MMSYSERR_ERROR;
  const MMRESULT r = CreateObjects();
  // Close also frees the library, so a failed open leaves nothing loaded.
  if (r != MMSYSERR_NOERROR) Close();
  return r;
}

MMRESULT CDirectSound::Close() {
  if (library_) {
    // The objects' code lives in the library, so they must be released before it is freed.
    ReleaseObjects();
    FreeLibrary(library_);
    library_ = nullptr;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT CDirectSound::CreateObjects() {
  // Existing objects are kept, so Open, Activate and Service can all call this without making a
  // second set.
  if (object_) return MMSYSERR_NOERROR;
  if (!library_) return MMSYSERR_ERROR;
  auto create = reinterpret_cast<DirectSoundCreateProc>(GetProcAddress(library_, "DirectSoundCreate"));
  if (!create || create(nullptr, &object_, nullptr) != DS_OK || !object_) {
    object_ = nullptr;
    return MMSYSERR_ERROR;
  }
  // The primary buffer loops without pause to keep the mixer running between sounds. If any step
  // fails, both objects are released, so after this call they are either both present or both
  // null.
  if (object_->SetCooperativeLevel(platform::Input::MainWindow(), DSSCL_NORMAL) != DS_OK ||
      object_->CreateSoundBuffer(&primaryDescription_, &primary_, nullptr) != DS_OK || !primary_ ||
      primary_->Play(0, 0, DSBPLAY_LOOPING) != DS_OK) {
    ReleaseObjects();
    return MMSYSERR_ERROR;
  }
  return MMSYSERR_NOERROR;
}

void CDirectSound::ReleaseObjects() {
  if (primary_) {
    primary_->Stop();
    primary_->Release();
    primary_ = nullptr;
  }
  if (object_) {
    object_->Release();
    object_ = nullptr;
  }
}

MMRESULT CDirectSound::Activate(BOOL active) {
  if (active) {
    // A failure is not reported here; Service tries again while the primary buffer is missing.
    CreateObjects();
    return MMSYSERR_NOERROR;
  }
  // Stops the sounds while their buffers and the DirectSound object still exist.
  Stop(kAllChannels);
  if (library_) ReleaseObjects();
  return MMSYSERR_NOERROR;
}

IDirectSoundBuffer* CDirectSound::GetBuffer(int channel) {
  CQueuedSound* record = FirstRecord(channel);
  // The downcast holds because PlayMemory stores nothing but sound buffers in the record. The
  // result is null for a record that has not started.
  return record ? static_cast<IDirectSoundBuffer*>(record->object.get()) : nullptr;
}

MMRESULT CDirectSound::Service() {
  if (!GetSoundActive()) return MMSYSERR_NOERROR;
  if (!primary_) CreateObjects();
  for (int i = 0; i < QueueCount(); ++i) {
    CQueuedSound* record = FirstRecord(i);
    if (!record || record->state != CQueuedSound::kPlaying) continue;
    DWORD status = 0;
    IDirectSoundBuffer* buffer = GetBuffer(i);
    // A missing buffer or a failed status query counts as the end too, so such a record cannot
    // block its channel. A looping buffer keeps its playing status until it is stopped.
    if (buffer && buffer->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING)) continue;
    Notify(record->reader.get(), i, kSoundEnded);
    record->state = CQueuedSound::kDone;
  }
  return CChanneledSoundDevice::Service();
}

MMRESULT CDirectSound::DoService() {
  // The result is a count carried in an MMRESULT: 2 means two records removed, not error 2.
  MMRESULT removed = 0;
  for (int i = 0; i < QueueCount(); ++i) {
    while (CQueuedSound* record = FirstRecord(i)) {
      // Removal stops at the first record that is not done, which keeps the play order.
      if (record->state != CQueuedSound::kDone) break;
      RemoveHead(i);  // its buffer is released with it
      ++removed;
    }
  }
  return removed;
}

MMRESULT CDirectSound::Stop(int channel) {
  if (!CheckStopChannel(channel)) return MMSYSERR_INVALPARAM;
  int first = 0, last = 0;
  ChannelRange(channel, first, last);
  for (int i = first; i < last; ++i) {
    CQueuedSound* record = FirstRecord(i);
    if (!record || record->state != CQueuedSound::kPlaying) continue;
    if (IDirectSoundBuffer* buffer = GetBuffer(i)) buffer->Stop();
    Notify(record->reader.get(), i, kSoundEnded);
    // Marked done, the record is removed by the channeled Stop without a second notice, as that
    // one tells waiting records only.
    record->state = CQueuedSound::kDone;
  }
  return CChanneledSoundDevice::Stop(channel);
}

MMRESULT CDirectSound::SetChannelVolume(int channel, LONG percent) {
  CQueuedSound* record = FirstRecord(channel);
  IDirectSoundBuffer* buffer = GetBuffer(channel);
  if (!record || record->state != CQueuedSound::kPlaying || !buffer) return MMSYSERR_ERROR;
  return buffer->SetVolume(DirectSoundVolume(percent)) == DS_OK ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT CDirectSound::SetChannelPan(int channel, LONG pan) {
  CQueuedSound* record = FirstRecord(channel);
  IDirectSoundBuffer* buffer = GetBuffer(channel);
  if (!record || record->state != CQueuedSound::kPlaying || !buffer) return MMSYSERR_ERROR;
  return buffer->SetPan(std::clamp(pan, DSBPAN_LEFT, DSBPAN_RIGHT)) == DS_OK ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

// The reader is passed by reference because its ownership moves to the record only on success. On
// failure it stays with the caller, which still has to tell and delete it. Each way out lowers the
// use count raised at the start.
MMRESULT CDirectSound::PlayMemory(SoundReaderPtr& reader, int channel, DWORD flags) {
  reader->RaiseUseCount();
  CQueuedSound* record = FirstRecord(channel);
  auto fail = [&](MMRESULT result) {
    // The base Play tells the reader and deletes it.
    if (record) record->state = CQueuedSound::kDone;
    reader->LowerUseCount();
    return result;
  };
  if (!record) return fail(MMSYSERR_INVALPARAM);
  // The objects are missing after a deactivation or when making them failed.
  if (!primary_ || !object_) return fail(MMSYSERR_INVALHANDLE);

  // Without a logical channel the sound plays at full volume in the centre.
  LONG left = 100, right = 100;
  if (CSoundChannel* logical = GetSoundChannelAt(channel)) {
    left = logical->GetLeftVolume();
    right = logical->GetRightVolume();
  }
  // The louder side sets the volume and the difference sets the pan. Left 100 and right 50 give
  // volume 0 (no attenuation) and pan -5000, which lowers the right side by 50 dB.
  const LONG volume = DirectSoundVolume(std::max(left, right));
  const LONG pan = std::clamp<LONG>((right - left) * 100, DSBPAN_LEFT, DSBPAN_RIGHT);

  WAVEFORMATEX format;
  GetWaveFormat(this, format);
  // Half the rate over the same bytes doubles the playing time: 22050 samples a second become
  // 11025.
  if ((flags & kPlayLooped) && sound::GetHalfSpeedLoops()) format = platform::PcmFormat(format.nChannels, format.nSamplesPerSec >> 1, format.wBitsPerSample);

  // A reader of another type yields no bytes, and DirectSound makes no secondary buffer of size
  // zero, so such a sound ends in the failure below.
  auto* memory = dynamic_cast<CSoundMemReader*>(reader.get());
  const std::span<const BYTE> bytes = memory ? memory->PlayableBytes() : std::span<const BYTE>();
  DSBUFFERDESC description;
  description.dwSize = sizeof(DSBUFFERDESC);
  // SetVolume and SetPan work only on a buffer made with the matching control flags.
  description.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
  description.dwBufferBytes = DWORD(bytes.size());
  description.lpwfxFormat = &format;
  IDirectSoundBuffer* made = nullptr;
  if (object_->CreateSoundBuffer(&description, &made, nullptr) != DS_OK || !made) return fail(MMSYSERR_ERROR);
  // The record owns the buffer from here on, so a later failure only has to reset it.
  record->object.reset(made);
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  // Volume and pan are set before playing, so the first samples are already heard correctly.
  bool ok = made->SetVolume(volume) == DS_OK && made->SetPan(pan) == DS_OK &&
            made->Lock(0, DWORD(bytes.size()), &part1, &bytes1, &part2, &bytes2, 0) == DS_OK;
  if (ok) {
    // The lock covers the whole buffer from offset 0, so it does not wrap and the first part takes
    // all the bytes.
    std::memcpy(part1, bytes.data(), std::min<std::size_t>(bytes1, bytes.size()));
    ok = made->Unlock(part1, bytes1, part2, bytes2) == DS_OK &&
         made->Play(0, 0, (flags & kPlayLooped) ? DSBPLAY_LOOPING : 0) == DS_OK;
  }
  if (!ok) {
    record->object.reset();
    return fail(MMSYSERR_ERROR);
  }
  record->state = CQueuedSound::kPlaying;
  reader->SetDevice(this);
  Notify(reader.get(), channel, kSoundStarted);
  // The buffer holds its own copy: the sound's memory is free at once.
  Notify(reader.get(), channel, kSoundDataDone);
  // Must come before the move, which leaves this pointer null.
  reader->LowerUseCount();
  record->reader = std::move(reader);
  return MMSYSERR_NOERROR;
}
