/*
 * Names the application's registry keys, then points the machine store at HKEY_LOCAL_MACHINE with
 * the ini file's name.
 */
#include "shell/settings/MachineStore.h"

#include "framework/settings/XPrefs.h"
#include "shell/resources/ShellStringIds.h"

void OpenMachineStore() {
  SetPrefsApplicationKeys(LoadXString(ids::kMakerName), LoadXString(ids::kProductTitle));
  GetMachinePrefs().Init(XPrefs::kRegistry, HKEY_LOCAL_MACHINE, LoadXString(ids::kProgramIniFile).c_str());
}
