// Input: the backend's raw events turned into mouse and key messages for the windows, the key
// state (as of the message being handled, and at this moment), the cursor position and its
// confinement, and the US-layout characters of keys.
#pragma once
#include "platform/backend/Events.h"
#include "platform/windows/Messages.h"
#include "platform/windows/VirtualKeys.h"

namespace platform {

class Input {
 public:
  // Moves every waiting backend event into messages. The input thread's message queue calls
  // this before it looks for messages.
  static void Pump();
  // Turns one event into messages (tests may call it directly).
  static void HandleEvent(const BackendEvent& e);

  // The key state as of the last input message taken from the queue (GetKeyState) and now
  // (GetAsyncKeyState). Bit 15 down; bit 0 toggled (Caps Lock, Num Lock, Scroll Lock).
  static SHORT KeyState(int vk);
  static SHORT AsyncKeyState(int vk);
  static bool AsyncDown(int vk) { return (AsyncKeyState(vk) & 0x8000) != 0; }
  // Sets a lock key's toggle (the host's Caps Lock when the program starts, which the backend
  // reports as a LockKey event).
  static void SetToggled(int vk, bool on);

  // Forgets every key and button held, the double-click memory and the quit count (tests,
  // and the program losing the user).
  static void Reset();

  // Called by the message queue when it hands out an input message with removal.
  static void MessageTaken(const MSG& msg);

  // The window that gets the quit request from the backend (WM_CLOSE); by default the first
  // top-level window made.
  static void SetMainWindow(HWND hwnd);
  static HWND MainWindow();
};

// The character a key gives on a US keyboard: letters upper case when exactly one of Shift
// and Caps Lock is on; digits, space and punctuation plain or shifted by Shift; the keypad's
// digits and operators. 0 for every other key.
char UsLayoutChar(int vk, bool shift, bool capsLock);

// The character TranslateMessage makes for a key press: UsLayoutChar, and the control
// characters Windows gives (Enter 13, Backspace 8, Tab 9, Escape 27, Ctrl+letter 1..26).
char TranslatedChar(int vk, bool shift, bool capsLock, bool ctrl);

}  // namespace platform

SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetCursorPos(POINT* p);
BOOL SetCursorPos(int x, int y);
// Keeps the cursor inside a screen rectangle; null frees it.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);
