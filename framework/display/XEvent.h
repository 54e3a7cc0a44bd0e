// The input event that travels, copied by value, from the window through the panes to the
// mouse trackers. Mouse events carry the pointer in the coordinates of the pane that receives
// them; key events carry the character in where.x and the virtual-key code in where.y.
#pragma once
#include "framework/core/XPoint.h"
#include "platform/windows/Messages.h"

class XEvent {
 public:
  // An empty event made by code: every field 0 except time = now and clickCount = 1.
  XEvent();
  // An event made from a message: the record copied, character 0, the Shift, Ctrl and Alt
  // flags read now, the message's time and the given click count.
  XEvent(const MSG& msg, int clickCount);

  // The window's completion of a mouse event: the second copy of the flags, where from the
  // message's lParam (two signed 16-bit client coordinates), flag 1 for a left-button press.
  void CompleteMouse();
  // The window's completion of a key event: where = (character, virtual key), flag 1 when the
  // repeat count is not 0.
  void CompleteKey();

  MSG message{};
  int character = 0;
  int shift = 0;
  int ctrl = 0;
  int alt = 0;
  DWORD time = 0;
  int clickCount = 1;
  int shift2 = 0;
  int ctrl2 = 0;
  int alt2 = 0;
  XPoint where;
  int flag = 0;
};

// The character of a key press: letters in lower case when Shift and Caps Lock agree, else
// upper case; the space, digits and punctuation of a US layout chosen by Shift; the keypad's
// digits and operators; 0 for every other key (Enter, Escape, the arrows...).
int KeyToCharacter(int virtualKey, bool shift, bool capsLock);
