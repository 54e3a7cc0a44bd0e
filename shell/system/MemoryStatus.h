// The machine's memory as start-up and the memory-saving code ask about it. Figures are
// unsigned 32-bit byte counts (the memory load is a per cent); a sum of two figures is formed
// in 64 bits and clamped to the largest 32-bit value instead of wrapping (the machine's own
// figures are already clamped so that no sum of two of them wraps).
#pragma once
#include "platform/base/WinTypes.h"

enum MemoryStatusKind : int {
  kTotalPhysicalPlusPageFile = 0,
  kAvailablePhysicalPlusPageFile = 1,
  kMemoryLoad = 2,
  kTotalPhysical = 3,
  kAvailablePhysical = 4,
  kTotalPageFile = 5,
  kAvailablePageFile = 6,
};

// The shell's own answers; the framework's functions of the same names (XShellServices.h)
// reach them through the shell's services once the program has installed them.
namespace shell {

// One figure of the system's memory status; 0 for any other kind.
DWORD GetMemoryStatus(int kind);
// The seven figures in the order of the kinds; a null out value is skipped.
void GetMemoryStatusAll(DWORD* totalPlusPageFile, DWORD* availablePlusPageFile, DWORD* load,
                        DWORD* totalPhysical, DWORD* availablePhysical, DWORD* totalPageFile,
                        DWORD* availablePageFile);
// The free memory (available physical memory plus available page file).
DWORD GetFreeMemory();
// The free memory when it is above `minimum`, else 0.
DWORD CheckFreeMemory(DWORD minimum);

}  // namespace shell
