/*
 * Exercises the shell's memory, drive, wave-out and display queries against the platform layer's
 * test settings, so the expected figures are fixed. The memory and wave-out tests override a host
 * figure and hand it back with std::nullopt, since an override outlives the call that sets it. The
 * drive tests add a floppy drive to a scoped test machine. Tables pair an input with its expected
 * answer, and a failure names the case.
 */
#include "shell/system/CIC.h"
#include "shell/system/Drives.h"
#include "shell/system/MemoryStatus.h"
#include "shell/system/WaveDevices.h"
#include "platform/audio/WaveOut.h"
#include "platform/machine/Machine.h"
#include "platform/machine/SystemInfo.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t kMB = 1024 * 1024;

// The host's memory fixed for the lifetime of a test.
class HostMemory {
 public:
  // Only one override exists at a time: destroying any HostMemory clears it, so two must not
  // overlap in one test.
  explicit HostMemory(platform::HostMemory m) { platform::SetHostMemoryForTesting(m); }
  ~HostMemory() { platform::SetHostMemoryForTesting(std::nullopt); }
};

TEST(MemoryStatusTest, EachKindIsOneFigure) {
  // With 64 MB physical and 32 MB swap the total page file is 64 + 32 = 96 MB, and the available
  // one 16 + 8 = 24 MB. The load is the share of physical memory in use: (64 - 16) / 64 = 75
  // percent. Kinds 7, 9 and -1 are expected to give 0.
  HostMemory host({.totalPhys = 64 * kMB, .availPhys = 16 * kMB, .totalSwap = 32 * kMB, .availSwap = 8 * kMB});
  // The page file of the Windows 95 family spans physical memory and swap.
  struct Case {
    int kind;
    std::uint64_t bytes;
  } cases[] = {
      {kTotalPhysicalPlusPageFile, 64 * kMB + 96 * kMB}, {kAvailablePhysicalPlusPageFile, 16 * kMB + 24 * kMB},
      {kMemoryLoad, 75},         {kTotalPhysical, 64 * kMB},
      {kAvailablePhysical, 16 * kMB}, {kTotalPageFile, 96 * kMB},
      {kAvailablePageFile, 24 * kMB}, {7, 0},
      {9, 0},                    {-1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::GetMemoryStatus(c.kind), c.bytes) << "kind " << c.kind;
  // The variables start at 1, so a figure that was never filled in cannot pass for a result.
  DWORD total = 1, load = 1, availPage = 1;
  shell::GetMemoryStatusAll(&total, nullptr, &load, nullptr, nullptr, nullptr, &availPage);
  EXPECT_EQ(total, 160 * kMB);
  EXPECT_EQ(load, 75u);
  EXPECT_EQ(availPage, 24 * kMB);
  shell::GetMemoryStatusAll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);  // nothing to fill
}

// A host with more memory than 32 bits can count: every figure stays at most 2 GB - 1 and the
// sums of two never wrap.
TEST(MemoryStatusTest, LargeMachinesNeverWrap) {
  HostMemory host({.totalPhys = 64 * 1024 * kMB, .availPhys = 48 * 1024 * kMB, .totalSwap = 8 * 1024 * kMB,
                   .availSwap = 8 * 1024 * kMB});
  EXPECT_EQ(shell::GetMemoryStatus(kTotalPhysical), 0x7FFFFFFFu);
  // Each operand is capped at 0x7FFFFFFF, so the sum is 0xFFFFFFFE, which still fits in 32 bits.
  EXPECT_EQ(shell::GetMemoryStatus(kTotalPhysicalPlusPageFile), 0xFFFFFFFEu);
  EXPECT_EQ(shell::GetMemoryStatus(kAvailablePhysicalPlusPageFile), 0xFFFFFFFEu);
  EXPECT_GE(shell::GetFreeMemory(), 7u * kMB);  // start-up's 7 MB check passes
  EXPECT_EQ(shell::CheckFreeMemory(7 * kMB), 0xFFFFFFFEu);
}

