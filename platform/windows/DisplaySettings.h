// The display-mode call of USER32. The program asks for 640 by 480 while it is active and for
// the user's mode again when it is not; the host's display is never changed: the window stays
// what the backend shows, so every request the display could meet is answered as done.
#pragma once
#include "platform/gdi/DeviceMode.h"

constexpr DWORD CDS_UPDATEREGISTRY = 0x00000001;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;

constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_RESTART = 1;
constexpr LONG DISP_CHANGE_BADFLAGS = -4;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;

// Null, or a mode of at most 8 bits a pixel whose fields are named in dmFields and whose size
// is at least 640 by 480 (and dmSize the record's): DISP_CHANGE_SUCCESSFUL, and nothing
// changes. A record of another size: DISP_CHANGE_BADMODE.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
inline LONG ChangeDisplaySettings(DEVMODEA* mode, DWORD flags) { return ChangeDisplaySettingsA(mode, flags); }
