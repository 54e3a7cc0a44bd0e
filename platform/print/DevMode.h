// A printer's device mode (the 148-byte record of the Windows 95 family: the device name, the
// orientation, the copies...) and its device names (driver, device and port texts behind a
// header of four 16-bit offsets), each held in a global memory handle as the class library's
// application object and the print dialogs hand them around.
#pragma once
#include "platform/base/GlobalMemory.h"

#include <cstdint>
#include <optional>
#include <string>

constexpr int CCHDEVICENAME = 32, CCHFORMNAME = 32;

struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME] = {};
  WORD dmSpecVersion = 0;
  WORD dmDriverVersion = 0;
  WORD dmSize = 0;
  WORD dmDriverExtra = 0;
  DWORD dmFields = 0;
  SHORT dmOrientation = 0;
  SHORT dmPaperSize = 0;
  SHORT dmPaperLength = 0;
  SHORT dmPaperWidth = 0;
  SHORT dmScale = 0;
  SHORT dmCopies = 0;
  SHORT dmDefaultSource = 0;
  SHORT dmPrintQuality = 0;
  SHORT dmColor = 0;
  SHORT dmDuplex = 0;
  SHORT dmYResolution = 0;
  SHORT dmTTOption = 0;
  SHORT dmCollate = 0;
  char dmFormName[CCHFORMNAME] = {};
  WORD dmLogPixels = 0;
  DWORD dmBitsPerPel = 0;
  DWORD dmPelsWidth = 0;
  DWORD dmPelsHeight = 0;
  DWORD dmDisplayFlags = 0;
  DWORD dmDisplayFrequency = 0;
  DWORD dmICMMethod = 0;
  DWORD dmICMIntent = 0;
  DWORD dmMediaType = 0;
  DWORD dmDitherType = 0;
  DWORD dmReserved1 = 0;
  DWORD dmReserved2 = 0;
};
static_assert(sizeof(DEVMODE) == 148, "the device mode is the system's 148-byte record");
using DEVMODEA = DEVMODE;

constexpr DWORD DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_COPIES = 0x100;
constexpr SHORT DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;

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
