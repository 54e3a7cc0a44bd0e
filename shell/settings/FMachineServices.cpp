/*
 * Forwards the framework's questions about the machine to the shell's own functions and keeps no
 * state here, so any caching or first-run effect happens behind the call.
 */
#include "shell/settings/FMachineServices.h"

#include "shell/system/MemoryStatus.h"
#include "shell/settings/ShellSettings.h"
#include "shell/system/SystemVersion.h"

// Without the shell:: qualifier the call would find this member and recurse forever.
DWORD FMachineServices::GetFreeMemory() { return shell::GetFreeMemory(); }
DWORD FMachineServices::CheckFreeMemory(DWORD needed) { return shell::CheckFreeMemory(needed); }
DWORD FMachineServices::GetMemoryStatus(int kind) { return shell::GetMemoryStatus(kind); }
DWORD FMachineServices::GetOSVersionWord() { return GetOSVersionInfo().version; }
int FMachineServices::GetSystemSpeed() { return shell::GetSystemSpeed(); }
bool FMachineServices::IsLowMemoryMode() { return shell::IsLowMemoryMode(); }
bool FMachineServices::GetAllowRungwayAccess() { return shell::GetAllowRungwayAccess(); }
