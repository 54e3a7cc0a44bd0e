/*
 * Loads the start-up preferences from a settings store into fields and derives the data and help
 * paths from them. SetDefaults should run before Load, because each read passes the field's
 * present value as the fallback for a missing setting. Load takes the switches and tuning first,
 * then the system-specific sources, and the paths last, since BuildPaths combines them. The help
 * path and the pointer to the program's preferences are shared by the whole process, not kept per
 * object.
 */
#include "shell/settings/WPrefs.h"

#include "platform/dialogs/Help.h"

#include "framework/core/XPath.h"
#include "sound/SoundFormat.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/system/SystemVersion.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

XString g_helpFilePath;
// Not owned: the setter stores only the pointer, so the object must outlive its use here or be
// replaced by null.
const WPrefs* g_startupPrefs = nullptr;

bool EqualsIgnoringCase(const XString& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts keep bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// "C:" of "C:\Data\"; empty when the path names no drive.
XString DrivePart(const XString& path) {
  return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : XString();
}

}  // namespace

const XString& GetHelpFilePath() { return g_helpFilePath; }
const WPrefs* GetStartupPrefs() { return g_startupPrefs; }
void SetStartupPrefs(const WPrefs* prefs) { g_startupPrefs = prefs; }

WPrefs::WPrefs(XPrefs& store) : store_(store) {}

void WPrefs::SetDefaults() {
  fullAccess_ = 0;
  fullScreen_ = 1;
  displayResolutionSwitcher_ = 1;
  skipIntroMovie_ = 0;
  ignoreDirectSound_ = 0;
  ignoreMemoryRequirements_ = 0;
  resourcePath_ = LoadXString(ids::kDefaultResourcePath);
  resourceDirectory_ = LoadXString(ids::kDefaultResourceDirectory);
  // Runs after both resource fields are set, since the data path and the help file's drive come
  // from them.
  BuildPaths();
  memoryCeiling_ = kDefaultMemoryCeiling;
  subAllocThreshold_ = kDefaultSubAllocThreshold;
  store_.Flush();
}

void WPrefs::Load() {
  ReadSwitches();
  ReadTuning();
  if (IsWindows95Family()) ApplyWindows95Registry();
  // Waits until the older registry values have been applied, as they can still change
  // ignoreDirectSound_.
  SetDirectSoundAllowed(ignoreDirectSound_ == 0);
  // The copy has to come before ReadPaths, which then reads back what was copied.
  if (IsWindowsNT() && !RegistryHasInstallPath()) CopyPathsFromIniFile();
  ReadPaths();
  BuildPaths();
  store_.Flush();
}

void WPrefs::ReadSwitches() {
  using namespace ids;
  fullAccess_ = store_.GetBool(kSectionSpecial, kFullAccess, fullAccess_);
  fullScreen_ = store_.GetBool(kSectionSpecial, kFullScreen, fullScreen_);
  displayResolutionSwitcher_ =
      store_.GetBool(kSectionSpecial, kDisplayResolutionSwitcher, displayResolutionSwitcher_);
  skipIntroMovie_ = store_.GetBool(kSectionSpecial, kSkipIntroMovie, skipIntroMovie_);
  ignoreMemoryRequirements_ =
      store_.GetBool(kSectionSpecial, kIgnoreMemoryRequirements, ignoreMemoryRequirements_);
  ignoreDirectSound_ = store_.GetBool(kSectionSpecial, kIgnoreDirectSound, ignoreDirectSound_);
}

void WPrefs::ReadTuning() {
  using namespace ids;
  // The full integer range is passed, so the limits come from the lines below: a ceiling of
  // 0x400000 is raised to 0x800000, and a threshold of 5000 is cut to 1024, while -1 becomes 0.
  memoryCeiling_ = store_.GetInt(kSectionSpecial, kMemoryCeiling, memoryCeiling_, INT32_MIN, INT32_MAX);
  if (memoryCeiling_ < kMinMemoryCeiling) memoryCeiling_ = kMinMemoryCeiling;
  subAllocThreshold_ =
      store_.GetInt(kSectionSpecial, kSubAllocThreshold, subAllocThreshold_, INT32_MIN, INT32_MAX);
  if (subAllocThreshold_ < 0) subAllocThreshold_ = 0;
  if (subAllocThreshold_ > kMaxSubAllocThreshold) subAllocThreshold_ = kMaxSubAllocThreshold;
}

