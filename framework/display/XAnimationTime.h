// Due and frame times of animations: the clock's milliseconds (timeGetTime) as a LONG, which
// passes 2^31 after 24.8 days and wraps at 2^32. Every comparison is of the signed difference,
// as the platform's TimeDiff does, so that nothing freezes at either wrap; INT_MAX is kept for
// "stopped" and is never a time.
#pragma once
#include "platform/base/Clock.h"
#include "platform/base/WinTypes.h"

#include <climits>

inline constexpr LONG kAnimationStopped = INT_MAX;

// The time as an animation keeps it: the clock, one millisecond on where it reads INT_MAX.
inline LONG AnimationTime(DWORD clock) {
  const LONG t = static_cast<LONG>(clock);
  return t == kAnimationStopped ? static_cast<LONG>(clock + 1) : t;
}
inline LONG AnimationNow() { return AnimationTime(timeGetTime()); }

// time + ms on the wrapping clock; ms is cut to the longest wait a signed difference can tell
// from the past (2^31 - 2 ms).
inline LONG AnimationTimeAfter(LONG time, DWORD ms) {
  constexpr DWORD kLongest = DWORD(INT_MAX) - 1;
  return AnimationTime(static_cast<DWORD>(time) + (ms > kLongest ? kLongest : ms));
}

// Whether `now` is at or past `due` on the wrapping clock.
inline bool AnimationTimeReached(LONG now, LONG due) {
  return platform::TimeDiff(static_cast<DWORD>(now), static_cast<DWORD>(due)) >= 0;
}

// The earlier of two times on the wrapping clock.
inline LONG AnimationTimeEarlier(LONG a, LONG b) { return AnimationTimeReached(a, b) ? b : a; }
