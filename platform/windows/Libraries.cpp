/*
 * Answers library loads and entry lookups from one process-wide table of lookup functions. A
 * handle is the address of a table entry, and the public functions take the table's mutex before
 * they touch it. Loading finds an entry by name and counts it, GetProcAddress hands the wanted
 * name to that entry's lookup, and freeing lowers the count but keeps the entry. Additions go to
 * the end and searches start there, so a later installation hides an earlier one.
 */
#include "platform/windows/Libraries.h"

#include "platform/base/WinError.h"
#include "platform/gdi/WinG.h"
#include "platform/machine/SystemInfo.h"
#include "platform/windows/DisplaySettings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

struct HINSTANCE__ {
  platform::InProcessLibrary library;
  int loads = 0;
};

namespace platform {
namespace {

FARPROC WinGEntry(const char* name) { return reinterpret_cast<FARPROC>(WinGEntryPoint(name)); }

FARPROC KernelEntry(const char* name) {
  if (std::strcmp(name, "GetVersionExA") == 0) return reinterpret_cast<FARPROC>(&GetVersionEx);
  return nullptr;
}

FARPROC UserEntry(const char* name) {
  if (std::strcmp(name, "ChangeDisplaySettingsA") == 0) return reinterpret_cast<FARPROC>(&ChangeDisplaySettingsA);
  return nullptr;
}

struct Table {
  std::mutex mutex;
  // Held through pointers so that a handle keeps its address when the vector grows.
  std::vector<std::unique_ptr<HINSTANCE__>> entries;  // the later entry of a name wins
  Table() {
    Add({{"WING32", "WING"}, &WinGEntry});
    Add({{"KERNEL32"}, &KernelEntry});
    Add({{"USER32"}, &UserEntry});
    // With a null lookup the name fails to load until a later Add supplies one.
    Add({{"DSOUND"}, nullptr});
    Add({{"WAVMIX32"}, nullptr});
  }
  void Add(InProcessLibrary library) {
    for (std::string& n : library.names)
      std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    auto e = std::make_unique<HINSTANCE__>();
    e->library = std::move(library);
    entries.push_back(std::move(e));
  }
  HINSTANCE__* Find(const std::string& name) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      for (const std::string& n : (*it)->library.names)
        if (n == name) return it->get();
    return nullptr;
  }
  bool Holds(HMODULE m) {
    // Compares addresses without dereferencing m, so a foreign handle can be tested before its
    // fields are read.
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.get() == m; });
  }
};

Table& TheTable() {
  static Table table;
  return table;
}

// The table's spelling of a name: upper case, without ".DLL"; empty when it names a file.
std::string TableName(const char* name) {
  if (!name) return {};
  std::string n(name);
  if (n.find_first_of("\\/:") != std::string::npos) return {};
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  // "wing32.dll" ends up as "WING32"; a name that is only ".DLL" has four characters and stays
  // whole.
  if (n.size() > 4 && n.compare(n.size() - 4, 4, ".DLL") == 0) n.resize(n.size() - 4);
  return n;
}

}  // namespace

void InstallLibrary(const InProcessLibrary& library) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  t.Add(library);
}

ScopedLibrary::ScopedLibrary(InProcessLibrary library) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  mark_ = t.entries.size();
  t.Add(std::move(library));
}

ScopedLibrary::~ScopedLibrary() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  // Cuts the table back to its length at construction, so nested scopes must end in reverse order,
  // and anything installed meanwhile goes too. Handles to the removed entries are dead from here
  // on.
  if (t.entries.size() > mark_) t.entries.resize(mark_);
}

int LibraryLoadCount(const std::string& name) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  HINSTANCE__* e = t.Find(TableName(name.c_str()));
  return e ? e->loads : 0;
}

}  // namespace platform

HMODULE LoadLibraryA(LPCSTR name) {
  platform::Table& t = platform::TheTable();
  std::lock_guard lock(t.mutex);
  HINSTANCE__* e = t.Find(platform::TableName(name));
  if (!e || !e->library.entry) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++e->loads;
  return e;
}

BOOL FreeLibrary(HMODULE module) {
  platform::Table& t = platform::TheTable();
  std::lock_guard lock(t.mutex);
  if (!module || !t.Holds(module) || module->loads <= 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --module->loads;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  platform::Table& t = platform::TheTable();
  std::lock_guard lock(t.mutex);
  if (!module || !t.Holds(module) || !name || !module->library.entry) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The lookup runs while the table's non-recursive mutex is held, so it must not call back into
  // these functions.
  FARPROC p = module->library.entry(name);
  if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
  return p;
}
