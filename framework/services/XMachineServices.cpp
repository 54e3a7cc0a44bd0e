/*
 * Answers questions about the machine from the installed services, or from fixed defaults in the
 * base class. The choice is made anew at each call, so an install takes effect at once.
 */
#include "framework/services/XMachineServices.h"

namespace {

XMachineServices* g_installed = nullptr;

XMachineServices& Services() {
  static XMachineServices none;
  return g_installed ? *g_installed : none;
}

}  // namespace

DWORD XMachineServices::GetFreeMemory() { return 0; }
// Zero for any amount: free memory of 0 is never greater than what is needed.
DWORD XMachineServices::CheckFreeMemory(DWORD) { return 0; }
DWORD XMachineServices::GetMemoryStatus(int) { return 0; }
// The high bit marks the family, the low byte 4 is the major version and the next byte 0 the minor
// one.
DWORD XMachineServices::GetOSVersionWord() { return 0x80000004u; }  // as the platform reports
int XMachineServices::GetSystemSpeed() { return 4; }
bool XMachineServices::IsLowMemoryMode() { return false; }
bool XMachineServices::GetAllowRungwayAccess() { return true; }

void SetMachineServices(XMachineServices* services) { g_installed = services; }

DWORD GetFreeMemory() { return Services().GetFreeMemory(); }
DWORD CheckFreeMemory(DWORD needed) { return Services().CheckFreeMemory(needed); }
DWORD GetMemoryStatus(int kind) { return Services().GetMemoryStatus(kind); }
DWORD GetOSVersionWord() { return Services().GetOSVersionWord(); }
int GetSystemSpeed() { return Services().GetSystemSpeed(); }
bool IsLowMemoryMode() { return Services().IsLowMemoryMode(); }
bool GetAllowRungwayAccess() { return Services().GetAllowRungwayAccess(); }
