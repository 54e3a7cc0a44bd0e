/*
 * Keeps a table of one-shot and periodic timers and runs their callbacks on one thread, which
 * starts when the first timer is set. That thread either works out the wait to the earliest due
 * timer itself or, while ReadCurrentClock answers true, leaves the timing to the clock, which
 * calls Reach at a due time and is held there until the callbacks have returned. One mutex guards
 * the table and the flags passed between threads, and it is released around each callback. The
 * free functions at the end check their arguments and forward to the one service.
 */
#include "platform/audio/MultimediaTimer.h"

#include "platform/base/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;
// How often the timer thread looks again whether the clock changed kind.
constexpr auto kRecheck = std::chrono::milliseconds(50);

class TimerService final : public platform::ClockAlarm {
 public:
  static TimerService& Get() {
    // Never destroyed: its thread is stopped and joined at exit instead, after which no
    // callback runs.
    static TimerService* service = [] {
      auto* s = new TimerService;
      std::atexit([] { TimerService::Get().Stop(); });
      return s;
    }();
    return *service;
  }

  UINT Set(UINT delay, LPTIMECALLBACK callback, std::uintptr_t user, bool periodic) {
    std::unique_lock lock(mutex_);
    StartLocked();
    const UINT id = nextId_++;
    // After a wrap, 0 is passed over: timeSetEvent answers 0 for failure, and running_ uses it for
    // no callback.
    if (nextId_ == 0) nextId_ = 1;
    timers_[id] = Timer{id, platform::CurrentClock().NowMs() + delay, delay, periodic, callback, user, false};
    // Cuts the thread's current wait short, as the new timer may be due before the one it waits
    // for.
    wake_.notify_all();
    return id;
  }

  MMRESULT Kill(UINT id) {
    std::unique_lock lock(mutex_);
    auto it = timers_.find(id);
    // A timer killed while its callback runs stays in the table for a while; a second kill in that
    // time is refused like an unknown id.
    if (it == timers_.end() || it->second.killed) return MMSYSERR_INVALPARAM;
    it->second.killed = true;
    // Only another thread may wait here: on the timer thread the callback would be waiting for its
    // own return.
    if (running_ == id && std::this_thread::get_id() != thread_.get_id())
      done_.wait(lock, [&] { return running_ != id; });
    // From inside its own callback the timer is only marked, and FireDueLocked erases it once the
    // callback has returned.
    if (running_ != id) timers_.erase(id);
    return MMSYSERR_NOERROR;
  }

