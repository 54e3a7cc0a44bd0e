/*
 * Turns the text of the machine's Windows setting into a checked ReportedWindows, writes it back
 * as text, and packs it into the word GetVersion answers. ParseReportedWindows picks out the one
 * line that counts and ParseLine checks its parts, with the first failure ending the parse and
 * giving its reason. The limits checked there are the field widths VersionWord packs into.
 */
#include "platform/machine/WindowsVersion.h"

#include "platform/base/StringHelpers.h"

#include <cstdint>

namespace platform {
namespace {

// These words must stay among those ParseLine accepts, or a formatted setting could not be parsed
// again.
const char* FamilyName(WindowsFamily f) {
  switch (f) {
    case WindowsFamily::Win32s: return "win32s";
    case WindowsFamily::Windows: return "windows";
    case WindowsFamily::NT: return "nt";
  }
  return "windows";
}

// A decimal number of at most `digits` digits at `i`, moving `i` past it.
bool TakeNumber(std::string_view s, std::size_t& i, int digits, DWORD& out) {
  const std::size_t start = i;
  out = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < static_cast<std::size_t>(digits)) {
    out = out * 10 + static_cast<DWORD>(s[i] - '0');
    ++i;
  }
  // A number longer than the limit fails instead of being split: "1234" with 3 digits allowed
  // stops before the 4 and is refused.
  return i > start && (i == s.size() || s[i] < '0' || s[i] > '9');
}

std::optional<ReportedWindows> ParseLine(std::string_view line, std::string& error) {
  const std::size_t sp = line.find_first_of(" \t");
  const std::string family(line.substr(0, sp));
  ReportedWindows w;
  if (EqualsNoCase(family, "windows")) w.family = WindowsFamily::Windows;
  else if (EqualsNoCase(family, "nt")) w.family = WindowsFamily::NT;
  else if (EqualsNoCase(family, "win32s")) w.family = WindowsFamily::Win32s;
  else {
    error = "unknown family \"" + family + "\" (windows, nt or win32s)";
    return std::nullopt;
  }
  const std::string version = sp == std::string_view::npos ? std::string() : Trim(line.substr(sp), " \t\r");
  std::size_t i = 0;
  // For "4.0.950" the index goes from 0 to 1, past the dot to 2, and to 3 after the minor number.
  // Major and minor are held to 255 because each gets one byte in VersionWord.
  if (!TakeNumber(version, i, 3, w.major) || w.major > 255 || i >= version.size() || version[i++] != '.' ||
      !TakeNumber(version, i, 3, w.minor) || w.minor > 255) {
    error = "expected <major>.<minor>[.<build>] after the family";
    return std::nullopt;
  }
  // Replaces the default of 950, so "win32s 3.10" has build 0.
  w.build = 0;
  if (i < version.size()) {
    if (version[i++] != '.' || !TakeNumber(version, i, 5, w.build) || w.build > 0x3FFF || i != version.size()) {
      error = "bad build number (0 to 16383)";
      return std::nullopt;
    }
  }
  return w;
}

}  // namespace

std::optional<ReportedWindows> ParseReportedWindows(std::string_view text, std::string& error) {
  std::optional<ReportedWindows> found;
  int lineNo = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string line = Trim(text.substr(0, nl), " \t\r");
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::string why;
    if (found || line.find('\0') != std::string::npos) why = found ? "a second setting" : "a NUL byte in the line";
    else found = ParseLine(line, why);
    // An empty reason counts as success, so ParseLine must set one on each failing path.
    if (!why.empty()) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    }
  }
  if (!found) {
    error = "no setting in the file";
    return std::nullopt;
  }
  return found;
}

std::string FormatReportedWindows(const ReportedWindows& w) {
  return std::string("# The Windows this machine reports: windows, nt or win32s, then major.minor.build\n") +
         FamilyName(w.family) + ' ' + std::to_string(w.major) + '.' + std::to_string(w.minor) + '.' +
         std::to_string(w.build) + '\n';
}

// Examples: "nt 3.51.1057" gives 0x04213303 and "win32s 3.10" gives 0x80000A03.
DWORD VersionWord(const ReportedWindows& w) {
  DWORD high = w.build & 0x3FFF;
  if (w.family == WindowsFamily::Windows) high |= 0xC000;
  else if (w.family == WindowsFamily::Win32s) high |= 0x8000;
  return (high << 16) | ((w.minor & 0xFF) << 8) | (w.major & 0xFF);
}

}  // namespace platform
