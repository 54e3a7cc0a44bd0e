// What the shell's tests share: a fresh machine whose program is C:\NEBRIX\NEBRIX.EXE, the
// machine store on the registry under the maker's key (texts from the main program's
// resource script) with "nebrix.ini" behind it, the users part of the shell's services, and readers of what the store
// wrote: the registry file and the ini files, read back from disk.
#pragma once
#include "framework/settings/XPrefs.h"
#include "framework/core/XString.h"
#include "framework/services/XMainWindowServices.h"
#include "framework/services/XShellServices.h"
#include "framework/services/XUserServices.h"
#include "platform/base/WinError.h"
#include "platform/machine/Profile.h"
#include "platform/machine/Registry.h"
#include "platform/testing/TestMachine.h"
#include "shell/users/SUserList.h"
#include "sound/SoundFormat.h"
#include "sound/SoundSettings.h"
#include "shell/settings/ShellSettings.h"
#include "shell/users/FUserServices.h"
#include "shell/settings/MachineStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace shell_tests {

// A main window that takes every module request.
class RecordingMainWindow : public XMainWindowServices {
 public:
  BOOL PostOpenModule(LONG id) override {
    requested.push_back(id);
    return TRUE;
  }
  std::vector<LONG> requested;
};

class ShellFixture : public ::testing::Test {
 protected:
  ShellFixture() {
    machine_.machine().SetProgramPath("C:\\NEBRIX\\NEBRIX.EXE");
    OpenMachineStore();
    SetUserServices(&users_);
    SetMainWindowServices(&mainWindow_);
    RefreshCachedSettings();
    ResetSoundSettings();
  }
  ~ShellFixture() override {
    DeleteUsers();
    SetUserServices(nullptr);
    SetMainWindowServices(nullptr);
    SetPrefsApplicationKeys("", "nebrix.ini");
    GetMachinePrefs().Init(XPrefs::kRegistry, HKEY_LOCAL_MACHINE, nullptr);
    RefreshCachedSettings();
    ToolTipsEnabled = 1;
    ResetSoundSettings();
  }

  // The sound layer as a fresh run has it: full volume, no reverse stereo, DirectSound allowed.
  static void ResetSoundSettings() {
    sound::SetMasterVolume(100);
    sound::SetReverseStereo(false);
    SetDirectSoundAllowed(true);
  }

  // A value of the machine store as the registry file holds it.
  std::optional<std::string> StoredString(const std::string& section, const std::string& key) const {
    platform::Registry registry(machine_.Root() / "registry.dat");
    HKEY k = nullptr;
    const std::string path = "Software\\Orvane\\Vantoro Nebrix Raverazi\\" + section;
    if (registry.OpenKey(HKEY_LOCAL_MACHINE, path.c_str(), &k) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<std::string> out;
    if (registry.QueryValue(k, key.c_str(), &type, nullptr, &size) == ERROR_SUCCESS) {
      std::string data(size, '\0');
      registry.QueryValue(k, key.c_str(), &type, reinterpret_cast<BYTE*>(data.data()), &size);
      if (type == REG_DWORD && size == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.data());
        out = std::to_string(static_cast<int>(b[0] | (b[1] << 8) | (b[2] << 16) | (DWORD(b[3]) << 24)));
      } else {
        out = data.substr(0, data.find('\0'));
      }
    }
    registry.CloseKey(k);
    return out;
  }

  // Writes a value into the machine store's registry.
  void StoreString(UINT section, UINT key, const std::string& text) {
    ASSERT_TRUE(GetMachinePrefs().SetString(section, key, text));
  }
  void StoreInt(UINT section, UINT key, LONG value) { ASSERT_TRUE(GetMachinePrefs().SetInt(section, key, value)); }

  // An ini file's value as the file on disk holds it.
  std::optional<std::string> IniValue(const std::string& file, const std::string& section,
                                      const std::string& key) const {
    if (!std::filesystem::exists(machine_.Host(file))) return std::nullopt;
    return platform::IniFile::Parse(machine_.ReadHostFile(file)).Get(section, key);
  }
  bool HostExists(const std::string& windowsPath) const {
    return std::filesystem::exists(std::filesystem::symlink_status(machine_.Host(windowsPath)));
  }

  platform::ScopedTestMachine machine_;
  FUserServices users_;
  RecordingMainWindow mainWindow_;
};

}  // namespace shell_tests
