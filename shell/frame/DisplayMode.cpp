/*
 * Looks up the system's mode-change function at run time, asks it for a size or for the stored
 * settings, traces the outcome and reduces it to 1 or 0. Callers must mind the order of the
 * parameters: height comes before width.
 */
#include "shell/frame/DisplayMode.h"

#include "platform/base/Trace.h"
#include "platform/windows/DisplaySettings.h"
#include "platform/windows/Libraries.h"

#include <string>

int SwitchDisplayMode(int height, int width, int bitsPerPixel, DWORD flags) {
  using ChangeProc = LONG (*)(DEVMODEA*, DWORD);
  HMODULE user = LoadLibraryA("USER32");
  if (user == nullptr) return 0;
  auto change = reinterpret_cast<ChangeProc>(GetProcAddress(user, "ChangeDisplaySettingsA"));
  if (change == nullptr) change = reinterpret_cast<ChangeProc>(GetProcAddress(user, "ChangeDisplaySettings"));
  // Starts as a failure so that a function that is not found is traced and answered as one.
  LONG result = DISP_CHANGE_FAILED;
  if (change != nullptr) {
    // One zero is enough to choose the way back: 640 by 0 restores the settings, and the caller's
    // flags are then ignored.
    if (height != 0 && width != 0) {
      DEVMODEA mode{};
      mode.dmSize = sizeof mode;
      mode.dmPelsWidth = static_cast<DWORD>(width);
      mode.dmPelsHeight = static_cast<DWORD>(height);
      mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
      if (bitsPerPixel != 0) {
        mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
        // The system reads only the members named in dmFields, so a depth of 0 is simply not asked
        // for.
        mode.dmFields |= DM_BITSPERPEL;
      }
      result = change(&mode, flags);
    } else {
      result = change(nullptr, 0);
    }
  }
  FreeLibrary(user);
  platform::Trace::Line("shell", {{"step", "display-mode"},
                                  {"width", std::to_string(width)},
                                  {"height", std::to_string(height)},
                                  {"bits", std::to_string(bitsPerPixel)},
                                  {"result", std::to_string(result)}});
  return result == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}
