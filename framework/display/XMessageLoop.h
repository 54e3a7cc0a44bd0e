// The program's message loop on the platform's message queue, with the framework's contract:
// - every message taken from the queue, and every idle pass, first runs the posted callbacks;
// - an idle pass, only while the main frame is the active window, begins an idle phase
//   (OnIdleStart once), calls OnIdle, and ticks the timers when more than 40 ms have passed
//   since its last tick; frame timer 0 ticks them on its every WM_TIMER, likewise only while
//   the frame is active (XMainFrame);
// - the first message other than WM_MOUSEMOVE, WM_NCMOUSEMOVE and WM_TIMER ends the idle phase
//   (OnIdleEnd; on WM_QUIT after frame timer 0 was stopped).
// A class-library exception that leaves a message handler goes to the shell's report, and the
// loop goes on; without a shell it passes on to the loop's caller.
#pragma once
#include "platform/windows/Messages.h"

class XMainFrame;

class XMessageLoop {
 public:
  // The least time between two timer ticks of the idle passes.
  static constexpr DWORD kIdleTickMs = 40;

  explicit XMessageLoop(XMainFrame& frame);

  // Runs until WM_QUIT; answers its exit code.
  int Run();
  // Runs until the clock has moved `ms` on (a virtual clock moves as the loop waits) or WM_QUIT
  // arrives; false once WM_QUIT was taken.
  bool RunFor(DWORD ms);
  // One message, or one idle pass followed by a wait for the next message; false once WM_QUIT
  // was taken.
  bool Step();

  bool HasQuit() const { return quit_; }
  int GetExitCode() const { return exitCode_; }
  bool InIdlePhase() const { return idlePhase_; }

 private:
  void PreTranslate(const MSG& msg);
  void Handle(const MSG& msg);
  void IdlePass();

  XMainFrame& frame_;
  bool idlePhase_ = false;
  DWORD lastIdleTick_;
  bool quit_ = false;
  int exitCode_ = 0;
};
