#include "framework/display/XPostedCallback.h"

#include "framework/display/XCmdTarget.h"
#include "framework/services/XMainWindowServices.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace {

// Oldest at the front. The nodes belong to the queue; the callbacks do not.
std::deque<XPostedCallback*>& Queue() {
  static std::deque<XPostedCallback*> queue;
  return queue;
}

}  // namespace

XPostedCallback::~XPostedCallback() {
  if (!queued_) return;
  auto& q = Queue();
  auto it = std::find(q.begin(), q.end(), this);
  if (it != q.end()) q.erase(it);
}

void XPostedCallback::Post() {
  if (queued_) return;
  queued_ = true;
  Queue().push_back(this);
}

void XPostedCmd::Run() {
  if (target_ != nullptr) target_->SendCommand(command_, reinterpret_cast<LPARAM>(target_));
}

void PostCommand(XCmdTarget* target, LONG command) { (new XPostedCmd(target, command))->Post(); }

void DrainPostedCallbacks() {
  auto& q = Queue();
  while (!q.empty()) {
    XPostedCallback* cb = q.front();
    q.pop_front();
    cb->queued_ = false;
    // An auto-deleting callback is the drain's while it runs and goes after the run, also when
    // an exception leaves it; one that posted itself again is the queue's once more and goes
    // after its next run instead.
    std::unique_ptr<XPostedCallback> running(cb->autoDelete_ != 0 ? cb : nullptr);
    struct KeepRequeued {
      std::unique_ptr<XPostedCallback>& running;
      ~KeepRequeued() {
        if (running != nullptr && running->IsQueued()) (void)running.release();
      }
    } keepRequeued{running};
    try {
      cb->Run();
    } catch (const CException& e) {
      if (!ReportException(e, true)) throw;
    }
  }
}

int GetPostedCallbackCount() { return static_cast<int>(Queue().size()); }

void DropPostedCommandsFor(XCmdTarget* target) {
  for (XPostedCallback* cb : Queue()) {
    if (auto* cmd = dynamic_cast<XPostedCmd*>(cb); cmd != nullptr && cmd->target_ == target) {
      cmd->target_ = nullptr;
    }
  }
}
