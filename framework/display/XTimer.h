// Millisecond interval timers. A timer class takes XTimer as a further base, calls Init from
// its constructor and implements Fire; its manager fires it from TickAllTimers once at least
// its interval has passed since it last fired (never more than once per tick: time lost while
// the program was not ticking is not caught up).
#pragma once
#include "platform/base/WinTypes.h"

class XTimerMgr;

class XTimer {
 public:
  virtual ~XTimer();
  XTimer(const XTimer&) = delete;
  XTimer& operator=(const XTimer&) = delete;

  virtual void Suspend() { suspended_ = 1; }
  virtual void Resume() { suspended_ = 0; }
  // What the timer does when it is due.
  virtual void Fire() = 0;

  XTimerMgr* GetManager() const { return manager_; }
  int GetInterval() const { return interval_; }
  void SetInterval(int ms) { interval_ = ms; }
  bool IsSuspended() const { return suspended_ != 0; }
  DWORD GetLastFire() const { return lastFire_; }

 protected:
  // A timer that is registered only once Init runs.
  XTimer() = default;
  // Constructs and registers at once (Init).
  XTimer(XTimerMgr* manager, int intervalMs, int suspended = 0) { Init(manager, intervalMs, suspended); }
  // Registers the timer with `manager` (null: the default manager, made when absent). The
  // timer first fires one interval from now.
  void Init(XTimerMgr* manager, int intervalMs, int suspended = 0);
  // Counts the interval from now (a timer that starts over).
  void StampLastFire();

 private:
  friend class XTimerMgr;
  XTimerMgr* manager_ = nullptr;
  int suspended_ = 0;
  int interval_ = 0;
  DWORD lastFire_ = 0;
};
