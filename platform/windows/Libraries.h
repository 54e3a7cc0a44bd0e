// Libraries loaded by name. Every name is answered by the program's own in-process code from
// one table, and never by a file: a name is looked up without regard to case and without its
// ".DLL"; a name with a folder or a drive in it loads nothing.
//
//   "WING32", "WING"   the fast-DIB library (platform/gdi/WinG.h)
//   "Kernel32"         GetVersionExA
//   "USER32"           ChangeDisplaySettingsA (platform/windows/DisplaySettings.h)
//   "DSound"           DirectSoundCreate        } the platform's stand-ins (platform/audio),
//   "WavMix32"         the eight WaveMix calls  } installed by the umbrella library at start
#pragma once
#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

using FARPROC = void (*)();

constexpr LONG ERROR_MOD_NOT_FOUND = 126;
constexpr LONG ERROR_PROC_NOT_FOUND = 127;

// Null with ERROR_MOD_NOT_FOUND when the table has no such library.
HMODULE LoadLibraryA(LPCSTR name);
inline HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryA(name); }
BOOL FreeLibrary(HMODULE module);
// Null with ERROR_PROC_NOT_FOUND when the library has no such entry.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

namespace platform {

// One library of the table: its names (without ".DLL") and the lookup of its entries.
struct InProcessLibrary {
  std::vector<std::string> names;
  FARPROC (*entry)(const char* name) = nullptr;  // null: the library is absent
};

// Installs a library under its names, or, with a null lookup, makes them absent; the later
// installation of a name wins. The sound layer's stand-ins install themselves here.
void InstallLibrary(const InProcessLibrary& library);

// For the lifetime of a scope the library is installed (or absent), then the table is as
// before (tests of choices that depend on a library).
class ScopedLibrary {
 public:
  explicit ScopedLibrary(InProcessLibrary library);
  ~ScopedLibrary();
  ScopedLibrary(const ScopedLibrary&) = delete;
  ScopedLibrary& operator=(const ScopedLibrary&) = delete;

 private:
  std::size_t mark_;
};

// How many times a name has been loaded and not yet freed (tests).
int LibraryLoadCount(const std::string& name);

}  // namespace platform
