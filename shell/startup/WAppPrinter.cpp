// The printer set-up of the main program: the saved printer becomes the application's when
// WIN.INI [Devices] has it. Kept apart from WApp.cpp, as the printer's device-mode record and
// the display's share a name.
#include "shell/startup/WApp.h"

#include "framework/settings/XPrefs.h"
#include "platform/base/StringHelpers.h"
#include "platform/base/Trace.h"
#include "platform/machine/Profile.h"
#include "platform/print/DevMode.h"
#include "platform/windows/MessageBox.h"
#include "shell/resources/ShellMessages.h"
#include "shell/resources/ShellStringIds.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kMaxDeviceNames = 1000;
constexpr std::size_t kDevNamesSpare = 108;

// The key names of the section, as WIN.INI lists them.
std::vector<std::string> DeviceNames(const std::string& section) {
  std::vector<char> buffer(kMaxDeviceNames + 2, '\0');
  const DWORD n = GetProfileString(section.c_str(), nullptr, "", buffer.data(), kMaxDeviceNames);
  std::vector<std::string> names;
  for (DWORD i = 0; i < n && buffer[i] != 0;) {
    names.emplace_back(&buffer[i]);
    i += static_cast<DWORD>(names.back().size()) + 1;
  }
  return names;
}

// A value of WIN.INI whole, however long it is.
std::string ProfileText(const std::string& section, const std::string& key) {
  for (DWORD size = 256;; size *= 2) {
    std::vector<char> buffer(size, '\0');
    const DWORD n = GetProfileString(section.c_str(), key.c_str(), "", buffer.data(), size);
    if (n + 1 < size || size >= (1u << 20)) return std::string(buffer.data(), n);
  }
}

// A device mode of the system's record, zero but for the device's name (cut to the field's 31
// characters and its zero).
HGLOBAL DeviceModeFor(const std::string& device) {
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODE));
  if (h == nullptr) return nullptr;
  auto* dm = static_cast<DEVMODE*>(GlobalLock(h));
  std::strncpy(dm->dmDeviceName, device.c_str(), CCHDEVICENAME - 1);
  GlobalUnlock(h);
  return h;
}

}  // namespace

void WApp::InitPrinter(int interactive) {
  const std::string section = LoadXString(ids::kSectionDevices);
  const std::vector<std::string> devices = DeviceNames(section);
  if (devices.empty()) {
    platform::Trace::Line("shell", {{"step", "printer"}, {"printer", "none"}});
    if (interactive) AfxMessageBox(LoadXString(ids::kNoPrinters), MB_OK | MB_ICONINFORMATION);
    return;
  }
  XPrefs& machine = GetMachinePrefs();
  const std::string saved = machine.GetString(ids::kSectionGeneral, ids::kPrinterName, "");
  if (!saved.empty()) {
    bool found = false;
    for (const std::string& device : devices) {
      if (!platform::EqualsNoCase(device, saved)) continue;
      found = true;
      // "driver,port": the driver up to the first comma, the port after it.
      const std::string entry = ProfileText(section, device);
      const std::size_t comma = entry.find(',');
      platform::DeviceNames names;
      names.driver = entry.substr(0, comma);
      names.device = device;
      names.port = comma == std::string::npos ? std::string() : entry.substr(comma + 1);
      SetDevMode(DeviceModeFor(device));
      SetDevNames(platform::MakeDevNames(names, kDevNamesSpare));
      platform::Trace::Line("shell", {{"step", "printer"}, {"printer", device}});
      break;
    }
    if (!found) {
      platform::Trace::Line("shell", {{"step", "printer"}, {"missing", saved}});
      if (!interactive) return;
      std::string text = LoadXString(ids::kPrinterNotFound);
      if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, saved);
      AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
  }
  if (!interactive) return;
  OnFilePrintSetup();
  if (const std::optional<DEVMODE> dm = platform::ReadDevMode(GetDevMode())) {
    const std::string name(dm->dmDeviceName, strnlen(dm->dmDeviceName, CCHDEVICENAME));
    machine.SetString(ids::kSectionGeneral, ids::kPrinterName, name);
  }
}
