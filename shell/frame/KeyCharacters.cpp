/*
 * Decides VK_OEM_3 here, where Shift and Caps Lock cancel out, and leaves other keys to
 * KeyToCharacter.
 */
#include "shell/frame/KeyCharacters.h"

#include "framework/display/XEvent.h"
#include "platform/windows/VirtualKeys.h"

int ViewKeyCharacter(int virtualKey, bool shift, bool capsLock) {
  if (virtualKey == VK_OEM_3) return shift == capsLock ? '`' : '~';
  return KeyToCharacter(virtualKey, shift, capsLock);
}
