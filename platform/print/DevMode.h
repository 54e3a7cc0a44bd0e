// A printer's device mode (the record of gdi/DeviceMode.h: the device name, the orientation,
// the copies...) and its device names (driver, device and port texts behind a header of four
// 16-bit offsets), each held in a global memory handle as the class library's application
// object and the print dialogs hand them around.
#pragma once
#include "platform/base/GlobalMemory.h"
#include "platform/gdi/DeviceMode.h"

#include <cstdint>
#include <optional>
#include <string>

struct DEVNAMES {
  WORD wDriverOffset = 0;
  WORD wDeviceOffset = 0;
  WORD wOutputOffset = 0;
  WORD wDefault = 0;
};
constexpr WORD DN_DEFAULTPRN = 0x1;

namespace platform {

struct DeviceNames {
  std::string driver, device, port;
  bool isDefault = false;
};

// A device mode holding the device name (cut to 31 characters) and the orientation.
HGLOBAL MakeDevMode(const std::string& device, SHORT orientation = DMORIENT_PORTRAIT);
// A device names block: the driver at offset 9 (one zero byte after the header), then the
// device and the port, each ended with a zero; `spare` bytes more are allocated.
HGLOBAL MakeDevNames(const DeviceNames& names, std::size_t spare = 0);
// What a handle holds; nothing for a handle that is not live or too small.
std::optional<DEVMODE> ReadDevMode(HGLOBAL devMode);
std::optional<DeviceNames> ReadDevNames(HGLOBAL devNames);

// The application's printer: the handles the class library's application object keeps,
// shared by the print setup and the framework's printing (both may be null).
struct PrinterSelection {
  HGLOBAL devMode = nullptr;
  HGLOBAL devNames = nullptr;
};
PrinterSelection& AppPrinterSelection();

}  // namespace platform
