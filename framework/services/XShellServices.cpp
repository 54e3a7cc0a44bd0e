/*
 * Passes one shell pointer, or null, to the four separate concern installers.
 */
#include "framework/services/XShellServices.h"

int ToolTipsEnabled = 1;

void SetShellServices(XShellServices* shell) {
  SetMainWindowServices(shell);
  SetAppPaletteServices(shell);
  SetMachineServices(shell);
  SetUserServices(shell);
}
