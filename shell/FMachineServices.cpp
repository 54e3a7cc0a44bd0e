/*
 * Answers questions about memory, speed, system version and rungway access by forwarding to the
 * shell's free functions, keeping no state here.
 */
#include "shell/FMachineServices.h"

#include "shell/MemoryStatus.h"
#include "shell/ShellSettings.h"
#include "shell/SystemVersion.h"

// The shell:: qualifier is needed: unqualified, the name would find this member first and the call
// would recurse without end.
DWORD FMachineServices::GetFreeMemory() { return shell::GetFreeMemory(); }
DWORD FMachineServices::CheckFreeMemory(DWORD needed) { return shell::CheckFreeMemory(needed); }
DWORD FMachineServices::GetMemoryStatus(int kind) { return shell::GetMemoryStatus(kind); }
DWORD FMachineServices::GetOSVersionWord() { return GetOSVersionInfo().version; }
int FMachineServices::GetSystemSpeed() { return shell::GetSystemSpeed(); }
bool FMachineServices::IsLowMemoryMode() { return shell::IsLowMemoryMode(); }
bool FMachineServices::GetAllowRungwayAccess() { return shell::GetAllowRungwayAccess(); }
