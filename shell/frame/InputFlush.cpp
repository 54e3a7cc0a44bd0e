/*
 * Empties the thread's queue of chosen input messages by peeking with removal until none is left.
 * The public functions combine a few message ranges; the last one also ends a drag, whose release
 * it may just have thrown away.
 */
#include "shell/frame/InputFlush.h"

#include "framework/display/XApplication.h"
#include "framework/display/XTracker.h"
#include "framework/display/XWindow.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"

namespace {

void DropRange(UINT first, UINT last) {
  MSG m;
  while (PeekMessage(&m, nullptr, first, last, PM_REMOVE)) {
  }
}

bool Queued(UINT message) {
  MSG m;
  return PeekMessage(&m, nullptr, message, message, PM_NOREMOVE) != FALSE;
}

}  // namespace

void DropQueuedMouseMoves() { DropRange(WM_MOUSEMOVE, WM_MOUSEMOVE); }

void DropQueuedClickPairs() {
  // Both are looked for without removal before either is taken. With press, press, release queued,
  // one press and the release go and the other press stays.
  while (Queued(WM_LBUTTONDOWN) && Queued(WM_LBUTTONUP)) {
    MSG m;
    PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
    PeekMessage(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
  }
}

void DropQueuedKeys() {
  DropRange(WM_KEYDOWN, WM_KEYDOWN);
  // This range also takes in WM_DEADCHAR. Key releases lie outside all three ranges, so they still
  // arrive.
  DropRange(WM_CHAR, WM_SYSKEYDOWN);
  DropRange(WM_SYSCHAR, WM_SYSDEADCHAR);
}

void DropQueuedClicks() { DropRange(WM_LBUTTONDOWN, WM_LBUTTONUP); }

void FlushInputMessages() {
  DropQueuedMouseMoves();
  DropQueuedClickPairs();
  DropQueuedKeys();
}

void FlushInputAndEndDragNow() {
  DropQueuedMouseMoves();
  DropQueuedKeys();
  DropQueuedClicks();
  XModule* module = GetCurrentModule();
  if (GetApplication() == nullptr || module == nullptr || module->GetTopPane() == nullptr) return;
  if (XWindow* window = module->GetWindow()) window->OnCaptureLost();
}
