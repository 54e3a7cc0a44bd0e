/*
 * Answers questions about the machine's settings from file-level variables, so repeated calls need
 * not go back to the store. The speed and the Rungways gate are read while their cache is stale,
 * and RefreshCachedSettings makes both stale again. The low-memory flag and the start-up volume
 * are plain values that hold whatever was last set.
 */
#include "shell/settings/ShellSettings.h"

#include "framework/settings/XPrefs.h"
#include "framework/core/XPurgeable.h"
#include "framework/services/XShellServices.h"
#include "shell/system/MemoryStatus.h"
#include "shell/users/Progress.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/system/SystemVersion.h"
#include "widgets/kit/RungwayProgress.h"

#include <utility>

namespace {

constexpr DWORD kLowFreeMemory = 0x600000;  // 6 MB

template <typename T>
struct Cached {
  bool stale = true;
  T value{};
};

Cached<int> g_speed;
Cached<bool> g_rungwayAccess;
bool g_lowMemory = false;
int g_startupVolume = 100;
std::function<void()> g_rungwayDialogCloser;

XPrefs& Machine() { return GetMachinePrefs(); }

bool IsSlowProcessor(DWORD type) { return type == PROCESSOR_INTEL_386 || type == PROCESSOR_INTEL_486; }

}  // namespace

namespace shell {

int GetSystemSpeed() {
  if (g_speed.stale) {
    // This step must precede the read below: on a first run with a 486 it stores 2, which that
    // read then picks up instead of the default 4. Clearing the flag keeps a later change of speed
    // from being overwritten.
    if (Machine().GetBool(ids::kSectionGeneral, ids::kFirstRun, 1)) {
      if (IsSlowProcessor(GetOSVersionInfo().systemInfo.dwProcessorType)) {
        Machine().SetInt(ids::kSectionGeneral, ids::kSystemSpeed, 2);
      }
      Machine().SetBool(ids::kSectionGeneral, ids::kFirstRun, 0);
    }
    g_speed.value = Machine().GetInt(ids::kSectionGeneral, ids::kSystemSpeed, 4, 0, 4);
    g_speed.stale = false;
  }
  return g_speed.value;
}

bool IsLowMemoryMode() { return g_lowMemory; }
void SetLowMemoryMode(bool on) { g_lowMemory = on; }

bool GetAllowRungwayAccess() {
  if (g_rungwayAccess.stale) {
    g_rungwayAccess.value = Machine().GetBool(ids::kSectionRungways, ids::kAllowAccess, 1) != 0;
    g_rungwayAccess.stale = false;
  }
  return g_rungwayAccess.value;
}

}  // namespace shell

int GetStartupVolume() { return g_startupVolume; }
void SetStartupVolume(int percent) { g_startupVolume = percent; }

void PurgeIfMemoryLow() {
  GetOSVersionInfo();
  // The comparison is strict, so exactly 6 MB free purges nothing.
  if (shell::GetFreeMemory() < kLowFreeMemory) PurgeAll();
}

void RefreshCachedSettings() {
  g_speed.stale = true;
  g_rungwayAccess.stale = true;
  InvalidateAgeScore();
  // The tool-tip switch has no stale flag, so it is read at once.
  ToolTipsEnabled = Machine().GetBool(ids::kSectionGeneral, ids::kEnableTooltips, 1);
  // The child's own lock, which the adult dialog sets; the records' gate stays the machine's.
  if (!UserAllowsRungwayAccess() && g_rungwayDialogCloser) g_rungwayDialogCloser();
}

void SetRungwayDialogCloser(std::function<void()> closer) { g_rungwayDialogCloser = std::move(closer); }
