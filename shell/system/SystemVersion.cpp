/*
 * Reads the system's version once, sorts it into a kind by the plain number, and lets a scoped
 * object substitute another record, which lookups prefer while it lives.
 */
#include "shell/system/SystemVersion.h"

namespace {

const SystemVersion* g_override = nullptr;

SystemVersion ReadSystemVersion() {
  SystemVersion v;
  v.version = GetVersion();
  GetSystemInfo(&v.systemInfo);
  v.extended.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  // The reset also clears the size set above, which marks the extended record as absent.
  if (!GetVersionExA(&v.extended)) v.extended = OSVERSIONINFO{};
  return v;
}

}  // namespace

SystemKind SystemKindOf(DWORD version) {
  // The top bit comes first because major version 4 alone is ambiguous: 0x00000004 is NT,
  // 0x80000004 is Windows 95.
  if ((version & 0x80000000u) == 0) return SystemKind::WindowsNT;
  return (version & 0xFF) >= 4 ? SystemKind::Windows95 : SystemKind::Windows3;
}

SystemKind SystemVersion::Kind() const { return SystemKindOf(version); }

const SystemVersion& GetOSVersionInfo() {
  if (g_override != nullptr) return *g_override;
  static const SystemVersion record = ReadSystemVersion();
  return record;
}

ScopedSystemVersion::ScopedSystemVersion(DWORD version, DWORD processorType)
    : previous_(g_override) {
  version_.version = version;
  GetSystemInfo(&version_.systemInfo);
  version_.systemInfo.dwProcessorType = processorType;
  version_.extended.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  version_.extended.dwMajorVersion = version & 0xFF;
  version_.extended.dwMinorVersion = (version >> 8) & 0xFF;
  switch (SystemKindOf(version)) {
    case SystemKind::WindowsNT: version_.extended.dwPlatformId = VER_PLATFORM_WIN32_NT; break;
    case SystemKind::Windows95: version_.extended.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS; break;
    case SystemKind::Windows3: version_.extended.dwPlatformId = VER_PLATFORM_WIN32s; break;
  }
  g_override = &version_;
}

// Nested scopes must end in reverse order, since each puts back the pointer it found.
ScopedSystemVersion::~ScopedSystemVersion() { g_override = previous_; }
