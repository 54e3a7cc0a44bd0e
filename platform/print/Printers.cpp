/*
 * Reads the installed printers and their page sizes from the profile and makes printer contexts
 * from them. The lookups go through InstalledPrinters, which reads the profile anew on each call,
 * so changed settings take effect without a restart. CreatePrinterContext builds on FindPrinter,
 * and EnsurePrinting must run before CreateDC can reach it.
 */
#include "platform/print/Printers.h"

#include "platform/machine/Profile.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace platform {
namespace {

std::string ProfileText(const char* section, const char* key) {
  std::string buf(4096, '\0');
  // The returned count leaves out the closing zero, so the resize cuts the buffer to the text
  // itself.
  const DWORD n = GetProfileString(section, key, "", buf.data(), static_cast<DWORD>(buf.size()));
  buf.resize(n);
  return buf;
}

std::vector<std::string> Keys(const char* section) {
  std::string buf(16384, '\0');
  // A null key asks for the names of all keys in the section, each ended by a zero byte; an empty
  // name ends the list.
  const DWORD n = GetProfileString(section, nullptr, "", buf.data(), static_cast<DWORD>(buf.size()));
  std::vector<std::string> keys;
  std::size_t at = 0;
  while (at < n) {
    const std::size_t end = buf.find('\0', at);
    if (end == std::string::npos || end == at) break;
    keys.push_back(buf.substr(at, end - at));
    at = end + 1;
  }
  return keys;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
  return s.substr(b);
}

// Only the device name and mode matter here; driver and port are ignored, since the profile
// already ties them to the name.
HDC MakeFor(const char*, const char* device, const char*, const void* devMode) {
  if (!device) return nullptr;
  return CreatePrinterContext(device, static_cast<const DEVMODE*>(devMode));
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// The entry counts as a whole: a missing number, a wrong separator or a value out of range gives
// the default page, never a mixture of both.
PrinterPageSpec PageSpecOf(const std::string& printerName) {
  PrinterPageSpec spec{2550, 3300, 300, 75, 75};
  const std::string v = ProfileText("PrinterPages", printerName.c_str());
  if (v.empty()) return spec;
  std::istringstream in(v);
  int n[5];
  char comma = 0;
  for (int i = 0; i < 5; ++i) {
    if (!(in >> n[i])) return spec;
    if (i < 4 && !(in >> comma && comma == ',')) return spec;
  }
  // Sizes and resolution must be positive, the resolution because StartDoc divides by it; margins
  // may be zero.
  if (n[0] <= 0 || n[1] <= 0 || n[2] <= 0 || n[3] < 0 || n[4] < 0) return spec;
  return PrinterPageSpec{n[0], n[1], n[2], n[3], n[4]};
}

std::vector<PrinterInfo> InstalledPrinters() {
  std::vector<PrinterInfo> out;
  for (const std::string& name : Keys("Devices")) {
    const std::string entry = ProfileText("Devices", name.c_str());
    PrinterInfo p;
    p.name = name;
    const std::size_t comma = entry.find(',');
    // Without a comma the whole entry is the driver and the port stays empty.
    p.driver = Trimmed(entry.substr(0, comma));
    p.port = comma == std::string::npos ? "" : Trimmed(entry.substr(comma + 1));
    p.page = PageSpecOf(name);
    out.push_back(std::move(p));
  }
  return out;
}

std::optional<PrinterInfo> FindPrinter(const std::string& name) {
  for (PrinterInfo& p : InstalledPrinters()) {
    if (SameName(p.name, name)) return p;
  }
  return std::nullopt;
}

std::optional<PrinterInfo> DefaultPrinter() {
  const std::string device = ProfileText("windows", "device");
  // Only the first field counts: "Test Printer,NEBRIX,LPT1:" gives "Test Printer".
  const std::string name = Trimmed(device.substr(0, device.find(',')));
  if (!name.empty()) {
    if (auto p = FindPrinter(name)) return p;
  }
  auto all = InstalledPrinters();
  if (all.empty()) return std::nullopt;
  return all.front();
}

HDC CreatePrinterContext(const std::string& device, const DEVMODE* devMode) {
  auto p = FindPrinter(device);
  if (!p) return nullptr;
  PrinterPageSpec spec = p->page;
  // Margins turn with the sides: 2500 by 3300 becomes 3300 by 2500.
  if (devMode && devMode->dmOrientation == DMORIENT_LANDSCAPE) {
    std::swap(spec.width, spec.height);
    std::swap(spec.offsetX, spec.offsetY);
  }
  auto* dc = new PrinterDC(spec);
  // Uses the profile's spelling of the name, not the caller's; this is the name the spooler
  // receives.
  dc->SetDeviceName(p->name);
  return dc;
}

void EnsurePrinting() {
  // Repeated calls, also from several threads, install the maker once.
  static std::once_flag once;
  std::call_once(once, [] { SetPrinterDCMaker(&MakeFor); });
}

}  // namespace platform
