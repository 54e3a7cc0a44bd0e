// The display-mode switch of the full-screen frame, through the system's "ChangeDisplaySettingsA"
// looked up by name in "USER32" (else "ChangeDisplaySettings"); the platform's table of
// libraries answers it and the host's display never changes. Each call is a trace line:
//   shell step=display-mode width=640 height=480 bits=0 result=0
#pragma once
#include "platform/base/WinTypes.h"

// 1 on success. With width and height both non-zero the display goes to that size (and the
// bits per pixel when not 0) with the flags; otherwise back to the mode of the system's
// settings. 0 when the call cannot be found or the display refuses.
int SwitchDisplayMode(int height, int width, int bitsPerPixel, DWORD flags);

// The full-screen change flag.
constexpr DWORD kFullScreenChange = 0x00000004;
