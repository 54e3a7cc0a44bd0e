// The multimedia timers: callbacks at a period (or once) on the timer thread of their own,
// never on the thread that set them.
//
// Under a real clock the thread sleeps until the next due time by the host's time. Under a
// virtual clock the timers fire at their exact times: the clock stops at each due time while
// it moves, hands the due timers to the timer thread and waits for their callbacks to return,
// so that a run does the same on every run. At a time shared with input, the timers fire
// first. Waiting threads wake at a timer's time; a periodic timer alone does not keep a run
// alive that has nothing else left (a one-shot timer does, until it has fired).
#pragma once
#include "platform/base/Mmsystem.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

using LPTIMECALLBACK = void (*)(UINT id, UINT message, std::uintptr_t user, std::uintptr_t dw1, std::uintptr_t dw2);

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;

struct TIMECAPS {
  UINT wPeriodMin = 0;
  UINT wPeriodMax = 0;
};

// 1 ms to 1000000 ms.
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
// TIMERR_NOCANDO for a period outside the device's range; calls nest.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// A timer first due `delay` ms from now (1 to 1000000), then every `delay` ms when periodic;
// answers its id, or 0 when the delay, the callback or the flags are not acceptable.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, std::uintptr_t user, UINT flags);
// Ends the timer; when its callback is running on the timer thread, waits for it to return
// (unless called from that callback). MMSYSERR_INVALPARAM for an unknown id.
MMRESULT timeKillEvent(UINT id);

namespace platform {

// Timers set and not yet killed (one-shot timers that fired are gone).
int ActiveMultimediaTimers();
// While on, timeSetEvent refuses every timer (tests of a machine without multimedia timers).
void FailMultimediaTimers(bool fail);

}  // namespace platform
