// What the system says about itself: the Windows the machine reports (by default the Windows 95
// family, version 4.0, build 950; platform/machine/WindowsVersion.h), a Pentium
// processor, and the host's memory figures clamped so that no 32-bit figure, and no sum of two
// of them, wraps (each at most 2 GB - 1, as the Windows 95 family reports them).
#pragma once
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string_view>

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize = 0;  // must be sizeof(OSVERSIONINFO), 148
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  char szCSDVersion[128] = {};
};
using OSVERSIONINFOA = OSVERSIONINFO;

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct MEMORYSTATUS {
  DWORD dwLength = 0;
  DWORD dwMemoryLoad = 0;  // percent of physical memory in use
  DWORD dwTotalPhys = 0;
  DWORD dwAvailPhys = 0;
  DWORD dwTotalPageFile = 0;
  DWORD dwAvailPageFile = 0;
  DWORD dwTotalVirtual = 0;
  DWORD dwAvailVirtual = 0;
};

constexpr DWORD PROCESSOR_INTEL_386 = 386;
constexpr DWORD PROCESSOR_INTEL_486 = 486;
constexpr DWORD PROCESSOR_INTEL_PENTIUM = 586;

struct SYSTEM_INFO {
  WORD wProcessorArchitecture = 0;  // PROCESSOR_ARCHITECTURE_INTEL
  WORD wReserved = 0;
  DWORD dwPageSize = 0;
  LPVOID lpMinimumApplicationAddress = nullptr;
  LPVOID lpMaximumApplicationAddress = nullptr;
  DWORD dwActiveProcessorMask = 0;
  DWORD dwNumberOfProcessors = 0;
  DWORD dwProcessorType = 0;
  DWORD dwAllocationGranularity = 0;
  WORD wProcessorLevel = 0;
  WORD wProcessorRevision = 0;
};

// Low byte the major version (4), next byte the minor (0), high bit set for the Windows 95
// family, then the build number: 0xC3B60004 by default (platform::VersionWord).
DWORD GetVersion();
// Fills the record when its size field is 148; otherwise FALSE with ERROR_INVALID_PARAMETER.
BOOL GetVersionEx(OSVERSIONINFO* info);
inline BOOL GetVersionExA(OSVERSIONINFOA* info) { return GetVersionEx(info); }
void GlobalMemoryStatus(MEMORYSTATUS* status);
void GetSystemInfo(SYSTEM_INFO* info);

namespace platform {

// The host's memory in bytes.
struct HostMemory {
  std::uint64_t totalPhys = 0, availPhys = 0, totalSwap = 0, availSwap = 0;
};
// Reads the text of /proc/meminfo (MemTotal, MemAvailable or else MemFree, SwapTotal,
// SwapFree, in kB); lines it does not know are skipped; nothing found reads as nothing.
std::optional<HostMemory> ParseMemInfo(std::string_view text);
// The figures GlobalMemoryStatus reports for the host's memory.
MEMORYSTATUS ClampMemoryStatus(const HostMemory& memory);
// Tests fix the host's figures (nullopt returns to the host's own).
void SetHostMemoryForTesting(std::optional<HostMemory> memory);

}  // namespace platform