  int Active() {
    std::lock_guard lock(mutex_);
    return int(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t.second.killed; }));
  }

  MMRESULT BeginPeriod(UINT period) {
    if (period < kPeriodMin || period > kPeriodMax) return TIMERR_NOCANDO;
    std::lock_guard lock(mutex_);
    // Only the number of open requests is kept, so that an end without a begin is refused; the
    // firing of timers does not depend on it.
    ++periods_;
    return TIMERR_NOERROR;
  }

  MMRESULT EndPeriod(UINT period) {
    if (period < kPeriodMin || period > kPeriodMax) return TIMERR_NOCANDO;
    std::lock_guard lock(mutex_);
    if (periods_ == 0) return TIMERR_NOCANDO;
    --periods_;
    return TIMERR_NOERROR;
  }

  // The virtual clock's side.
  std::uint64_t NextDue() override {
    std::lock_guard lock(mutex_);
    return EarliestLocked(false);
  }

  std::uint64_t NextWake(bool alone) override {
    std::lock_guard lock(mutex_);
    return EarliestLocked(alone);
  }

  void Reach(std::uint64_t now) override {
    std::unique_lock lock(mutex_);
    // Waiting here on the timer thread would never end, since that thread itself has to clear
    // dispatchPending_.
    if (std::this_thread::get_id() == thread_.get_id()) return;  // a callback moved the clock
    dispatchAt_ = now;
    dispatchPending_ = true;
    wake_.notify_all();
    done_.wait(lock, [&] { return !dispatchPending_; });
  }

 private:
  struct Timer {
    UINT id;
    std::uint64_t due;
    UINT period;
    bool periodic;
    LPTIMECALLBACK callback;
    std::uintptr_t user;
    bool killed;
  };

  void StartLocked() {
    if (started_) return;
    started_ = true;
    // The new thread blocks on mutex_ at once, until the caller of StartLocked lets go of the
    // lock.
    thread_ = std::thread([this] { Run(); });
    platform::AddClockAlarm(this, 1);
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      if (!started_) return;
      stop_ = true;
      wake_.notify_all();
    }
    platform::RemoveClockAlarm(this);
    // Joined with the lock released, because Run needs it to wake, see stop_ and leave.
    thread_.join();
  }

  std::uint64_t EarliestLocked(bool oneShotOnly) const {
    // UINT64_MAX stands for no timer due.
    std::uint64_t due = UINT64_MAX;
    for (const auto& [id, t] : timers_)
      if (!t.killed && !(oneShotOnly && t.periodic)) due = std::min(due, t.due);
    return due;
  }

  // Fires every live timer due at or before `now`, earliest first (then by id).
  void FireDueLocked(std::uint64_t now, std::unique_lock<std::mutex>& lock) {
    // Ids are collected rather than iterators, since callbacks may set and kill timers while the
    // lock is released; each one is looked up again before it fires.
    std::vector<std::pair<std::uint64_t, UINT>> due;
    for (const auto& [id, t] : timers_)
      if (!t.killed && t.due <= now) due.emplace_back(t.due, id);
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
      auto it = timers_.find(id);
      if (it == timers_.end() || it->second.killed) continue;
      const Timer t = it->second;
      running_ = id;
      // The mutex is not recursive, so a callback that calls timeSetEvent or timeKillEvent would
      // block if it were still held.
      lock.unlock();
      t.callback(id, 0, t.user, 0, 0);
      lock.lock();
      running_ = 0;
      done_.notify_all();
      it = timers_.find(id);
      if (it == timers_.end()) continue;
      // A fired one-shot or a timer killed meanwhile leaves the table. A periodic one keeps its
      // phase: due at 100 with period 30 and reached at 170, it is next due at 190.
      if (it->second.killed || !it->second.periodic) {
        timers_.erase(it);
        continue;
      }
      // A late real clock skips the periods it missed instead of firing in a burst.
      do it->second.due += it->second.period;
      while (it->second.due <= now);
    }
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (dispatchPending_) {
        FireDueLocked(dispatchAt_, lock);
        dispatchPending_ = false;
        done_.notify_all();
        continue;
      }
      std::uint64_t now = 0;
      if (platform::ReadCurrentClock(now)) {
        wake_.wait_for(lock, kRecheck);
        continue;
      }
      const std::uint64_t due = EarliestLocked(false);
      if (due <= now) {
        FireDueLocked(now, lock);
        continue;
      }
      // No wait is longer than kRecheck, so a change of clock is noticed within about that time.
      // The case without timers is kept apart because UINT64_MAX does not fit the signed count of
      // milliseconds.
      const auto wait = due == UINT64_MAX ? kRecheck : std::min<std::chrono::milliseconds>(std::chrono::milliseconds(due - now), kRecheck);
      wake_.wait_for(lock, wait);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::map<UINT, Timer> timers_;
  std::thread thread_;
  bool started_ = false;
  bool stop_ = false;
  UINT nextId_ = 1;
  UINT running_ = 0;
  bool dispatchPending_ = false;
  std::uint64_t dispatchAt_ = 0;
  int periods_ = 0;
};

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = kPeriodMin;
  caps->wPeriodMax = kPeriodMax;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) { return TimerService::Get().BeginPeriod(period); }
MMRESULT timeEndPeriod(UINT period) { return TimerService::Get().EndPeriod(period); }

namespace {
std::atomic<bool> g_failTimers{false};
}  // namespace

UINT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, std::uintptr_t user, UINT flags) {
  if (g_failTimers.load()) return 0;
  if (!callback || delay < kPeriodMin || delay > kPeriodMax) return 0;
  if (flags & ~(TIME_PERIODIC | TIME_KILL_SYNCHRONOUS)) return 0;
  return TimerService::Get().Set(delay, callback, user, (flags & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT id) { return TimerService::Get().Kill(id); }

namespace platform {
int ActiveMultimediaTimers() { return TimerService::Get().Active(); }
void FailMultimediaTimers(bool fail) { g_failTimers.store(fail); }
}  // namespace platform
