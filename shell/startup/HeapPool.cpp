/*
 * Hands the loaded memory settings to the allocator and keeps the small-block threshold, which
 * reads 0 until a set-up has succeeded.
 */
#include "shell/startup/HeapPool.h"

#include "framework/core/XMemory.h"
#include "framework/settings/XPrefs.h"
#include "platform/base/Trace.h"
#include "shell/resources/ShellMessages.h"
#include "shell/settings/WPrefs.h"

#include <string>

namespace {
WORD g_threshold = 0;
}  // namespace

WORD GetSmallBlockThreshold() { return g_threshold; }

UINT SetUpHeapPool(const WPrefs& prefs, XPrefs& store) {
  store.FlushOnce();
  // Going through DWORD first keeps the widening free of sign extension: a LONG with its top bit
  // set would otherwise become a huge 64-bit ceiling.
  const std::uint64_t ceiling = static_cast<std::uint64_t>(static_cast<DWORD>(prefs.MemoryCeiling()));
  if (!GlobalAllocationCounter().SetPoolCeiling(ceiling)) {
    platform::Trace::Line("shell", {{"step", "heap-pool"}, {"refused", std::to_string(ceiling)}});
    return ids::kMemoryLow;
  }
  store.FlushOnce();
  g_threshold = static_cast<WORD>(prefs.SubAllocThreshold() & 0xFFFF);
  platform::Trace::Line("shell", {{"step", "heap-pool"},
                                  {"ceiling", std::to_string(ceiling)},
                                  {"threshold", std::to_string(g_threshold)}});
  return 0;
}
