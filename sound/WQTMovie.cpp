/*
 * Plays a clip as state alone. Play deactivates the current sound device and suspends activation
 * following, and Stop undoes both. Each object links itself into one global list, through which
 * window messages are offered.
 */
#include "sound/WQTMovie.h"

#include "framework/services/XMachineServices.h"
#include "sound/CSoundChannel.h"
#include "sound/SoundDeviceChoice.h"

namespace sound {
namespace {

WQTMovie* g_first = nullptr;
bool g_followActivation = true;

bool IsWin32s() {
  const DWORD v = GetOSVersionWord();
  // For example 0x80000A03 passes (top bit set, low byte 3), while 0x80000004 fails on its low
  // byte.
  return (v & 0x80000000u) != 0 && (v & 0xFF) < 4;
}

}  // namespace

WQTMovie::WQTMovie(DWORD flags, const XPoint& position)
    : win32s_(IsWin32s()), flags_(flags), position_(position), next_(g_first) {
  g_first = this;
}

WQTMovie::~WQTMovie() {
  g_followActivation = true;
  // p points at the link itself, so removing the head needs no special case.
  for (WQTMovie** p = &g_first; *p; p = &(*p)->next_) {
    if (*p == this) {
      *p = next_;
      break;
    }
  }
}

int WQTMovie::Play() {
  if (playing_) return 1;
  SetSoundActive(GetCurrentSoundDevice(), FALSE, FALSE);
  g_followActivation = false;
  playing_ = 1;
  return 0;
}

int WQTMovie::Stop() {
  // Rewind also lands here on an idle clip, which must leave sound and activation as they are.
  if (!playing_) return 0;
  playing_ = 0;
  SetSoundActive(GetCurrentSoundDevice(), TRUE, FALSE);
  g_followActivation = true;
  return 0;
}

WQTMovie* WQTMovie::First() { return g_first; }
bool GetFollowActivation() { return g_followActivation; }

int OfferQuickTimeMovies(UINT message, WPARAM wParam, LPARAM lParam) {
  int used = 0;
  for (WQTMovie* m = g_first; m; m = m->Next()) used |= m->OnWindowMessage(message, wParam, lParam);
  return used;
}

}  // namespace sound
