// The machine's speed class, the low-memory flag, the start-up volume and the Rungways gate,
// with the caches that keep them between reads of the settings, and the two steps around the
// adult dialog (memory before it opens, the caches after it closes).
#pragma once
#include "platform/base/WinTypes.h"

#include <functional>

// The shell's own answers; the framework's functions of the same names (XShellServices.h)
// reach them through the shell's services once the program has installed them.
namespace shell {

// 0 (slowest) to 4: General "System Speed", default 4. On the first run a 386 or 486
// processor sets it to 2 (and "First Run" becomes 0 whatever the processor). Cached until
// RefreshCachedSettings.
int GetSystemSpeed();
// Set by the application's start-up: less than 12 MB of memory, or Special "Fake Low Memory".
bool IsLowMemoryMode();
void SetLowMemoryMode(bool on);
// The machine's Rungways "Allow Access", default 1; cached until RefreshCachedSettings.
bool GetAllowRungwayAccess();

}  // namespace shell

// The system wave-out volume (per cent) found when the application object was made.
int GetStartupVolume();
void SetStartupVolume(int percent);
// Before the adult dialog: with less than 6 MB of free memory every purgeable object goes.
void PurgeIfMemoryLow();
// After the adult dialog: the caches are read again on their next use, the tool-tip switch
// follows General "Enable Tooltips", and a rungways dialog closes when the current child's
// Rungways "Allow Access" is now off (UserAllowsRungwayAccess, the lock the adult dialog's
// Activity Settings page sets; the records' own gate stays the machine's).
void RefreshCachedSettings();
// How the open rungways dialog is closed when the gate shuts (the widgets install it).
void SetRungwayDialogCloser(std::function<void()> closer);
