/*
 * Takes one message or makes one idle pass per Step, and Run and RunFor repeat that until WM_QUIT
 * or a deadline. A message passes PreTranslate, which may end the idle phase, before Handle
 * dispatches it. An empty queue leads to IdlePass and then a wait.
 */
#include "framework/display/XMessageLoop.h"

#include "framework/display/XApplication.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XPostedCallback.h"
#include "framework/services/XMainWindowServices.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"

XMessageLoop::XMessageLoop(XMainFrame& frame) : frame_(frame), lastIdleTick_(timeGetTime()) {}

int XMessageLoop::Run() {
  while (Step()) {
  }
  return exitCode_;
}

bool XMessageLoop::RunFor(DWORD ms) {
  // The deadline is tested only between steps, so a step that waits long for a message can overrun
  // it.
  const DWORD end = timeGetTime() + ms;
  while (!quit_ && platform::TimeDiff(end, timeGetTime()) > 0) Step();
  return !quit_;
}

bool XMessageLoop::Step() {
  if (quit_) return false;
  MSG msg;
  if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    PreTranslate(msg);
    if (msg.message == WM_QUIT) {
      quit_ = true;
      exitCode_ = static_cast<int>(msg.wParam);
      return false;
    }
    Handle(msg);
    return true;
  }
  try {
    IdlePass();
  } catch (const CException& e) {
    if (!ReportException(e, false)) throw;
  }
  // The next idle pass needs a new message; the WM_TIMER of frame timer 0 supplies one when there
  // is no input.
  WaitMessage();
  return true;
}

void XMessageLoop::PreTranslate(const MSG& msg) {
  DrainPostedCallbacks();
  if (!idlePhase_) return;
  // If timer messages ended the phase, frame timer 0 would break it off again and again.
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE || msg.message == WM_TIMER) {
    return;
  }
  if (msg.message == WM_QUIT && frame_.IsCreated()) KillTimer(&frame_, XMainFrame::kFrameTimer);
  // Cleared before the call, so an OnIdleEnd that throws is not called again for the same phase.
  idlePhase_ = false;
  if (XApplication* app = GetApplication()) app->OnIdleEnd();
}

void XMessageLoop::Handle(const MSG& msg) {
  try {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  } catch (const CException& e) {
    if (!ReportException(e, false)) throw;
  }
}

void XMessageLoop::IdlePass() {
  DrainPostedCallbacks();
  XApplication* app = GetApplication();
  if (app == nullptr || !frame_.IsCreated() || !frame_.IsActiveFrame()) return;
  if (!idlePhase_) {
    idlePhase_ = true;
    app->OnIdleStart();
  }
  app->OnIdle();
  const DWORD now = timeGetTime();
  // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x20 is 48 ms, which ticks;
  // exactly 40 does not.
  if (now - lastIdleTick_ > kIdleTickMs) {
    lastIdleTick_ = now;
    app->TickTimers();
  }
}
