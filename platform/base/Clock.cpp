#include "platform/base/Clock.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <vector>
#include <thread>

namespace platform {
namespace {

std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

RealClock& TheRealClock() {
  static RealClock clock;
  return clock;
}

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

RealClock::RealClock() : start_ns_(SteadyNs()) {}

std::uint64_t RealClock::NowMs() const {
  return static_cast<std::uint64_t>((SteadyNs() - start_ns_) / 1000000);
}

void RealClock::Wait(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

namespace {

struct AlarmEntry {
  ClockAlarm* alarm;
  int rank;
};

// Never destroyed: a backend that statics of the program end at exit removes its alarms then,
// which may be after this file's statics would have gone.
std::mutex& AlarmMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<AlarmEntry>& AlarmTable() {  // sorted by rank
  static std::vector<AlarmEntry>* v = new std::vector<AlarmEntry>;
  return *v;
}
std::atomic<bool> g_runningAlarms{false};

std::vector<AlarmEntry> Alarms() {
  std::lock_guard lock(AlarmMutex());
  return AlarmTable();
}

}  // namespace

void AddClockAlarm(ClockAlarm* alarm, int rank) {
  std::lock_guard lock(AlarmMutex());
  std::vector<AlarmEntry>& alarms = AlarmTable();
  auto at = std::find_if(alarms.begin(), alarms.end(), [&](const AlarmEntry& e) { return e.rank > rank; });
  alarms.insert(at, AlarmEntry{alarm, rank});
}

void RemoveClockAlarm(ClockAlarm* alarm) {
  std::lock_guard lock(AlarmMutex());
  std::erase_if(AlarmTable(), [&](const AlarmEntry& e) { return e.alarm == alarm; });
}

std::uint64_t NextAlarmWake(bool alone) {
  std::uint64_t wake = UINT64_MAX;
  for (const AlarmEntry& e : Alarms()) wake = std::min(wake, e.alarm->NextWake(alone));
  return wake;
}

void VirtualClock::AdvanceTo(std::uint64_t when) {
  auto set = [this](std::uint64_t t) {
    std::uint64_t cur = now_.load(std::memory_order_acquire);
    while (t > cur && !now_.compare_exchange_weak(cur, t, std::memory_order_acq_rel)) {
    }
  };
  if (g_runningAlarms.exchange(true)) {
    set(when);
    return;
  }
  // An alarm that registers or goes while others run is seen from the next step on.
  std::uint64_t last = UINT64_MAX;  // the time of the step before
  for (;;) {
    const std::vector<AlarmEntry> alarms = Alarms();
    std::uint64_t due = UINT64_MAX;
    for (const AlarmEntry& e : alarms) due = std::min(due, e.alarm->NextDue());
    if (last != UINT64_MAX && due <= last) due = last + 1;  // an alarm that did not move on
    if (due == UINT64_MAX || due > when) break;
    set(due);
    const std::uint64_t now = NowMs();
    for (const AlarmEntry& e : Alarms())
      if (e.alarm->NextDue() <= now) e.alarm->Reach(now);
    last = now;
  }
  set(when);
  g_runningAlarms.store(false);
}

Clock& CurrentClock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : TheRealClock();
}

namespace {
std::shared_mutex& ClockUse() {
  static std::shared_mutex* m = new std::shared_mutex;  // never destroyed: threads read it at exit
  return *m;
}
}  // namespace

void SetClock(Clock* clock) {
  std::unique_lock lock(ClockUse());
  g_clock.store(clock, std::memory_order_release);
}

bool ReadCurrentClock(std::uint64_t& now) {
  std::shared_lock lock(ClockUse());
  Clock& c = CurrentClock();
  now = c.NowMs();
  return c.IsVirtual();
}

ScopedVirtualClock::ScopedVirtualClock(std::uint64_t start)
    : clock_(start), previous_(g_clock.load(std::memory_order_acquire)) {
  SetClock(&clock_);
}

ScopedVirtualClock::~ScopedVirtualClock() { SetClock(previous_); }

void BusyWaitMs(DWORD ms) {
  Clock& clock = CurrentClock();
  const DWORD start = timeGetTime();
  for (;;) {
    const LONG elapsed = TimeDiff(timeGetTime(), start);
    if (elapsed >= static_cast<LONG>(ms)) break;
    const DWORD left = ms - static_cast<DWORD>(elapsed);
    // A real clock sleeps in short slices so that a late wake-up costs little.
    clock.Wait(clock.IsVirtual() ? left : (left > 2 ? 1 : 0));
  }
}

}  // namespace platform

DWORD timeGetTime() { return static_cast<DWORD>(platform::CurrentClock().NowMs()); }

void Sleep(DWORD ms) { platform::CurrentClock().Wait(ms); }
