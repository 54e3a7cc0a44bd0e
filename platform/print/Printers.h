// The printers of the machine: WIN.INI [Devices] lists them ("name=driver,port"), [windows]
// "device" names the default ("name,driver,port"). A printer's page (size and margins in its
// pixels, its resolution) is WIN.INI [PrinterPages] "name=width,height,dpi,offset x,offset y",
// else a US Letter page at 300 dots an inch with quarter-inch margins (2550 by 3300, 75).
#pragma once
#include "platform/gdi/PrinterDC.h"
#include "platform/print/DevMode.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PrinterInfo {
  std::string name, driver, port;
  PrinterPageSpec page;
};

std::vector<PrinterInfo> InstalledPrinters();
// The printer of [windows] "device" when it is installed, else the first installed one.
std::optional<PrinterInfo> DefaultPrinter();
// An installed printer by name, without regard to case.
std::optional<PrinterInfo> FindPrinter(const std::string& name);
PrinterPageSpec PageSpecOf(const std::string& printerName);

// A context on an installed printer; landscape swaps the page's sides. Null for a printer
// that is not installed. Installed as CreateDC's maker by EnsurePrinting.
HDC CreatePrinterContext(const std::string& device, const DEVMODE* devMode);
void EnsurePrinting();

}  // namespace platform
