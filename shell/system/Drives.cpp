/*
 * Turns the system's cluster counts into byte figures and its drive bitmask into a string of
 * letters.
 */
#include "shell/system/Drives.h"

#include "platform/machine/Machine.h"

#include <algorithm>
#include <cstdint>

namespace {

DWORD Bytes(DWORD clusters, DWORD sectorsPerCluster, DWORD bytesPerSector) {
  // Multiplied in 64 bits: 65536 clusters of 128 sectors of 512 bytes make 4 GiB, which clamps to
  // 0xFFFFFFFF instead of wrapping to 0.
  const std::uint64_t n = std::uint64_t(clusters) * sectorsPerCluster * bytesPerSector;
  return static_cast<DWORD>(std::min<std::uint64_t>(n, 0xFFFFFFFFu));
}

}  // namespace

int GetDriveFreeSpace(char letter, DWORD* freeBytes, DWORD* totalBytes) {
  const char root[] = {letter, ':', '\\', 0};
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpace(letter != 0 ? root : nullptr, &sectorsPerCluster, &bytesPerSector,
                        &freeClusters, &totalClusters)) {
    return 0;
  }
  if (freeBytes) *freeBytes = Bytes(freeClusters, sectorsPerCluster, bytesPerSector);
  if (totalBytes) *totalBytes = Bytes(totalClusters, sectorsPerCluster, bytesPerSector);
  return 1;
}

int GetDrivesOfType(std::string& letters, UINT type, bool include) {
  letters.clear();
  const DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    // Bit 0 stands for A, so a mask of 0xC yields C and D.
    if ((mask & (DWORD(1) << i)) == 0) continue;
    const char letter = static_cast<char>('A' + i);
    const char root[] = {letter, ':', '\\', 0};
    // Type 0 takes each existing drive, whatever `include` says.
    if (type == 0 || (GetDriveType(root) == type) == include) letters += letter;
  }
  return letters.empty() ? 0 : 1;
}
