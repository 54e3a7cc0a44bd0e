/*
 * Runs a thread's messages in two alternating stages, idle passes while the queue is empty and
 * then dispatching until it is empty again, with the idle count restarting at 0 after a message
 * that IsIdleMessage accepts.
 */
#include "platform/windows/MessageLoop.h"

namespace platform {
namespace {
// Message 0 is no mouse move, so a thread's first move counts as new wherever it lands.
thread_local POINT t_lastMovePoint{-1, -1};
thread_local UINT t_lastMoveMessage = 0;
}  // namespace

bool IsIdleMessage(const MSG& msg) {
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
    const bool same = msg.message == t_lastMoveMessage && msg.pt == t_lastMovePoint;
    t_lastMovePoint = msg.pt;
    t_lastMoveMessage = msg.message;
    return !same;
  }
  return msg.message != WM_PAINT;
}

int RunMessageLoop(const MessageLoopHooks& hooks) {
  bool idle = true;
  LONG count = 0;
  MSG msg;
  for (;;) {
    // PM_NOREMOVE leaves the message queued for GetMessage below.
    while (idle && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!hooks.onIdle || !hooks.onIdle(count++)) idle = false;
    }
    do {
      if (!GetMessage(&msg, nullptr, 0, 0)) return static_cast<int>(msg.wParam);
      if (!hooks.preTranslate || !hooks.preTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      if (IsIdleMessage(msg)) {
        idle = true;
        count = 0;
      }
    } while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

}  // namespace platform