// Older set-ups of the Windows 95 family kept two switches as "On"/"Off" values directly under
// the maker's key; they count only while the settings themselves lack the switch.
void WPrefs::ApplyWindows95Registry() {
  const XString special = LoadXString(ids::kSectionSpecial);
  if (!store_.HasValue(special, LoadXString(ids::kDisplayResolutionSwitcher))) {
    ReadOnOff(LoadXString(ids::kAutoResizeValue), displayResolutionSwitcher_);
  }
  if (!store_.HasValue(special, LoadXString(ids::kIgnoreDirectSound))) {
    int directSound = 0;
    if (ReadOnOff(LoadXString(ids::kDirectSoundValue), directSound)) {
      // The old value says whether DirectSound is used, the field whether it is ignored, so the
      // sense is reversed: "On" gives 0 and "Off" gives 1.
      ignoreDirectSound_ = directSound ? 0 : 1;
    }
  }
}

// The registry's own "Install Path", not the ini file's behind it.
bool WPrefs::RegistryHasInstallPath() const {
  // A value that is present but empty counts as lacking, so the paths are still copied.
  return store_.HasValue(LoadXString(ids::kSectionPaths), LoadXString(ids::kInstallPath)) &&
         !store_.GetString(ids::kSectionPaths, ids::kInstallPath, "").empty();
}

// On the Windows NT family a set-up that could not write the registry left the paths in the
// program's ini file: they are copied into the registry once.
void WPrefs::CopyPathsFromIniFile() {
  using namespace ids;
  // Mode and ini path are saved first because the Init below repoints the same store object at the
  // ini file.
  const int mode = store_.GetMode();
  const XString iniPath = store_.GetIniPath();
  store_.Init(XPrefs::kPrivateIni, nullptr, LoadXString(kProgramIniFile).c_str());
  // A key the ini file lacks keeps the field's present value, and that value is then written to
  // the registry with the others.
  installPath_ = store_.GetString(kSectionPaths, kInstallPath, installPath_);
  resourcePath_ = store_.GetString(kSectionPaths, kResourcePath, resourcePath_);
  resourceDirectory_ = store_.GetString(kSectionPaths, kResourceDirectory, resourceDirectory_);
  // The store must leave private-ini mode before the writes below, or they would go back to the
  // ini file; a store that began in that mode therefore ends in registry mode.
  store_.Init(mode == XPrefs::kPrivateIni ? XPrefs::kRegistry : mode, HKEY_LOCAL_MACHINE,
              iniPath.empty() ? nullptr : iniPath.c_str());
  store_.SetString(kSectionPaths, kInstallPath, installPath_);
  store_.SetString(kSectionPaths, kResourcePath, resourcePath_);
  store_.SetString(kSectionPaths, kResourceDirectory, resourceDirectory_);
}

void WPrefs::ReadPaths() {
  using namespace ids;
  installPath_ = store_.GetString(kSectionPaths, kInstallPath, installPath_);
  resourcePath_ = store_.GetString(kSectionPaths, kResourcePath, resourcePath_);
  resourceDirectory_ = store_.GetString(kSectionPaths, kResourceDirectory, resourceDirectory_);
}

void WPrefs::SaveResourcePaths() {
  store_.SetString(ids::kSectionPaths, ids::kResourcePath, resourcePath_);
  store_.SetString(ids::kSectionPaths, ids::kResourceDirectory, resourceDirectory_);
  store_.Flush();
}

void WPrefs::SetResourceDrive(char letter) {
  if (resourcePath_.size() >= 2 && resourcePath_[1] == ':') {
    // Only the letter changes: 'E' turns "C:" into "E:", and with the directory "\Data\" the data
    // path becomes "E:\Data\".
    resourcePath_[0] = letter;
  } else {
    resourcePath_ = XString(1, letter) + ":";
  }
  // The field now differs from what is stored, so the store is marked as having changes;
  // SaveResourcePaths does the writing.
  store_.SetDirty();
  BuildPaths();
}

void WPrefs::BuildPaths() {
  installPath_ = ::GetAppFolder().Text();  // whatever "Install Path" said
  // The parts are joined with no separator added, so the directory must bring its own backslashes.
  // This line comes before the help path, which takes its drive from dataPath_: "C:\Data\" gives
  // "C:" and then "C:\NEBRIX\NEBRIX4.HLP" on the Windows 95 family. Without a drive, the help path
  // starts at the backslash.
  dataPath_ = resourcePath_ + resourceDirectory_;
  g_helpFilePath = DrivePart(dataPath_) +
                   LoadXString(IsWindows95Family() ? ids::kHelpFile95 : ids::kHelpFileOther);
  platform::SetHelpFilePath(g_helpFilePath);  // the class library's help file
}

int WPrefs::ReadOnOff(const XString& valueName, int& value) const {
  if (store_.GetMode() == XPrefs::kPrivateIni) return 0;
  // A missing value comes back as the empty default, matches neither word and falls through to 0.
  const XString text = store_.QueryAppString(valueName, XString());
  if (EqualsIgnoringCase(text, "On")) {
    value = 1;
    return 1;
  }
  if (EqualsIgnoringCase(text, "Off")) {
    value = 0;
    return 1;
  }
  return 0;
}
