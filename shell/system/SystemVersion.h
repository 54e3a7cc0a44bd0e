// Which system the program runs on, read once and kept for the whole run. Every part of the
// program tells the three kinds of system apart by the plain version number alone:
//   Windows NT family   the top bit of the high word clear;
//   Windows 95 family   that bit set and a major version (the low byte) of 4 or more;
//   Windows 3.x         that bit set and a major version below 4 (Win32s).
#pragma once
#include "platform/base/WinTypes.h"
#include "platform/machine/SystemInfo.h"

enum class SystemKind { WindowsNT, Windows95, Windows3 };

// The system version record: the plain version number (as GetVersion gives it), the system
// information (the processor type among others) and the extended version record, whose size
// field is 0 when the extended call is missing or fails.
struct SystemVersion {
  DWORD version = 0;
  SYSTEM_INFO systemInfo;
  OSVERSIONINFO extended;

  SystemKind Kind() const;
  DWORD MajorVersion() const { return version & 0xFF; }
  DWORD MinorVersion() const { return (version >> 8) & 0xFF; }
};

SystemKind SystemKindOf(DWORD version);

// The record, filled by the first call only.
const SystemVersion& GetOSVersionInfo();
// Shorthands on the record.
inline SystemKind GetSystemKind() { return GetOSVersionInfo().Kind(); }
inline bool IsWindowsNT() { return GetSystemKind() == SystemKind::WindowsNT; }
inline bool IsWindows95Family() { return GetSystemKind() == SystemKind::Windows95; }
inline bool IsWindows3() { return GetSystemKind() == SystemKind::Windows3; }

// Another system for the lifetime of a scope (tests): the plain version number and the
// processor type; the extended record follows the version's kind.
class ScopedSystemVersion {
 public:
  explicit ScopedSystemVersion(DWORD version, DWORD processorType = PROCESSOR_INTEL_PENTIUM);
  ~ScopedSystemVersion();
  ScopedSystemVersion(const ScopedSystemVersion&) = delete;
  ScopedSystemVersion& operator=(const ScopedSystemVersion&) = delete;

 private:
  const SystemVersion* previous_;
  SystemVersion version_;
};
