// The pool of shared channels: activities that need a sound now and then take a slot through
// an XPooledChannel handle (framework/services/XSoundServices.h), which owns the slot while the
// slot carries its serial. A handle without a slot takes the idle slot used longest ago, else
// the slot used longest ago, which is stopped.
#pragma once
#include "framework/services/XSoundServices.h"
#include "platform/base/WinTypes.h"

class XSoundChannel;

// In a namespace of their own: the framework's functions of the same names reach these through
// the sound services (CSoundServices.h).
namespace sound {

int GetSoundPoolSize();
// Shrinks from the last slot, or grows (a slot whose channel cannot be made ends the growth);
// answers the size.
int SetSoundPoolSize(int n);
void FreeSoundPool();
// A fresh handle at full volume plays the id once.
void PlayPooledSound(LONG soundId);
void StopAllPooledSounds();

// The handle's operations.
bool PooledPlay(XPooledChannel& handle, LONG soundId, BOOL loop);
bool PooledIsPlaying(XPooledChannel& handle);
void PooledStop(XPooledChannel& handle);
void PooledSetVolume(XPooledChannel& handle);

// The channel of the slot the handle owns (null when none), for tests.
XSoundChannel* PooledChannelOf(const XPooledChannel& handle);

}  // namespace sound
