#include "sound/XSoundPool.h"

#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "sound/XSoundChannel.h"

#include <memory>
#include <new>
#include <vector>

namespace {

struct Slot {
  LONG serial = 0;
  DWORD lastUse = 0;
  std::unique_ptr<XSoundChannel> channel;
};

std::vector<Slot>& Pool() {
  static std::vector<Slot> pool;
  return pool;
}

Slot* OwnedSlot(const XPooledChannel& handle) {
  for (Slot& s : Pool())
    if (s.serial == handle.GetSerial()) return &s;
  return nullptr;
}

// The serial a handle and its new slot share; a handle takes it through the framework's
// counter, so that handles and slots never meet an old number.
LONG NextSerial() { return XPooledChannel::NextSerial(); }

}  // namespace

// The framework's handle keeps its serial private to the pool: the pool gives it a new one.
struct XPooledChannelAccess {
  static void SetSerial(XPooledChannel& handle, LONG serial) { handle.serial_ = serial; }
};

namespace {

XSoundChannel* TakeSlot(XPooledChannel& handle) {
  if (Slot* own = OwnedSlot(handle)) {
    own->lastUse = timeGetTime();
    return own->channel.get();
  }
  Slot* oldest = nullptr;
  Slot* oldestIdle = nullptr;
  for (Slot& s : Pool()) {
    if (!s.channel) continue;
    if (!oldest || LONG(s.lastUse - oldest->lastUse) < 0) oldest = &s;
    if (!s.channel->IsPlaying()) {
      s.serial = NextSerial();  // a finished slot belongs to no handle any more
      if (!oldestIdle || LONG(s.lastUse - oldestIdle->lastUse) < 0) oldestIdle = &s;
    }
  }
  Slot* chosen = oldestIdle ? oldestIdle : oldest;
  if (!chosen) return nullptr;
  const LONG serial = NextSerial();
  XPooledChannelAccess::SetSerial(handle, serial);
  chosen->serial = serial;
  chosen->lastUse = timeGetTime();
  chosen->channel->Stop();
  return chosen->channel.get();
}

}  // namespace

namespace sound {

int GetSoundPoolSize() { return int(Pool().size()); }

int SetSoundPoolSize(int n) {
  std::vector<Slot>& pool = Pool();
  if (n < 0) n = 0;
  while (int(pool.size()) > n) pool.pop_back();
  while (int(pool.size()) < n) {
    Slot s;
    s.serial = NextSerial();
    s.lastUse = timeGetTime();
    try {
      s.channel = std::make_unique<XSoundChannel>();
    } catch (const CException&) {
      break;
    } catch (const std::bad_alloc&) {
      s.channel.reset();  // a slot without a channel, as an allocation that answers nothing
    }
    pool.push_back(std::move(s));
  }
  return int(pool.size());
}

void FreeSoundPool() { Pool().clear(); }

bool PooledPlay(XPooledChannel& handle, LONG soundId, BOOL loop) {
  XSoundChannel* channel = TakeSlot(handle);
  if (!channel) return false;
  channel->SetVolume(handle.GetLeftVolume(), handle.GetRightVolume());
  return channel->Play(soundId, loop);
}

void PlayPooledSound(LONG soundId) {
  XPooledChannel handle;
  PooledPlay(handle, soundId, FALSE);
}

void StopAllPooledSounds() {
  for (Slot& s : Pool())
    if (s.channel) s.channel->Stop();
}

bool PooledIsPlaying(XPooledChannel& handle) {
  Slot* s = OwnedSlot(handle);
  if (!s) return false;
  s->lastUse = timeGetTime();
  return s->channel && s->channel->IsPlaying();
}

void PooledStop(XPooledChannel& handle) {
  Slot* s = OwnedSlot(handle);
  if (!s) return;
  s->lastUse = timeGetTime();
  s->serial = NextSerial();
  if (s->channel) s->channel->Stop();
}

void PooledSetVolume(XPooledChannel& handle) {
  Slot* s = OwnedSlot(handle);
  if (!s) return;
  s->lastUse = timeGetTime();
  if (s->channel) s->channel->SetVolume(handle.GetLeftVolume(), handle.GetRightVolume());
}

XSoundChannel* PooledChannelOf(const XPooledChannel& handle) {
  Slot* s = OwnedSlot(handle);
  return s ? s->channel.get() : nullptr;
}

}  // namespace sound
