#include "shell/system/MemoryStatus.h"

#include "platform/machine/SystemInfo.h"

#include <algorithm>
#include <cstdint>

namespace {

DWORD ClampedSum(DWORD a, DWORD b) {
  return static_cast<DWORD>(std::min<std::uint64_t>(std::uint64_t(a) + b, 0xFFFFFFFFu));
}

DWORD Figure(const MEMORYSTATUS& s, int kind) {
  switch (kind) {
    case kTotalPhysicalPlusPageFile: return ClampedSum(s.dwTotalPhys, s.dwTotalPageFile);
    case kAvailablePhysicalPlusPageFile: return ClampedSum(s.dwAvailPhys, s.dwAvailPageFile);
    case kMemoryLoad: return s.dwMemoryLoad;
    case kTotalPhysical: return s.dwTotalPhys;
    case kAvailablePhysical: return s.dwAvailPhys;
    case kTotalPageFile: return s.dwTotalPageFile;
    case kAvailablePageFile: return s.dwAvailPageFile;
    default: return 0;
  }
}

MEMORYSTATUS ReadStatus() {
  MEMORYSTATUS s;
  s.dwLength = sizeof s;
  GlobalMemoryStatus(&s);
  return s;
}

}  // namespace

namespace shell {

DWORD GetMemoryStatus(int kind) {
  if (kind < kTotalPhysicalPlusPageFile || kind > kAvailablePageFile) return 0;
  return Figure(ReadStatus(), kind);
}

void GetMemoryStatusAll(DWORD* totalPlusPageFile, DWORD* availablePlusPageFile, DWORD* load,
                        DWORD* totalPhysical, DWORD* availablePhysical, DWORD* totalPageFile,
                        DWORD* availablePageFile) {
  const MEMORYSTATUS s = ReadStatus();
  DWORD* const outs[] = {totalPlusPageFile, availablePlusPageFile, load, totalPhysical,
                         availablePhysical, totalPageFile, availablePageFile};
  for (int kind = 0; kind < 7; ++kind) {
    if (outs[kind] != nullptr) *outs[kind] = Figure(s, kind);
  }
}

// On Windows 3.x the system's own status was not usable and a helper library of the maker's
// gave the free memory; the machines this program runs on report the status of every system
// kind, so it is the one source here.
DWORD GetFreeMemory() { return GetMemoryStatus(kAvailablePhysicalPlusPageFile); }

DWORD CheckFreeMemory(DWORD minimum) {
  const DWORD free = GetFreeMemory();
  return free > minimum ? free : 0;
}

}  // namespace shell
