// The registry: a typed store of keys and values under HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and
// HKEY_USERS (HKEY_CLASSES_ROOT stands for HKEY_LOCAL_MACHINE\SOFTWARE\Classes), kept in the
// machine folder's "registry.dat". Key and value names ignore case and keep their spelling;
// subkeys enumerate by name, values in the order they were made. Every change is saved at once
// by writing a new file and renaming it into place, so a crash leaves the old or the new
// registry, never a broken one. A registry file that cannot be read is kept aside as
// "registry.bad" (nothing is lost), the reason is reported, and the registry starts empty.
// Deleting a key deletes everything below it, as on the Windows 95 family.
//
// The calls return Windows error numbers: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND (no such key or
// value), ERROR_MORE_DATA (buffer too small; the size needed is stored), ERROR_NO_MORE_ITEMS
// (enumeration done), ERROR_INVALID_HANDLE, ERROR_KEY_DELETED, ERROR_BAD_PATHNAME,
// ERROR_INVALID_PARAMETER, ERROR_CANTWRITE (the change is made but could not be saved).
#pragma once
#include "platform/machine/FileSystem.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t(0x80000002u));
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t(0x80000003u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Access rights are accepted and not enforced.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

namespace platform {

class Registry {
 public:
  struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
  };
  struct Key {
    Key() = default;
    Key(Key&&) = default;
    Key& operator=(Key&&) = default;
    // Takes the subkeys apart one at a time: a deep chain needs no deep stack.
    ~Key();

    std::string name;
    std::map<std::string, std::unique_ptr<Key>> subkeys;  // by upper-case name
    std::vector<Value> values;
  };
  // As Windows allows: keys nested at most 512 levels below a root, names of at most 255
  // characters. Deeper keys are refused when read and when created.
  static constexpr std::size_t kMaxDepth = 512;
  static constexpr std::size_t kMaxNameLength = 255;
  // The three stored roots: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS.
  struct Tree {
    Key roots[3];
  };

  // Loads `file` (a missing file is an empty registry).
  explicit Registry(std::filesystem::path file);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Why the file could not be read (empty when it read cleanly or did not exist).
  const std::string& LoadError() const { return loadError_; }

  // The stored form. Parse fails with a reason naming the line for anything it does not
  // understand; it never accepts half a file.
  static std::optional<Tree> Parse(std::string_view text, std::string& error);
  static std::string Serialize(const Tree& tree);

  LONG CreateKey(HKEY parent, LPCSTR subKey, HKEY* result, DWORD* disposition);
  LONG OpenKey(HKEY parent, LPCSTR subKey, HKEY* result);
  LONG CloseKey(HKEY key);
  LONG QueryValue(HKEY key, LPCSTR name, DWORD* type, BYTE* data, DWORD* size);
  LONG SetValue(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD size);
  LONG EnumKey(HKEY key, DWORD index, LPSTR name, DWORD* nameSize);
  LONG EnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* type, BYTE* data,
                 DWORD* dataSize);
  LONG DeleteKey(HKEY key, LPCSTR subKey);
  LONG DeleteValue(HKEY key, LPCSTR name);

 private:
  struct Handle {
    int root;
    std::vector<std::string> path;  // upper-case names below the root
  };
  LONG Resolve(HKEY key, Handle& out) const;  // caller holds mutex_
  Key* Find(const Handle& h);
  LONG Save();
  void EnsureClasses();
  HKEY NewHandle(Handle h);

  std::filesystem::path file_;
  std::string loadError_;
  bool canSave_ = true;
  mutable std::mutex mutex_;
  Tree tree_;
  std::map<std::uintptr_t, Handle> handles_;
  std::uintptr_t nextHandle_ = 0x1000;
};

// The current machine's registry.
Registry& CurrentRegistry();

}  // namespace platform

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                    REGSAM access, void* security, PHKEY result, DWORD* disposition);
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);
// With data null and size given: stores the size needed. With a buffer too small:
// ERROR_MORE_DATA and the size needed.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* size);
// A string value (REG_SZ, REG_EXPAND_SZ) is stored up to its first zero, and always with one.
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);
// `nameSize`: the buffer's size in characters on entry, the name's length on return.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved,
                  LPSTR keyClass, DWORD* classSize, FILETIME* lastWrite);
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved,
                  DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
