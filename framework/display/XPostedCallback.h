// Deferred calls: a posted callback waits on one process-wide queue until the message loop
// drains it, oldest first, before the next message or idle pass. PostCommand delivers a
// command to a command target this way, after the current event has been handled.
#pragma once
#include "platform/base/WinTypes.h"

class XCmdTarget;

class XPostedCallback {
 public:
  XPostedCallback() = default;
  // A callback deleted while queued leaves the queue.
  virtual ~XPostedCallback();
  XPostedCallback(const XPostedCallback&) = delete;
  XPostedCallback& operator=(const XPostedCallback&) = delete;

  virtual void Run() = 0;
  // Puts the callback on the queue; a callback already queued stays where it is (it is on
  // the queue at most once, so it runs, and is deleted, once).
  virtual void Post();

  // When set (the default) the drain deletes the callback after running it; a callback with
  // the flag cleared stays its maker's and may be posted again after it ran.
  void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete ? 1 : 0; }
  bool GetAutoDelete() const { return autoDelete_ != 0; }
  bool IsQueued() const { return queued_; }

 private:
  friend void DrainPostedCallbacks();
  friend void DropPostedCommandsFor(XCmdTarget* target);
  int autoDelete_ = 1;
  bool queued_ = false;
};

// A command delivered later: Run sends it into the chain at the target, with the target's own
// address as the data word. A null target delivers nothing.
class XPostedCmd : public XPostedCallback {
 public:
  XPostedCmd(XCmdTarget* target, LONG command) : target_(target), command_(command) {}
  void Run() override;
  XCmdTarget* GetTarget() const { return target_; }
  LONG GetCommand() const { return command_; }

 private:
  friend void DropPostedCommandsFor(XCmdTarget* target);
  XCmdTarget* target_;
  LONG command_;
};

// Posts a new auto-deleting XPostedCmd(target, command).
void PostCommand(XCmdTarget* target, LONG command);

// Runs queued callbacks, oldest first, until the queue is empty: callbacks posted meanwhile
// run in the same drain after every older one. A class-library exception (CException) that
// escapes a callback goes to the shell's report as fatal; without a shell it passes on to the
// caller. Either way the callback is deleted first when it was auto-deleting.
void DrainPostedCallbacks();

// The number of callbacks waiting.
int GetPostedCallbackCount();

// Commands posted to a target that is being deleted are dropped (called by ~XCmdTarget).
void DropPostedCommandsFor(XCmdTarget* target);
