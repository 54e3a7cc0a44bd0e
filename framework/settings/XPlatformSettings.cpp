// The settings back end on the machine's registry and profile files.
#include "framework/settings/XPlatformSettings.h"

#include "platform/machine/Profile.h"
#include "platform/machine/Registry.h"
#include "platform/base/WinError.h"

#include <cstdint>

namespace {

// The 32-bit root is widened to pointer size by zero extension before it becomes a handle.
HKEY RootKey(DWORD root) { return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(root)); }

// Opens an existing key for reading; null when it (or a key above it) is missing.
HKEY OpenExisting(DWORD root, const XString& path, REGSAM access) {
  HKEY key = nullptr;
  // Any failure to open gives null, so a key that exists but refuses the access asked for looks
  // the same as a missing one.
  if (RegOpenKeyEx(RootKey(root), path.c_str(), 0, access, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

// A default that no stored entry holds tells a missing entry from a stored one.
constexpr char kMissing[] = "\x01\x02missing\x02\x01";
// The size includes the terminating zero, so a profile text is read up to 4095 characters.
constexpr DWORD kProfileBuffer = 4096;

}  // namespace

bool XPlatformSettingsBackend::ReadValue(DWORD root, const XString& path, const XString& name,
                                         DWORD& type, std::vector<BYTE>& data) {
  HKEY key = OpenExisting(root, path, KEY_READ);
  if (key == nullptr) return false;
  bool ok = QueryKeyValue(key, name, type, data);
  RegCloseKey(key);
  return ok;
}

// Asks for the size first and then reads, and the value can change between the two calls. If it
// grows from 10 to 24 bytes, the first read fails with ERROR_MORE_DATA and reports 24, and the
// second attempt uses a buffer of that size. After three such failures the value counts as
// unreadable.
bool XPlatformSettingsBackend::QueryKeyValue(HKEY key, const XString& name, DWORD& type,
                                             std::vector<BYTE>& data) {
  DWORD size = 0;
  if (RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return false;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    data.assign(size, 0);
    DWORD got = size;
    const LONG r = RegQueryValueEx(key, name.c_str(), nullptr, &type, size ? data.data() : nullptr, &got);
    if (r == ERROR_SUCCESS) {
      // The value may have shrunk since its size was asked, so the buffer is cut to the bytes
      // really read.
      data.resize(got);
      return true;
    }
    if (r != ERROR_MORE_DATA) return false;
    size = got;  // the value grew meanwhile
  }
  return false;
}

bool XPlatformSettingsBackend::WriteValue(DWORD root, const XString& path, const XString& name,
                                          DWORD type, const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  // Opens the key or creates it along with any missing keys above it, so a write builds the path
  // that a read would only report as missing.
  if (RegCreateKeyEx(RootKey(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                     nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG r = RegSetValueEx(key, name.c_str(), 0, type, data.empty() ? nullptr : data.data(),
                               static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

bool XPlatformSettingsBackend::KeyExists(DWORD root, const XString& path) {
  HKEY key = OpenExisting(root, path, KEY_READ);
  if (key == nullptr) return false;
  RegCloseKey(key);
  return true;
}

bool XPlatformSettingsBackend::ReadProfile(const XString& file, const XString& section,
                                           const XString& key, XString& text) {
  std::vector<char> buf(kProfileBuffer, 0);
  const DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), kMissing, buf.data(),
                                          kProfileBuffer, file.c_str());
  // The count n leaves out the terminating zero, and the bound keeps the length inside the buffer.
  XString got(buf.data(), n < kProfileBuffer ? n : kProfileBuffer - 1);
  // An entry that is present but empty gives an empty text, not the marker, and so counts as
  // found. When the entry is missing, the caller's text is left as it was.
  if (got == kMissing) return false;
  text = std::move(got);
  return true;
}

bool XPlatformSettingsBackend::WriteProfile(const XString& file, const XString& section,
                                            const XString& key, const XString& text) {
  return WritePrivateProfileString(section.c_str(), key.c_str(), text.c_str(), file.c_str()) !=
         FALSE;
}

XSettingsBackend& PlatformSettingsBackend() {
  static XPlatformSettingsBackend backend;
  return backend;
}
