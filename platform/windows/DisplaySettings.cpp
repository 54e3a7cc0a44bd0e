/*
 * Checks a requested mode and answers with a code; it keeps no state.
 */
#include "platform/windows/DisplaySettings.h"

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  // Flags are checked first, so an unknown flag is refused even with a null mode, which otherwise
  // succeeds.
  if (flags & ~(CDS_UPDATEREGISTRY | CDS_TEST | CDS_FULLSCREEN)) return DISP_CHANGE_BADFLAGS;
  if (!mode) return DISP_CHANGE_SUCCESSFUL;
  if (mode->dmSize != sizeof(DEVMODEA)) return DISP_CHANGE_BADMODE;
  if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel > 8) return DISP_CHANGE_BADMODE;
  if ((mode->dmFields & DM_PELSWIDTH) && mode->dmPelsWidth < 640) return DISP_CHANGE_BADMODE;
  if ((mode->dmFields & DM_PELSHEIGHT) && mode->dmPelsHeight < 480) return DISP_CHANGE_BADMODE;
  return DISP_CHANGE_SUCCESSFUL;
}
