/*
 * Packs a printer's mode and names into global memory blocks and reads them back. The Make
 * functions return a handle or null; the Read functions return copies, so their results do not
 * depend on the block afterwards. AppPrinterSelection holds one pair of handles for the whole
 * program and neither makes nor frees them.
 */
#include "platform/print/DevMode.h"

#include <cstring>

namespace platform {

HGLOBAL MakeDevMode(const std::string& device, SHORT orientation) {
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODE));
  if (!h) return nullptr;
  DEVMODE dm;
  std::strncpy(dm.dmDeviceName, device.c_str(), CCHDEVICENAME - 1);
  dm.dmSize = sizeof(DEVMODE);
  dm.dmSpecVersion = 0x400;
  dm.dmFields = DM_ORIENTATION;
  // Anything but landscape becomes portrait, 0 included.
  dm.dmOrientation = orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm.dmCopies = 1;
  std::memcpy(GlobalLock(h), &dm, sizeof dm);
  GlobalUnlock(h);
  return h;
}

HGLOBAL MakeDevNames(const DeviceNames& names, std::size_t spare) {
  const std::size_t driverAt = 9;
  // With texts of 3, 7 and 5 characters the device starts at 13, the port at 21, and the size is
  // 27.
  const std::size_t deviceAt = driverAt + names.driver.size() + 1;
  const std::size_t portAt = deviceAt + names.device.size() + 1;
  const std::size_t size = portAt + names.port.size() + 1;
  // The offsets are 16-bit, so they must fit; `spare` is not counted, as no offset points into it.
  if (size > 0xFFFF) return nullptr;
  HGLOBAL h = GlobalAlloc(GHND, size + spare);
  if (!h) return nullptr;
  auto* b = static_cast<char*>(GlobalLock(h));
  DEVNAMES dn;
  dn.wDriverOffset = static_cast<WORD>(driverAt);
  dn.wDeviceOffset = static_cast<WORD>(deviceAt);
  dn.wOutputOffset = static_cast<WORD>(portAt);
  dn.wDefault = names.isDefault ? DN_DEFAULTPRN : 0;
  std::memcpy(b, &dn, sizeof dn);
  std::memcpy(b + driverAt, names.driver.c_str(), names.driver.size() + 1);
  std::memcpy(b + deviceAt, names.device.c_str(), names.device.size() + 1);
  std::memcpy(b + portAt, names.port.c_str(), names.port.size() + 1);
  GlobalUnlock(h);
  return h;
}

std::optional<DEVMODE> ReadDevMode(HGLOBAL devMode) {
  if (GlobalSize(devMode) < sizeof(DEVMODE)) return std::nullopt;
  DEVMODE dm;
  std::memcpy(&dm, GlobalLock(devMode), sizeof dm);
  GlobalUnlock(devMode);
  dm.dmDeviceName[CCHDEVICENAME - 1] = 0;
  dm.dmFormName[CCHFORMNAME - 1] = 0;
  return dm;
}

std::optional<DeviceNames> ReadDevNames(HGLOBAL devNames) {
  const std::size_t size = GlobalSize(devNames);
  if (size < sizeof(DEVNAMES)) return std::nullopt;
  const auto* b = static_cast<const char*>(GlobalLock(devNames));
  DEVNAMES dn;
  std::memcpy(&dn, b, sizeof dn);
  // Each text must start inside the block and end with a zero inside it.
  auto text = [&](WORD at) -> std::optional<std::string> {
    // A smaller offset would point into the header. Refusing one at or past the end also keeps
    // size - at above zero for the search.
    if (at < sizeof(DEVNAMES) || at >= size) return std::nullopt;
    const void* end = std::memchr(b + at, 0, size - at);
    if (!end) return std::nullopt;
    return std::string(b + at, static_cast<const char*>(end));
  };
  auto driver = text(dn.wDriverOffset), device = text(dn.wDeviceOffset), port = text(dn.wOutputOffset);
  GlobalUnlock(devNames);
  // One bad text refuses all three.
  if (!driver || !device || !port) return std::nullopt;
  return DeviceNames{*driver, *device, *port, (dn.wDefault & DN_DEFAULTPRN) != 0};
}

PrinterSelection& AppPrinterSelection() {
  static PrinterSelection s;
  return s;
}

}  // namespace platform
