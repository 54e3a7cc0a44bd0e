// The display-mode call of USER32. The program asks for 640 by 480 while it is active and for
// the user's mode again when it is not; the host's display is never changed: the window stays
// what the backend shows, so every request the display could meet is answered as done.
#pragma once
#include "platform/base/WinTypes.h"

// The system's device-mode record (148 bytes), shared by displays and printers.
struct DEVMODEA {
  char dmDeviceName[32] = {};
  WORD dmSpecVersion = 0;
  WORD dmDriverVersion = 0;
  WORD dmSize = 0;
  WORD dmDriverExtra = 0;
  DWORD dmFields = 0;
  SHORT dmOrientation = 0;
  SHORT dmPaperSize = 0;
  SHORT dmPaperLength = 0;
  SHORT dmPaperWidth = 0;
  SHORT dmScale = 0;
  SHORT dmCopies = 0;
  SHORT dmDefaultSource = 0;
  SHORT dmPrintQuality = 0;
  SHORT dmColor = 0;
  SHORT dmDuplex = 0;
  SHORT dmYResolution = 0;
  SHORT dmTTOption = 0;
  SHORT dmCollate = 0;
  char dmFormName[32] = {};
  WORD dmLogPixels = 0;
  DWORD dmBitsPerPel = 0;
  DWORD dmPelsWidth = 0;
  DWORD dmPelsHeight = 0;
  DWORD dmDisplayFlags = 0;
  DWORD dmDisplayFrequency = 0;
  DWORD dmICMMethod = 0;
  DWORD dmICMIntent = 0;
  DWORD dmMediaType = 0;
  DWORD dmDitherType = 0;
  DWORD dmReserved1 = 0;
  DWORD dmReserved2 = 0;
};
using DEVMODE = DEVMODEA;
static_assert(sizeof(DEVMODEA) == 148);

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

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
