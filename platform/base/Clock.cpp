#include "platform/base/Clock.h"

#include <chrono>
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

void VirtualClock::AdvanceTo(std::uint64_t when) {
  std::uint64_t cur = now_.load(std::memory_order_acquire);
  while (when > cur && !now_.compare_exchange_weak(cur, when, std::memory_order_acq_rel)) {
  }
}

Clock& CurrentClock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : TheRealClock();
}

void SetClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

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
