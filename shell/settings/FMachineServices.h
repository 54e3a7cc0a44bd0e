// The shell's answers to what the framework asks about the machine (XMachineServices): the
// memory figures, the version word, the speed class, the low-memory flag and the Rungways
// gate, from the shell's system checks and settings. The application object installs it.
#pragma once
#include "framework/services/XMachineServices.h"

class FMachineServices : public XMachineServices {
 public:
  DWORD GetFreeMemory() override;
  DWORD CheckFreeMemory(DWORD needed) override;
  DWORD GetMemoryStatus(int kind) override;
  DWORD GetOSVersionWord() override;
  int GetSystemSpeed() override;
  bool IsLowMemoryMode() override;
  bool GetAllowRungwayAccess() override;
};
