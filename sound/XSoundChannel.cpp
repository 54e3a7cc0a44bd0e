/*
 * Plays sounds by id and ties each sound's lifetime to its playback. Play takes a lock on the
 * shared sound and hands it on with the bytes; the device's done event later comes back to
 * OnDeviceEvent, which lets the lock go. Failures, thrown or returned, end as false.
 */
#include "sound/XSoundChannel.h"

#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Trace.h"
#include "sound/CSoundReader.h"
#include "sound/SoundSettings.h"
#include "sound/XSoundRef.h"

XSoundChannel::XSoundChannel() { sound::RegisterSoundCreators(); }

// Stopped here and not left to the base destructor: an event raised by Stop still reaches this
// class's OnDeviceEvent.
XSoundChannel::~XSoundChannel() { Stop(); }

bool XSoundChannel::Play(LONG soundId, BOOL loop) {
  MMRESULT result = MMSYSERR_ERROR;
  const char* device = GetCurrentSoundDevice() ? GetCurrentSoundDevice()->ClassName() : "none";
  try {
    std::unique_ptr<XSoundRefLock> lock = sound::MakeSoundLock(soundId);
    // The pointer is fetched before the lock is moved away in the call below.
    XSoundRef* ref = sound::LockedSoundRef(*lock);
    result = ref->PlayOn(*this, std::move(lock), true, loop != 0);
  } catch (const CException&) {
    result = MMSYSERR_ERROR;
  }
  if (platform::Trace::Enabled())
    platform::Trace::Line("sound", {{"id", std::to_string(soundId)},
                                    {"channel", std::to_string(GetIndex())},
                                    {"loop", loop ? "1" : "0"},
                                    {"device", device},
                                    {"result", std::to_string(result)},
                                    {"time", std::to_string(timeGetTime())}});
  return result == MMSYSERR_NOERROR;
}

void XSoundChannel::OnDeviceEvent(CSoundReader* reader, int event) {
  if (event != kSoundDataDone || !reader) return;
  // Only memory readers carry a use of a sound resource.
  if (auto* mem = dynamic_cast<CSoundMemReader*>(reader); mem && mem->GetLock()) mem->ReleaseLock();
}

MMRESULT XSoundChannel::SetVolume(LONG left, LONG right) {
  // With the switch on, left 100 and right 20 reach the base as 20 and 100.
  return sound::GetReverseStereo() ? CSoundChannel::SetVolume(right, left) : CSoundChannel::SetVolume(left, right);
}
