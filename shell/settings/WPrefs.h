// The start-up preferences: the part of the machine settings that start-up needs before any
// window exists. The switches of the section "Special", the heap pool's tuning and the paths
// from which everything else is found (program folder, data folder, help file). Loaded once at
// start-up from the machine settings store (registry, with "nebrix.ini" for what the registry
// lacks); only the resource paths are ever written back.
#pragma once
#include "framework/settings/XPrefs.h"
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

class WPrefs {
 public:
  // The memory ceiling's floor and default, and the threshold's default and ceiling.
  static constexpr LONG kMinMemoryCeiling = 0x800000;
  static constexpr LONG kDefaultMemoryCeiling = 0x1000000;
  static constexpr LONG kDefaultSubAllocThreshold = 272;
  static constexpr LONG kMaxSubAllocThreshold = 1024;

  // Bound to a settings store (the machine store normally); the strings start empty.
  explicit WPrefs(XPrefs& store = GetMachinePrefs());
  virtual ~WPrefs() = default;
  WPrefs(const WPrefs&) = delete;
  WPrefs& operator=(const WPrefs&) = delete;

  // The built-in values, then BuildPaths; the store is marked clean.
  virtual void SetDefaults();
  // Reads the switches, the tuning and the paths from the store (see the source for the
  // order and the Windows NT and 95 rules), then BuildPaths.
  virtual void Load();
  // Writes the resource path and directory into "1.02" and marks the store clean.
  virtual void SaveResourcePaths();

  // The data disc was found in this drive: the resource path's drive becomes the letter (or
  // the whole resource path, when it names no drive). Not written to the store here.
  void SetResourceDrive(char letter);
  // Install path, data path and the help file path from the fields.
  void BuildPaths();
  // A registry value directly under the maker's key that says "On" or "Off" (any case): 1 with
  // `value` set to 1 or 0; any other text, a missing value or no registry gives 0 and leaves
  // `value` alone.
  int ReadOnOff(const XString& valueName, int& value) const;

  bool FullAccess() const { return fullAccess_ != 0; }
  bool FullScreen() const { return fullScreen_ != 0; }
  bool DisplayResolutionSwitcher() const { return displayResolutionSwitcher_ != 0; }
  bool SkipIntroMovie() const { return skipIntroMovie_ != 0; }
  bool IgnoreDirectSound() const { return ignoreDirectSound_ != 0; }
  bool IgnoreMemoryRequirements() const { return ignoreMemoryRequirements_ != 0; }
  const XString& ResourcePath() const { return resourcePath_; }
  const XString& ResourceDirectory() const { return resourceDirectory_; }
  // The program folder, always with its trailing backslash.
  const XString& InstallPath() const { return installPath_; }
  // The resource path followed by the resource directory ("C:\Data\" by default).
  const XString& DataPath() const { return dataPath_; }
  LONG MemoryCeiling() const { return memoryCeiling_; }
  LONG SubAllocThreshold() const { return subAllocThreshold_; }
  XPrefs& Store() const { return store_; }

 private:
  void ReadSwitches();
  void ReadTuning();
  void ApplyWindows95Registry();
  bool RegistryHasInstallPath() const;
  void CopyPathsFromIniFile();
  void ReadPaths();

  XPrefs& store_;
  XString resourcePath_;
  XString resourceDirectory_;
  int fullAccess_ = 0;
  int fullScreen_ = 0;
  int displayResolutionSwitcher_ = 0;
  int skipIntroMovie_ = 0;
  int ignoreDirectSound_ = 0;
  int ignoreMemoryRequirements_ = 0;
  XString installPath_;
  XString dataPath_;
  LONG memoryCeiling_ = 0;
  LONG subAllocThreshold_ = 0;
};

// The program's help file: the drive of the data path and "\NEBRIX\NEBRIX4.HLP" on the
// Windows 95 family ("\NEBRIX\NEBRIX3.HLP" on other systems); empty until BuildPaths.
const XString& GetHelpFilePath();

// The start-up preferences of the running program (its application object's member), or
// null before the program has made them.
const WPrefs* GetStartupPrefs();
void SetStartupPrefs(const WPrefs* prefs);