TEST(MemoryStatusTest, CheckFreeMemoryAnswersOnlyAboveTheMinimum) {
  // Without swap the available page file equals the available physical memory, so the free figure
  // counts it twice: 4 + 4 = 8 MB.
  HostMemory host({.totalPhys = 8 * kMB, .availPhys = 4 * kMB, .totalSwap = 0, .availSwap = 0});
  EXPECT_EQ(shell::GetFreeMemory(), 8 * kMB);  // available physical + available page file
  EXPECT_EQ(shell::CheckFreeMemory(7 * kMB), 8 * kMB);
  // The comparison is strict: exactly the minimum already answers 0.
  EXPECT_EQ(shell::CheckFreeMemory(8 * kMB), 0u);
  EXPECT_EQ(shell::CheckFreeMemory(9 * kMB), 0u);
}

class DrivesTest : public ::testing::Test {
 protected:
  DrivesTest() {
    std::filesystem::create_directories(m_.Root() / "floppy");
    m_.machine().SetDrive({'A', platform::DriveKind::Removable, "floppy"});
  }
  platform::ScopedTestMachine m_;
};

TEST_F(DrivesTest, DrivesByType) {
  // Starts with text in it to show that the call replaces the string and does not append to it.
  std::string letters = "stale";
  struct Case {
    UINT type;
    bool include;
    const char* letters;
  } cases[] = {
      {0, false, "ACD"},
      {DRIVE_REMOVABLE, false, "CD"},
      {DRIVE_REMOVABLE, true, "A"},
      {DRIVE_CDROM, true, "D"},
      {DRIVE_FIXED, true, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    EXPECT_EQ(GetDrivesOfType(letters, c.type, c.include), 1);
    EXPECT_EQ(letters, c.letters);
  }
  // No drive matches: the answer is 0, and the letters of the last case must be cleared as well.
  EXPECT_EQ(GetDrivesOfType(letters, DRIVE_RAMDISK, true), 0);
  EXPECT_EQ(letters, "");
}

TEST_F(DrivesTest, FreeSpaceOfADrive) {
  DWORD free = 0, total = 0;
  ASSERT_EQ(GetDriveFreeSpace('C', &free, &total), 1);
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  DWORD currentFree = 0, currentTotal = 0;
  // Drive 0 stands for the current drive, so its total must equal the one read for C.
  ASSERT_EQ(GetDriveFreeSpace(0, &currentFree, &currentTotal), 1);  // the current drive is C:
  EXPECT_EQ(currentTotal, total);
  EXPECT_EQ(GetDriveFreeSpace('C', nullptr, nullptr), 1);
  ASSERT_EQ(GetDriveFreeSpace('D', &free, nullptr), 1);
  EXPECT_EQ(free, 0u);  // nothing can be written on a CD
  EXPECT_EQ(GetDriveFreeSpace('Q', &free, &total), 0);
  // Removing the host folder behind A: leaves the drive defined but empty.
  std::filesystem::remove_all(m_.Root() / "floppy");
  EXPECT_EQ(GetDriveFreeSpace('A', &free, &total), 0);  // no disk in the drive
}

TEST(WaveDevicesTest, TheMapperAndTheDevicesThatExist) {
  struct Case {
    UINT devices, id;
    int valid;
  } cases[] = {{1, WAVE_MAPPER, 1}, {1, 0, 1}, {1, 1, 0}, {1, 7, 0}, {0, WAVE_MAPPER, 0}, {0, 0, 0}};
  // Ids run from 0 to the count minus 1, so with one device id 1 is already refused. With no
  // devices the mapper passes the range check and fails at reading the capabilities.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.devices << " devices, id " << c.id);
    platform::SetWaveOutDeviceCount(c.devices);
    EXPECT_EQ(IsWaveDeviceValid(c.id), c.valid);
  }
  platform::SetWaveOutDeviceCount(std::nullopt);
}

TEST(DisplayTest, TheDisplaysColourDepthThroughAnInformationContext) {
  EXPECT_EQ(GetDisplayBitsPerPixel(), 8);
  CIC ic;
  // Before CreateIC succeeds there is no context to ask, and the answer is 0.
  EXPECT_EQ(ic.GetDeviceCaps(BITSPIXEL), 0);
  EXPECT_EQ(ic.CreateIC("DISPLAY", nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(ic.GetDeviceCaps(BITSPIXEL), 8);
  CIC printer;
  EXPECT_EQ(printer.CreateIC("NOSUCHDRIVER", nullptr, nullptr, nullptr), 0);
}

}  // namespace
