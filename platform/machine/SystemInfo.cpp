/*
 * Answers the Win32 version, memory and processor queries from the machine's settings and the
 * host's own figures. The version calls read the current machine's Windows setting each time they
 * run. Memory figures come from the test override when one is set, else from /proc/meminfo, else
 * from the C library's page counts; they stay 64-bit byte counts until ClampMemoryStatus fits them
 * into the 32-bit record. The override is shared between threads, so its mutex covers both setting
 * and reading it.
 */
#include "platform/machine/SystemInfo.h"

#include "platform/base/WinError.h"
#include "platform/machine/Machine.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace platform {
namespace {

// 2147483647; twice that is 4294967294, one below the largest DWORD.
constexpr std::uint64_t kMaxFigure = 0x7FFFFFFF;

std::mutex g_memoryMutex;
std::optional<HostMemory> g_testMemory;

// The limit is applied in 64 bits, before the narrowing: 4 GB (0x100000000) becomes 0x7FFFFFFF,
// where a bare cast would give 0.
DWORD Clamp(std::uint64_t v) { return static_cast<DWORD>(std::min(v, kMaxFigure)); }

HostMemory ReadHostMemory() {
  {
    std::lock_guard lock(g_memoryMutex);
    if (g_testMemory) return *g_testMemory;
  }
  std::ifstream in("/proc/meminfo");
  std::stringstream ss;
  ss << in.rdbuf();
  // A file that cannot be opened leaves the text empty, so ParseMemInfo answers nothing and the
  // page counts below take over; swap then stays 0.
  if (auto m = ParseMemInfo(ss.str())) return *m;
  // Without /proc: the page counts of the C library.
  HostMemory m;
  const long page = ::sysconf(_SC_PAGESIZE);
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long avail = ::sysconf(_SC_AVPHYS_PAGES);
  // sysconf answers -1 for a figure it does not know; without the checks that would turn into a
  // huge unsigned count.
  if (page > 0 && pages > 0) m.totalPhys = std::uint64_t(page) * std::uint64_t(pages);
  if (page > 0 && avail > 0) m.availPhys = std::uint64_t(page) * std::uint64_t(avail);
  return m;
}

}  // namespace

// Cuts the text at newlines and each line at its first colon. "MemTotal:   16384 kB" gives the key
// "MemTotal" and 16384, stored as 16777216 bytes; the unit itself is not read.
std::optional<HostMemory> ParseMemInfo(std::string_view text) {
  HostMemory m;
  bool any = false, haveAvailable = false;
  std::uint64_t memFree = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon);
    std::size_t i = colon + 1;
    while (i < line.size() && line[i] == ' ') ++i;
    std::uint64_t kb = 0;
    std::size_t digits = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 18; ++i, ++digits) {
      kb = kb * 10 + static_cast<unsigned>(line[i] - '0');
    }
    if (digits == 0) continue;
    const std::uint64_t bytes = kb * 1024;
    if (key == "MemTotal") m.totalPhys = bytes, any = true;
    else if (key == "MemAvailable") m.availPhys = bytes, haveAvailable = true, any = true;
    else if (key == "MemFree") memFree = bytes, any = true;
    else if (key == "SwapTotal") m.totalSwap = bytes, any = true;
    else if (key == "SwapFree") m.availSwap = bytes, any = true;
  }
  if (!any) return std::nullopt;
  // Decided after the loop, because MemFree may be read before it is known whether a MemAvailable
  // line follows.
  if (!haveAvailable) m.availPhys = memFree;
  m.availPhys = std::min(m.availPhys, m.totalPhys);
  m.availSwap = std::min(m.availSwap, m.totalSwap);
  return m;
}

MEMORYSTATUS ClampMemoryStatus(const HostMemory& memory) {
  MEMORYSTATUS s;
  s.dwLength = sizeof(MEMORYSTATUS);
  const std::uint64_t availPhys = std::min(memory.availPhys, memory.totalPhys);
  // The load comes from the unclamped figures: 8 GB with 2 GB available is 75 percent, although
  // both reported sizes are cut to the same limit. The capped availPhys keeps the unsigned
  // subtraction from wrapping, and a total of 0 must not reach the division.
  s.dwMemoryLoad = memory.totalPhys == 0
                       ? 0
                       : static_cast<DWORD>((memory.totalPhys - availPhys) * 100 / memory.totalPhys);
  s.dwTotalPhys = Clamp(memory.totalPhys);
  s.dwAvailPhys = Clamp(availPhys);
  // The page file of the Windows 95 family spans physical memory and the swap space.
  s.dwTotalPageFile = Clamp(memory.totalPhys + memory.totalSwap);
  s.dwAvailPageFile = Clamp(availPhys + std::min(memory.availSwap, memory.totalSwap));
  s.dwTotalVirtual = 0x7FFE0000;  // 2 GB less the guard regions
  // Free address space is reported as no more than the page file could back.
  s.dwAvailVirtual = std::min<DWORD>(s.dwTotalVirtual, s.dwAvailPageFile);
  return s;
}

void SetHostMemoryForTesting(std::optional<HostMemory> memory) {
  std::lock_guard lock(g_memoryMutex);
  g_testMemory = memory;
}

}  // namespace platform

DWORD GetVersion() { return platform::VersionWord(platform::CurrentMachine().Windows()); }

BOOL GetVersionEx(OSVERSIONINFO* info) {
  // The caller has to set the size field first; on a refusal the record is left untouched.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const platform::ReportedWindows w = platform::CurrentMachine().Windows();
  info->dwMajorVersion = w.major;
  info->dwMinorVersion = w.minor;
  // The Windows 95 family puts the version above the build number; NT has the build alone.
  info->dwBuildNumber = w.family == platform::WindowsFamily::NT ? w.build : (w.major << 24) | (w.minor << 16) | w.build;
  info->dwPlatformId = w.family == platform::WindowsFamily::NT       ? VER_PLATFORM_WIN32_NT
                       : w.family == platform::WindowsFamily::Win32s ? VER_PLATFORM_WIN32s
                                                                     : VER_PLATFORM_WIN32_WINDOWS;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  *status = platform::ClampMemoryStatus(platform::ReadHostMemory());
}

void GetSystemInfo(SYSTEM_INFO* info) {
  if (!info) return;
  *info = SYSTEM_INFO{};
  info->wProcessorArchitecture = 0;
  info->dwPageSize = 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(std::uintptr_t(0x00010000));
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(std::uintptr_t(0x7FFEFFFF));
  const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
  info->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(std::min(cpus, 32L)) : 1;
  // One bit per processor, so 4 give 0xF. Shifting a 32-bit value by 32 is undefined, hence the
  // separate case for 32; the cap above keeps the count within the mask.
  info->dwActiveProcessorMask =
      info->dwNumberOfProcessors >= 32 ? 0xFFFFFFFFu : ((1u << info->dwNumberOfProcessors) - 1);
  info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
  info->dwAllocationGranularity = 65536;
  info->wProcessorLevel = 5;
}
