/*
 * Ties a timer to a manager's list for as long as the timer lives.
 */
#include "framework/display/XTimer.h"

#include "framework/display/XTimerMgr.h"
#include "platform/base/Clock.h"

void XTimer::Init(XTimerMgr* manager, int intervalMs, int suspended) {
  if (manager_ != nullptr) manager_->RemoveTimer(this);
  if (manager == nullptr) manager = XTimerMgr::MakeDefaultManager();
  manager_ = manager;
  interval_ = intervalMs;
  suspended_ = suspended;
  lastFire_ = timeGetTime();
  manager->AddTimer(this);
}

XTimer::~XTimer() {
  XTimerMgr* manager = manager_;
  if (manager == nullptr) return;
  manager->RemoveTimer(this);
  manager_ = nullptr;
  // Must follow RemoveTimer: the default manager goes only once its count of timers is zero.
  XTimerMgr::ReleaseDefaultManagerIfIdle(manager);
}

void XTimer::StampLastFire() { lastFire_ = timeGetTime(); }
