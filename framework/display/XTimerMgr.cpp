#include "framework/display/XTimerMgr.h"

#include "framework/display/XTimer.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <memory>

namespace {

// Every existing manager in creation order; made with the first manager, freed with the last.
// While TickAllTimers walks it, a deleted manager's entry is nulled rather than erased.
constinit std::unique_ptr<std::vector<XTimerMgr*>> g_managers;
int g_managerWalks = 0;
// Made by the first timer without a manager, deleted when its last timer leaves.
constinit std::unique_ptr<XTimerMgr> g_defaultManager;

void CompactManagers() {
  if (g_managers == nullptr || g_managerWalks > 0) return;
  std::erase(*g_managers, nullptr);
  if (g_managers->empty()) g_managers.reset();
}

}  // namespace

// One walk of Tick in progress; told when its manager is deleted under it.
struct XTimerMgr::TickFrame {
  TickFrame* outer = nullptr;
  bool managerGone = false;
};

XTimerMgr::XTimerMgr(int suspended) : suspended_(suspended) {
  if (g_managers == nullptr) g_managers = std::make_unique<std::vector<XTimerMgr*>>();
  g_managers->push_back(this);
}

XTimerMgr::~XTimerMgr() {
  for (TickFrame* f = frames_; f != nullptr; f = f->outer) f->managerGone = true;
  for (XTimer* t : timers_) {
    if (t != nullptr) t->manager_ = nullptr;
  }
  if (g_defaultManager.get() == this) (void)g_defaultManager.release();  // deleted by someone else
  if (g_managers != nullptr) {
    auto it = std::find(g_managers->begin(), g_managers->end(), this);
    if (it != g_managers->end()) {
      if (g_managerWalks > 0) {
        *it = nullptr;
      } else {
        g_managers->erase(it);
      }
    }
    CompactManagers();
  }
}

void XTimerMgr::AddTimer(XTimer* timer) {
  if (timer != nullptr) timers_.push_back(timer);
}

void XTimerMgr::RemoveTimer(XTimer* timer) {
  auto it = std::find(timers_.begin(), timers_.end(), timer);
  if (it == timers_.end() || timer == nullptr) return;
  if (walking_ > 0) {
    *it = nullptr;
  } else {
    timers_.erase(it);
  }
}

int XTimerMgr::GetTimerCount() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(),
                                        [](const XTimer* t) { return t != nullptr; }));
}

void XTimerMgr::Compact() {
  if (walking_ == 0) std::erase(timers_, nullptr);
}

void XTimerMgr::Tick() {
  TickFrame frame;
  frame.outer = frames_;
  frames_ = &frame;
  ++walking_;
  // Also when a Fire throws: the exception goes on to whoever ticked.
  struct Leave {
    XTimerMgr* mgr;
    TickFrame& frame;
    ~Leave() {
      if (frame.managerGone) return;  // deleted by one of its timers
      --mgr->walking_;
      mgr->frames_ = frame.outer;
      mgr->Compact();
    }
  } leave{this, frame};
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    XTimer* timer = timers_[i];
    // Whether an entry follows is settled before the timer fires.
    const bool hasNext = i + 1 < timers_.size();
    if (timer != nullptr && timer->suspended_ == 0) {
      const DWORD now = timeGetTime();
      if (platform::TimeDiff(now, timer->lastFire_) >= timer->interval_) {
        timer->lastFire_ = now;
        timer->Fire();
        if (frame.managerGone) return;
      }
    }
    if (!hasNext) break;
  }
}

XTimerMgr* XTimerMgr::GetDefaultManager() { return g_defaultManager.get(); }

std::vector<XTimerMgr*> XTimerMgr::GetManagers() {
  std::vector<XTimerMgr*> out;
  if (g_managers != nullptr) {
    for (XTimerMgr* m : *g_managers) {
      if (m != nullptr) out.push_back(m);
    }
  }
  return out;
}

XTimerMgr* XTimerMgr::MakeDefaultManager() {
  if (g_defaultManager == nullptr) g_defaultManager = std::make_unique<XTimerMgr>(0);
  return g_defaultManager.get();
}

void XTimerMgr::ReleaseDefaultManagerIfIdle(XTimerMgr* manager) {
  if (manager != g_defaultManager.get() || manager == nullptr) return;
  if (manager->GetTimerCount() > 0) return;
  g_defaultManager.reset();
}

void TickAllTimers() {
  if (g_managers == nullptr) return;
  ++g_managerWalks;
  struct Leave {
    ~Leave() {
      --g_managerWalks;
      CompactManagers();
    }
  } leave;
  // The list may grow while it is walked (a timer that makes a manager): index, not iterator.
  for (std::size_t i = 0; g_managers != nullptr && i < g_managers->size(); ++i) {
    XTimerMgr* m = (*g_managers)[i];
    if (m != nullptr && !m->IsSuspended()) m->Tick();
  }
}

void BusyWait(int ms) {
  if (ms <= 0) return;
  platform::BusyWaitMs(static_cast<DWORD>(ms));
}
