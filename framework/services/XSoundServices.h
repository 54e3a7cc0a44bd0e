// What the framework and the widgets need of the sound subsystem, which sits above them and
// installs its implementation with SetSoundServices when the program chooses its sound
// device. Without one installed the program has no sound: nothing plays, nothing is cached,
// no resource type is a sound type, and a sound reference cannot be had (CResourceException).
#pragma once
#include "platform/base/WinTypes.h"

#include <memory>

class XPooledChannel;

// One use of a cached sound reference, held by XSoundRefLock.
class XSoundRefUse {
 public:
  virtual ~XSoundRefUse() = default;  // drops the use
  virtual void Lock() = 0;            // the first lock loads the data
  virtual void Unlock() = 0;
  // The reference's purgeable use count: lower it to keep the sound cached, raise it to let
  // it go again.
  virtual void LowerUseCount() = 0;
  virtual void RaiseUseCount() = 0;
};

class XSoundServices {
 public:
  virtual ~XSoundServices() = default;
  virtual void SetSoundChannelCount(int n) = 0;
  // Answers the new pool size.
  virtual int SetSoundPoolSize(int n) = 0;
  virtual void FreeSoundPool() = 0;
  virtual void FreeUnusedSoundRefs() = 0;
  virtual bool GetHalfSpeedLoops() = 0;
  virtual void SetHalfSpeedLoops(bool on) = 0;
  virtual bool HasSoundRef(LONG soundId) = 0;
  virtual bool IsSoundResourceType(DWORD type) = 0;
  virtual void PlayPooledSound(LONG soundId) = 0;
  virtual void PreloadSound(LONG soundId) = 0;
  // The pool behind XPooledChannel handles.
  virtual int PlayPooled(XPooledChannel& handle, LONG soundId, int loop) = 0;
  virtual void StopPooled(XPooledChannel& handle) = 0;
  virtual bool IsPooledPlaying(XPooledChannel& handle) = 0;
  // The handle's volumes changed: applies them to its slot's channel when it owns one.
  virtual void SetPooledVolume(XPooledChannel& handle) = 0;
  // Finds or creates the reference of the id and adds a use; throws CResourceException when
  // no fetcher has the id under a sound type.
  virtual std::unique_ptr<XSoundRefUse> UseSoundRef(LONG soundId) = 0;
};

XSoundServices* GetSoundServices();
void SetSoundServices(XSoundServices* sound);  // the sound subsystem keeps ownership

void SetSoundChannelCount(int n);
int SetSoundPoolSize(int n);
void FreeSoundPool();
void FreeUnusedSoundRefs();
bool GetHalfSpeedLoops();
void SetHalfSpeedLoops(bool on);
bool HasSoundRef(LONG soundId);
bool IsSoundResourceType(DWORD type);
void PlayPooledSound(LONG soundId);
void PreloadSound(LONG soundId);

// A handle onto the shared pool of sound channels, made inline by its owner. It owns a pool
// slot while that slot carries its serial number.
class XPooledChannel {
 public:
  XPooledChannel() : serial_(NextSerial()) {}
  XPooledChannel(const XPooledChannel&) = delete;
  XPooledChannel& operator=(const XPooledChannel&) = delete;

  // Takes a slot and plays the sound; 0 when no channel could be had.
  int Play(LONG soundId, int loop);
  void Stop();
  bool IsPlaying();

  LONG GetSerial() const { return serial_; }
  BYTE GetLeftVolume() const { return left_; }
  BYTE GetRightVolume() const { return right_; }
  // Stores both; when the handle owns a slot, its channel takes them too.
  void SetVolume(BYTE left, BYTE right);
  // The process-wide serial counter: every new handle and every detached slot takes the next.
  static LONG NextSerial();

 private:
  friend struct XPooledChannelAccess;  // the pool gives a handle the serial of its new slot
  LONG serial_;
  BYTE left_ = 100;
  BYTE right_ = 100;
};

// Scoped use of the sound reference of an id (see XSoundRefUse).
class XSoundRefLock {
 public:
  explicit XSoundRefLock(LONG soundId);
  // The sound subsystem makes its own locks from the uses it hands out.
  explicit XSoundRefLock(std::unique_ptr<XSoundRefUse> use);
  void Lock() { use_->Lock(); }
  void Unlock() { use_->Unlock(); }
  // Locks and unlocks once so that the data are loaded now; class-library errors are
  // swallowed.
  void Touch();
  XSoundRefUse& GetUse() { return *use_; }

 private:
  std::unique_ptr<XSoundRefUse> use_;
};
