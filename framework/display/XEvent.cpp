/*
 * Turns a window message into an XEvent in two steps: the constructor samples the modifier keys,
 * then CompleteMouse or CompleteKey derives where and flag from the stored message.
 */
#include "framework/display/XEvent.h"

#include "platform/base/Clock.h"
#include "platform/windows/Input.h"

namespace {
int Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0 ? 1 : 0; }
}  // namespace

XEvent::XEvent() : time(timeGetTime()) {}

XEvent::XEvent(const MSG& msg, int clicks)
    : message(msg),
      shift(Held(VK_SHIFT)),
      ctrl(Held(VK_CONTROL)),
      alt(Held(VK_MENU)),
      time(msg.time),
      clickCount(clicks) {}

void XEvent::CompleteMouse() {
  shift2 = shift;
  ctrl2 = ctrl;
  alt2 = alt;
  where = XPoint(GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam));
  flag = message.message == WM_LBUTTONDOWN ? 1 : 0;
}

// Uses character as it stands, so that field must be set before this call; otherwise where.x is 0.
void XEvent::CompleteKey() {
  shift2 = shift;
  ctrl2 = ctrl;
  alt2 = alt;
  where = XPoint(character, static_cast<LONG>(message.wParam));
  flag = LOWORD(static_cast<DWORD>(message.lParam)) != 0 ? 1 : 0;
}

int KeyToCharacter(int virtualKey, bool shift, bool capsLock) {
  // The cast keeps codes 128 to 255 positive where char is signed.
  return static_cast<unsigned char>(platform::UsLayoutChar(virtualKey, shift, capsLock));
}
