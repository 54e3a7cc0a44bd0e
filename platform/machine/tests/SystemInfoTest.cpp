/*
 * Checks what a Windows 95 program learns about its machine: the version, the processor and the
 * memory. The memory path is tested in pieces, with the host's meminfo text parsed to 64-bit
 * figures, those figures squeezed into the 32-bit MEMORYSTATUS, and GlobalMemoryStatus answering
 * from either a set or the real host.
 */
#include "platform/machine/SystemInfo.h"

#include "platform/base/WinError.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, ReportsWindows95Version4) {
  platform::ScopedTestMachine machine;
  const DWORD v = GetVersion();
  EXPECT_EQ(v & 0xFF, 4u);            // major
  EXPECT_EQ((v >> 8) & 0xFF, 0u);     // minor
  EXPECT_NE(v & 0x80000000u, 0u);     // not NT
  OSVERSIONINFO info;
  info.dwOSVersionInfoSize = sizeof info;
  EXPECT_EQ(sizeof info, 148u);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwMajorVersion, 4u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
  OSVERSIONINFO wrong;
  // The caller's size field tells the call which structure it was given, so a size of 100 is
  // refused with an error instead of being filled in.
  wrong.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionEx(&wrong));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  EXPECT_EQ(si.dwProcessorType, PROCESSOR_INTEL_PENTIUM);
  EXPECT_GE(si.dwNumberOfProcessors, 1u);
}

TEST(SystemInfo, MemoryFiguresNeverWrap) {
  constexpr std::uint64_t GB = 1ull << 30;
  // Each row gives host figures in bytes and the expected answer. The load comes from the
  // unclamped figures: 48 of 64 GB free gives 25, though total and available both clamp to
  // 0x7FFFFFFF. With 1 of 3 GB free it is 66, rounded down. A host with no memory gives 0.
  struct Case {
    platform::HostMemory host;
    DWORD totalPhys, availPhys, availPageFile, load;
  } cases[] = {
      {{64ull << 20, 16ull << 20, 0, 0}, 64u << 20, 16u << 20, 16u << 20, 75},
      {{64 * GB, 48 * GB, 8 * GB, 8 * GB}, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 25},
      {{3 * GB, 1 * GB, 0, 0}, 0x7FFFFFFF, 1u << 30, 1u << 30, 66},
      {{0, 0, 0, 0}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const MEMORYSTATUS s = platform::ClampMemoryStatus(c.host);
    EXPECT_EQ(s.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_EQ(s.dwTotalPhys, c.totalPhys);
    EXPECT_EQ(s.dwAvailPhys, c.availPhys);
    EXPECT_EQ(s.dwAvailPageFile, c.availPageFile);
    EXPECT_EQ(s.dwMemoryLoad, c.load);
    // Free memory as the program computes it: available physical plus available page file.
    const std::uint64_t sum = std::uint64_t(s.dwAvailPhys) + s.dwAvailPageFile;
    // Two figures of at most 0x7FFFFFFF add up to at most 0xFFFFFFFE, which still fits a DWORD.
    EXPECT_EQ(DWORD(s.dwAvailPhys + s.dwAvailPageFile), sum);
  }
  platform::SetHostMemoryForTesting(platform::HostMemory{8 * GB, 6 * GB, 0, 0});
  MEMORYSTATUS s;
  GlobalMemoryStatus(&s);
  EXPECT_EQ(s.dwTotalPhys, 0x7FFFFFFFu);
  // Passing nullopt drops the set figures, so the next call reads the real host again.
  platform::SetHostMemoryForTesting(std::nullopt);
  GlobalMemoryStatus(&s);
  EXPECT_GT(s.dwTotalPhys, 0u);
}

TEST(SystemInfo, ReadsTheHostsMemInfo) {
  // MemAvailable wins over MemFree, and a line without a figure is passed over.
  const auto m = platform::ParseMemInfo(
      "MemTotal:        2048 kB\n"
      "MemFree:          100 kB\n"
      "MemAvailable:     512 kB\n"
      "Garbage\n"
      "SwapTotal:       1024 kB\n"
      "SwapFree:    99999999 kB\n");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->totalPhys, 2048u * 1024);
  EXPECT_EQ(m->availPhys, 512u * 1024);
  EXPECT_EQ(m->availSwap, m->totalSwap);  // never more free than there is
  // Without a MemAvailable line, MemFree stands in for it.
  const auto old = platform::ParseMemInfo("MemTotal: 10 kB\nMemFree: 4 kB\n");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->availPhys, 4u * 1024);
  EXPECT_FALSE(platform::ParseMemInfo("nothing here"));
  EXPECT_FALSE(platform::ParseMemInfo(""));
}

}  // namespace
