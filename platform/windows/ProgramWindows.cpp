/*
 * Looks for a top-level window by title among this program's own windows first, then through the
 * lock of that name, so a local window is raised directly without asking another process.
 */
#include "platform/windows/ProgramWindows.h"

#include "platform/machine/InstanceLock.h"
#include "platform/windows/Window.h"

#include <string>

namespace platform {

bool TopLevelWindowExists(std::string_view title) {
  const std::string t(title);
  return FindWindow(nullptr, t.c_str()) != nullptr || HeldLockNamed(title) != 0;
}

bool BringTopLevelWindowToFront(std::string_view title) {
  const std::string t(title);
  if (HWND own = FindWindow(nullptr, t.c_str())) {
    BringWindowToTop(own);
    SetForegroundWindow(own);
    return true;
  }
  return AskProcessToFront(HeldLockNamed(title));
}

}  // namespace platform
