// Facts about the machine that the application shell gathers when it starts: memory figures,
// the Windows version word, the speed class, low-memory mode and whether the rungway may be
// used. The shell installs its implementation (see XShellServices.h); until then the answers
// are those of a fast machine that reports no memory: memory figures 0, speed class 4, no
// low-memory mode, rungway access allowed, the Windows 95 family version 4.0.
#pragma once
#include "platform/base/WinTypes.h"

class XMachineServices {
 public:
  virtual ~XMachineServices() = default;

  // Memory figures never throw.
  virtual DWORD GetFreeMemory();
  // The free memory when it is greater than `needed`, else 0.
  virtual DWORD CheckFreeMemory(DWORD needed);
  // kind 0 total physical + page file, 1 available physical + page file, 2 memory load,
  // 3 total physical, 4 available physical, 5 total page file.
  virtual DWORD GetMemoryStatus(int kind);
  // The cached Windows version word (high bit: the Windows 3.x/Win32s and 95 family; low
  // byte: the major version).
  virtual DWORD GetOSVersionWord();
  // Speed class 0..4.
  virtual int GetSystemSpeed();
  virtual bool IsLowMemoryMode();
  virtual bool GetAllowRungwayAccess();
};

// Installs the machine's services (null: none). The installer keeps ownership.
void SetMachineServices(XMachineServices* services);

// The installed services' answers, or the defaults above.
DWORD GetFreeMemory();
DWORD CheckFreeMemory(DWORD needed);
DWORD GetMemoryStatus(int kind);
DWORD GetOSVersionWord();
int GetSystemSpeed();
bool IsLowMemoryMode();
bool GetAllowRungwayAccess();
