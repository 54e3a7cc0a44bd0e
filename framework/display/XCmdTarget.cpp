/*
 * Runs the command chain and keeps the single current target that all chains share. Commands and
 * keys climb through next_ until a handler answers non-zero, while a broadcast reaches every
 * target. The links are plain pointers, so a next target must outlive those that point to it.
 */
#include "framework/display/XCmdTarget.h"

#include "framework/display/XPostedCallback.h"

namespace {
XCmdTarget* g_currentTarget = nullptr;
}  // namespace

XCmdTarget::~XCmdTarget() {
  DropPostedCommandsFor(this);
  if (g_currentTarget != this) return;
  g_currentTarget = nullptr;
  for (XCmdTarget* t = next_; t != nullptr; t = t->next_) {
    if (t->CanBecomeTarget() != 0) {
      g_currentTarget = t;
      // The derived parts of this target are already destroyed here, so the receiver may use the
      // pointer only as an XCmdTarget.
      t->OnBecomeTarget(this);
      return;
    }
  }
}

void XCmdTarget::Broadcast() {
  for (XCmdTarget* t = this; t != nullptr; t = t->next_) t->OnBroadcast();
}

int XCmdTarget::DoCommand(LONG id, LPARAM data) {
  if (id == 0) return 0;
  XCmdTarget* next = next_;  // taken first: the handler may delete this target
  const int r = OnCommand(id, data);
  if (r != 0 || next == nullptr) return r;
  return next->DoCommand(id, data);
}

int XCmdTarget::OnCommand(LONG, LPARAM) { return 0; }
void XCmdTarget::OnBroadcast() {}
int XCmdTarget::CanBecomeTarget() { return 0; }
void XCmdTarget::OnBecomeTarget(XCmdTarget*) {}
int XCmdTarget::CanResignTarget(XCmdTarget*) { return 1; }

// next_ is read after the handler, unlike in DoCommand, so a key handler that deletes its own
// target must answer non-zero.
int XCmdTarget::DispatchKeyDown(XEvent& event) {
  const int r = OnKeyDown(event);
  if (r != 0 || next_ == nullptr) return r;
  return next_->DispatchKeyDown(event);
}

int XCmdTarget::DispatchKeyUp(XEvent& event) {
  const int r = OnKeyUp(event);
  if (r != 0 || next_ == nullptr) return r;
  return next_->DispatchKeyUp(event);
}

int XCmdTarget::OnKeyDown(XEvent&) { return 0; }
int XCmdTarget::OnKeyUp(XEvent&) { return 0; }

int XCmdTarget::SendCommand(LONG id, LPARAM data) {
  DoCommand(id, data);
  return 1;
}

bool XCmdTarget::IsInCommandChain() const {
  for (const XCmdTarget* t = g_currentTarget; t != nullptr; t = t->next_) {
    if (t == this) return true;
  }
  return false;
}

int SetCommandTarget(XCmdTarget* target) {
  if (target == g_currentTarget) return 1;
  if (target != nullptr && target->CanBecomeTarget() == 0) return 0;
  if (g_currentTarget != nullptr && g_currentTarget->CanResignTarget(target) == 0) return 0;
  XCmdTarget* previous = g_currentTarget;
  // Switched before the call, so GetCommandTarget already gives the new target inside
  // OnBecomeTarget. A null target skips the first question, but the current one can still refuse.
  g_currentTarget = target;
  if (target != nullptr) target->OnBecomeTarget(previous);
  return 1;
}

XCmdTarget* GetCommandTarget() { return g_currentTarget; }
