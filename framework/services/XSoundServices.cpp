/*
 * Forwards the free sound functions and the work of XPooledChannel and XSoundRefLock to the one
 * installed XSoundServices object. With none installed the calls do nothing or answer 0 or false,
 * but building an XSoundRefLock throws. Handles still get serials and keep their volumes without a
 * sound subsystem.
 */
#include "framework/services/XSoundServices.h"

#include "platform/base/Exceptions.h"

#include <string>

namespace {
XSoundServices* g_sound = nullptr;
LONG g_serial = 0;
}  // namespace

XSoundServices* GetSoundServices() { return g_sound; }
void SetSoundServices(XSoundServices* sound) { g_sound = sound; }

void SetSoundChannelCount(int n) {
  if (g_sound) g_sound->SetSoundChannelCount(n);
}
int SetSoundPoolSize(int n) { return g_sound ? g_sound->SetSoundPoolSize(n) : 0; }
void FreeSoundPool() {
  if (g_sound) g_sound->FreeSoundPool();
}
void FreeUnusedSoundRefs() {
  if (g_sound) g_sound->FreeUnusedSoundRefs();
}
bool GetHalfSpeedLoops() { return g_sound ? g_sound->GetHalfSpeedLoops() : false; }
void SetHalfSpeedLoops(bool on) {
  if (g_sound) g_sound->SetHalfSpeedLoops(on);
}
bool HasSoundRef(LONG soundId) { return g_sound ? g_sound->HasSoundRef(soundId) : false; }
bool IsSoundResourceType(DWORD type) { return g_sound ? g_sound->IsSoundResourceType(type) : false; }
void PlayPooledSound(LONG soundId) {
  if (g_sound) g_sound->PlayPooledSound(soundId);
}
void PreloadSound(LONG soundId) {
  if (g_sound) g_sound->PreloadSound(soundId);
}

// Counts up before answering, so the first handle gets 1, and 0 comes up only once the counter has
// wrapped.
LONG XPooledChannel::NextSerial() {
  // Wraps like the 32-bit counter it is, without signed overflow.
  g_serial = static_cast<LONG>(static_cast<DWORD>(g_serial) + 1u);
  return g_serial;
}

int XPooledChannel::Play(LONG soundId, int loop) {
  return g_sound ? g_sound->PlayPooled(*this, soundId, loop) : 0;
}

void XPooledChannel::Stop() {
  if (g_sound) g_sound->StopPooled(*this);
}

bool XPooledChannel::IsPlaying() { return g_sound ? g_sound->IsPooledPlaying(*this) : false; }

// The fields are set before the call because SetPooledVolume is given only the handle and can
// learn the new volumes from nowhere else.
void XPooledChannel::SetVolume(BYTE left, BYTE right) {
  left_ = left;
  right_ = right;
  if (g_sound) g_sound->SetPooledVolume(*this);
}

XSoundRefLock::XSoundRefLock(LONG soundId) {
  if (g_sound) use_ = g_sound->UseSoundRef(soundId);
  // Covers both a missing sound subsystem and a null answer, so Lock, Unlock and GetUse can
  // dereference use_ without a check.
  if (!use_) throw CResourceException("No sound resource " + std::to_string(soundId));
}

XSoundRefLock::XSoundRefLock(std::unique_ptr<XSoundRefUse> use) : use_(std::move(use)) {
  if (!use_) throw CResourceException("No sound resource");
}

// When Lock throws a CException, Unlock is skipped; exceptions of other types pass on to the
// caller.
void XSoundRefLock::Touch() {
  try {
    use_->Lock();
    use_->Unlock();
  } catch (const CException&) {
  }
}
