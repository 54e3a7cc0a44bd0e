// Command targets: objects that handle commands (a 32-bit id with a 32-bit data word) and key
// events, each knowing the next target of its chain. One target at a time is the current
// command target: key events start there, and unhandled commands travel down the chain.
#pragma once
#include "platform/base/WinTypes.h"

class XEvent;  // the input event of the window and panes

class XCmdTarget {
 public:
  explicit XCmdTarget(XCmdTarget* next = nullptr) : next_(next) {}
  // A dying current target hands the role to the first target down its chain that accepts
  // it (told OnBecomeTarget with this target), else the current target becomes null. Commands
  // still posted to this target are dropped.
  virtual ~XCmdTarget();
  XCmdTarget(const XCmdTarget&) = delete;
  XCmdTarget& operator=(const XCmdTarget&) = delete;

  // OnBroadcast on this target and on every target down its chain.
  virtual void Broadcast();
  // Runs the command down the chain; id 0 is never delivered. The next target is taken before
  // the handler runs, so a handler may delete its own target.
  virtual int DoCommand(LONG id, LPARAM data);
  // This target's handler; non-zero means handled.
  virtual int OnCommand(LONG id, LPARAM data);
  virtual void OnBroadcast();
  // May this target become the current target.
  virtual int CanBecomeTarget();
  // Told after this target became current.
  virtual void OnBecomeTarget(XCmdTarget* previous);
  // May the current target give way to `newTarget`.
  virtual int CanResignTarget(XCmdTarget* newTarget);
  // OnKeyDown / OnKeyUp here, then down the chain until one answers non-zero.
  virtual int DispatchKeyDown(XEvent& event);
  virtual int DispatchKeyUp(XEvent& event);
  virtual int OnKeyDown(XEvent& event);
  virtual int OnKeyUp(XEvent& event);

  // DoCommand on this target; answers 1 whatever the chain answered.
  int SendCommand(LONG id, LPARAM data);
  // True when this target is the current target or is reached by following next from it.
  bool IsInCommandChain() const;

  XCmdTarget* GetNextTarget() const { return next_; }
  void SetNextTarget(XCmdTarget* next) { next_ = next; }

 private:
  XCmdTarget* next_;
};

// Makes `target` (may be null) the current command target. The new target is asked first
// (CanBecomeTarget), then the current one (CanResignTarget); the old target is not told that
// it lost the role. Answers 1 on success or when `target` already is current, 0 when refused.
int SetCommandTarget(XCmdTarget* target);
XCmdTarget* GetCommandTarget();
