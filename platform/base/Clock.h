// Time for the whole program: the multimedia timer's millisecond count and the waits built on
// it. A real clock follows the host; a virtual clock moves only when the program waits or a
// test or script advances it, so a timed wait under it costs no real time.
#pragma once
#include "platform/base/WinTypes.h"

#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a 64-bit count that never wraps; timeGetTime() takes its low 32 bits.
  virtual std::uint64_t NowMs() const = 0;
  // Gives up the processor for about `ms` milliseconds (0: just yield).
  virtual void Wait(DWORD ms) = 0;
  virtual bool IsVirtual() const { return false; }
};

class RealClock final : public Clock {
 public:
  RealClock();
  std::uint64_t NowMs() const override;
  void Wait(DWORD ms) override;

 private:
  std::int64_t start_ns_;
};

// A clock that tests and the headless backend drive. Wait() advances it at once by the time
// asked (at least 1 ms, so that busy waits always make progress).
// Work that must happen at exact times of a virtual clock (the audio output, multimedia
// timers). While a virtual clock moves it stops at every due time an alarm reports, sets
// itself there and lets the alarm run (alarms of the same time in the order of their rank), so
// that what the program sees of them never depends on how far a wait jumped. A real clock
// ignores alarms: their owners pace themselves by the host's time.
class ClockAlarm {
 public:
  virtual ~ClockAlarm() = default;
  // The next time the alarm must run at; UINT64_MAX for none. After Reach(t) it must be later
  // than t.
  virtual std::uint64_t NextDue() = 0;
  virtual void Reach(std::uint64_t now) = 0;
  // When a thread that waits for input should wake for it (UINT64_MAX: never). With `alone`
  // the question is whether the alarm alone keeps a run alive that has nothing else left.
  virtual std::uint64_t NextWake(bool alone) {
    (void)alone;
    return UINT64_MAX;
  }
};
// Registers an alarm with every virtual clock; a lower rank runs first at a shared time.
void AddClockAlarm(ClockAlarm* alarm, int rank);
void RemoveClockAlarm(ClockAlarm* alarm);
// The earliest NextWake of the alarms.
std::uint64_t NextAlarmWake(bool alone);

class VirtualClock final : public Clock {
 public:
  // `start` is the first reading; start near 0xFFFFFFFF to exercise the 32-bit wrap.
  explicit VirtualClock(std::uint64_t start = 0) : now_(start) {}
  std::uint64_t NowMs() const override { return now_.load(std::memory_order_acquire); }
  void Wait(DWORD ms) override { Advance(ms == 0 ? 1 : ms); }
  bool IsVirtual() const override { return true; }
  void Advance(std::uint64_t ms) { AdvanceTo(NowMs() + ms); }
  // Moves the clock forward to `when`, stopping at the alarms due on the way; never moves it
  // back. Only one thread moves a clock; a move made while alarms run (by an alarm, or by the
  // thread an alarm waits for) just sets the time.
  void AdvanceTo(std::uint64_t when);

 private:
  std::atomic<std::uint64_t> now_;
};

// The clock in force. The program starts on a RealClock; the headless backend and tests install
// their own. The clock must outlive its installation.
Clock& CurrentClock();
void SetClock(Clock* clock);  // nullptr restores the real clock; waits for ReadCurrentClock
// The clock in force asked, on a thread of its own, whether it is virtual and what time it is,
// in one step that SetClock waits for: the clock it read is not taken away meanwhile (a
// backend's clock goes with its backend right after the next clock is set).
bool ReadCurrentClock(std::uint64_t& now);

// Installs a VirtualClock for the lifetime of a scope (tests).
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(std::uint64_t start = 0);
  ~ScopedVirtualClock();
  ScopedVirtualClock(const ScopedVirtualClock&) = delete;
  ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
  VirtualClock& clock() { return clock_; }

 private:
  VirtualClock clock_;
  Clock* previous_;
};

// Signed difference a - b of two 32-bit time stamps, correct across the wrap.
constexpr LONG TimeDiff(DWORD a, DWORD b) { return static_cast<LONG>(a - b); }
// True when stamp `a` is at or after stamp `b`.
constexpr bool TimeReached(DWORD a, DWORD b) { return TimeDiff(a, b) >= 0; }

// Waits until timeGetTime() has moved `ms` past the moment of the call, yielding through the
// clock's wait primitive rather than spinning.
void BusyWaitMs(DWORD ms);

}  // namespace platform

// Milliseconds since the clock started, as a 32-bit count that wraps after 49.7 days.
DWORD timeGetTime();
// Windows Sleep: waits through the clock in force.
void Sleep(DWORD ms);
