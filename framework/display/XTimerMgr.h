// Timer managers group timers so that a whole group can be suspended; TickAllTimers ticks every
// manager that is not suspended, in the order the managers were made.
#pragma once
#include "platform/base/WinTypes.h"

#include <vector>

class XTimer;

class XTimerMgr {
 public:
  explicit XTimerMgr(int suspended = 0);
  // Takes the manager off the manager list. Its timers are not deleted and must be gone first;
  // any left behind are detached and never fire again.
  virtual ~XTimerMgr();
  XTimerMgr(const XTimerMgr&) = delete;
  XTimerMgr& operator=(const XTimerMgr&) = delete;

  virtual void Suspend() { suspended_ = 1; }
  virtual void Resume() { suspended_ = 0; }
  // Fires each due timer once, in the order they were added. A timer may delete itself, or
  // any other timer of this manager, inside its Fire; a timer added during the walk is
  // reached in the same tick unless the firing timer was the last one.
  virtual void Tick();
  virtual void AddTimer(XTimer* timer);
  virtual void RemoveTimer(XTimer* timer);

  bool IsSuspended() const { return suspended_ != 0; }
  // The number of timers registered with this manager.
  int GetTimerCount() const;

  // The manager that timers made without one use; null until the first such timer exists.
  static XTimerMgr* GetDefaultManager();
  // Every existing manager, in creation order.
  static std::vector<XTimerMgr*> GetManagers();

 private:
  friend class XTimer;
  struct TickFrame;
  void Compact();
  static XTimerMgr* MakeDefaultManager();
  static void ReleaseDefaultManagerIfIdle(XTimerMgr* manager);

  int suspended_ = 0;
  std::vector<XTimer*> timers_;  // a removed entry is nulled while a walk is under way
  int walking_ = 0;
  TickFrame* frames_ = nullptr;  // walks in progress, told when the manager is deleted
};

// Ticks every manager that is not suspended, in list order.
void TickAllTimers();

// Waits without returning to the message loop until timeGetTime() is no longer below the
// start time + ms (through the clock's wait primitive, so a virtual clock advances).
void BusyWait(int ms);
