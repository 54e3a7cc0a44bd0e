// The version of Windows the machine reports (GetVersion, GetVersionEx): a machine setting, kept
// in the machine folder's "windows.txt" so that a test (or a person trying the programs' version
// checks) can make the machine a Windows NT 3.51 or a Windows 3.1 with Win32s. The file holds one
// line, "<family> <major>.<minor>[.<build>]":
//
//   windows 4.0.950     the Windows 95 family (what a machine without the file reports)
//   nt 3.51.1057        Windows NT
//   win32s 3.10         Windows 3.1 with Win32s
//
// Blank lines and lines starting with '#' are skipped. A file that cannot be read is reported
// and the default stands.
#pragma once
#include "platform/base/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class WindowsFamily { Win32s, Windows, NT };

struct ReportedWindows {
  WindowsFamily family = WindowsFamily::Windows;
  DWORD major = 4;
  DWORD minor = 0;
  DWORD build = 950;  // at most 0x3FFF, what GetVersion's high word holds
  friend bool operator==(const ReportedWindows&, const ReportedWindows&) = default;
};

// The setting of a "windows.txt" text; nothing, with the reason, when it cannot be read.
std::optional<ReportedWindows> ParseReportedWindows(std::string_view text, std::string& error);
std::string FormatReportedWindows(const ReportedWindows& windows);

// GetVersion's word: the major version in the low byte, the minor in the next, then the build;
// the top bit is set for the Windows 95 family and Win32s (and the next one for the 95 family).
DWORD VersionWord(const ReportedWindows& windows);

}  // namespace platform
