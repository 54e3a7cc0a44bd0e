/*
 * Reads and writes settings as registry values or ini entries through the settings back end. The
 * id forms turn their ids into texts with LoadXString and end in ReadInt, ReadString, WriteInt or
 * WriteString, which pick the place from mode_ and from whether a registry key is set. That key
 * and the profile name are shared by all XPrefs objects, so SetPrefsApplicationKeys has to run
 * before any access that is meant to reach the registry. OpenAppKey and the handle form of
 * QueryRegString use the platform registry directly.
 */
#include "framework/settings/XPrefs.h"

#include "framework/core/XExceptions.h"
#include "framework/settings/XPlatformSettings.h"
#include "framework/core/XPath.h"
#include "framework/settings/XUserNames.h"
#include "framework/services/XUserServices.h"
#include "platform/base/WinError.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kIniStringChars = 256;     // private ini reads (mode 2), with the zero
constexpr size_t kProfileStringChars = 260;  // the application's profile file, with the zero

struct AppKeys {
  XString registryKey;
  // Serves two purposes: a level of the registry path, and the name of the profile file while
  // registryKey is empty.
  XString profileName = "nebrix.ini";
};

AppKeys& Keys() {
  static AppKeys keys;
  return keys;
}

// With the registry key "Maker", the default profile name and the section "View", this gives
// Software\Maker\nebrix.ini\View.
XString SectionPath(const XString& section) {
  return "Software\\" + Keys().registryKey + "\\" + Keys().profileName + "\\" + section;
}

// Cuts at the first zero byte, which drops the terminator that WriteString stores; a value stored
// without one is taken whole. The bytes 41 42 00 43 become "AB".
XString BytesAsText(const std::vector<BYTE>& data) {
  XString s(data.begin(), data.end());
  const size_t z = s.find('\0');
  if (z != XString::npos) s.resize(z);
  return s;
}

// Decimal text: optional blanks, an optional sign, digits, optional blanks; within 32 bits.
bool ParseDecimal(const XString& text, LONG& value) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == 0) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything but blanks after the number refuses the whole text: "12 " gives 12, while "12a"
  // fails. LeadingDecimal, used for profile files, would accept both.
  if (*end != 0) return false;
  // 2147483648 fits the 64-bit result and so passes the ERANGE test; without this check the cast
  // would turn it into a negative number.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<LONG>(v);
  return true;
}

bool RegistryReadInt(DWORD root, const XString& section, const XString& key, LONG& value) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!GetSettingsBackend().ReadValue(root, SectionPath(section), key, type, data)) return false;
  if (type == kRegDword && data.size() == 4) {
    // Joins the bytes with the lowest first, the order in which WriteInt stores them: 2C 01 00 00
    // gives 0x12C, which is 300.
    value = static_cast<LONG>(DWORD(data[0]) | (DWORD(data[1]) << 8) | (DWORD(data[2]) << 16) |
                              (DWORD(data[3]) << 24));
    return true;
  }
  if (type == kRegSz || type == kRegExpandSz) return ParseDecimal(BytesAsText(data), value);
  return false;  // a value of another type is no integer
}

bool RegistryReadString(DWORD root, const XString& section, const XString& key, XString& text) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!GetSettingsBackend().ReadValue(root, SectionPath(section), key, type, data)) return false;
  text = BytesAsText(data);
  return true;
}

bool ProfileRead(const XString& file, const XString& section, const XString& key, XString& text,
                 size_t chars) {
  if (!GetSettingsBackend().ReadProfile(file, section, key, text)) return false;
  // The limit counts the terminating zero, so 256 leaves at most 255 characters.
  if (text.size() > chars - 1) text.resize(chars - 1);  // as the caller's buffer would cut it
  return true;
}

// The integer of a profile value as GetPrivateProfileInt reads it: an optional sign and the
// digits that follow ("7 apples" is 7), held within 32 bits. False for text that starts with
// no digit at all, which keeps the caller's default.
bool LeadingDecimal(const XString& text, LONG& value) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  long long v = 0;
  // Capping at 2^32 after each digit keeps the next multiplication far from overflow, however long
  // the digits run. The cap lies outside the 32-bit range on both sides, so the clamp below still
  // gives the right limit: "99999999999" ends as 2147483647.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(v * 10 + (text[i] - '0'), 1LL << 32);
  if (negative) v = -v;
  value = static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  return true;
}

// Integers of a profile file, read by their leading digits as GetPrivateProfileInt reads them.
bool ProfileReadInt(const XString& file, const XString& section, const XString& key, LONG& value) {
  XString text;
  return ProfileRead(file, section, key, text, kIniStringChars) && LeadingDecimal(text, value);
}

XString Decimal(LONG value) {
  // The longest result, "-2147483648", takes 11 characters and the zero.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}

}  // namespace

void SetPrefsApplicationKeys(const XString& registryKey, const XString& profileName) {
  Keys().registryKey = registryKey;
  Keys().profileName = profileName;
}
const XString& GetPrefsRegistryKey() { return Keys().registryKey; }
const XString& GetPrefsProfileName() { return Keys().profileName; }

void XPrefs::Init(int mode, HKEY rootKey, const char* iniPath) {
  const DWORD root = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(rootKey));
  dirty_ = false;
  flushed_ = false;
  iniPath_ = iniPath ? XString(iniPath).substr(0, kMaxPathLength) : XString();
  root_ = root ? root : kRegRootLocalMachine;
  // Uses root_, not rootKey, so the default root is already in place. The range check comes after:
  // an unknown mode such as 7 becomes mode 0 under HKEY_CURRENT_USER and mode 1 under another
  // root.
  mode_ = (mode != kPrivateIni && root_ == kRegRootCurrentUser) ? kAppProfile : mode;
  if (mode_ < kAppProfile || mode_ > kPrivateIni) mode_ = kRegistry;
}

// Mode 0 keeps the registry layout under the current user (the application's own profile).
static DWORD RootOf(int mode, DWORD root) { return mode == XPrefs::kAppProfile ? kRegRootCurrentUser : root; }

bool XPrefs::ReadInt(const XString& section, const XString& key, LONG& value) const {
  if (mode_ == kPrivateIni) return ProfileReadInt(iniPath_, section, key, value);
  if (Keys().registryKey.empty()) return ProfileReadInt(Keys().profileName, section, key, value);
  if (RegistryReadInt(RootOf(mode_, root_), section, key, value)) return true;
  // The ini path is tried only when the registry lacks the value altogether. A registry value that
  // is present but no integer, such as the text "abc", gives false here, and the caller keeps its
  // default.
  return HasFallback(section, key) && ProfileReadInt(iniPath_, section, key, value);
}

// A stored empty text is returned as it is; def is only for a missing value. Profile texts are cut
// to 255 characters in mode 2 and to 259 otherwise, while registry texts are not cut here.
XString XPrefs::ReadString(const XString& section, const XString& key, const XString& def) const {
  XString text;
  if (mode_ == kPrivateIni) return ProfileRead(iniPath_, section, key, text, kIniStringChars) ? text : def;
  if (Keys().registryKey.empty()) {
    return ProfileRead(Keys().profileName, section, key, text, kProfileStringChars) ? text : def;
  }
  if (RegistryReadString(RootOf(mode_, root_), section, key, text)) return text;
  if (HasFallback(section, key) && ProfileRead(iniPath_, section, key, text, kProfileStringChars)) return text;
  return def;
}

bool XPrefs::HasFallback(const XString& section, const XString& key) const {
  if (iniPath_.empty()) return false;
  DWORD type = 0;
  std::vector<BYTE> data;
  return !GetSettingsBackend().ReadValue(RootOf(mode_, root_), SectionPath(section), key, type, data);
}

// In registry mode the ini path is not written. A value stored in the registry then hides the one
// in the ini file, because reads try the registry first.
bool XPrefs::WriteInt(const XString& section, const XString& key, LONG value) {
  if (mode_ == kPrivateIni) return GetSettingsBackend().WriteProfile(iniPath_, section, key, Decimal(value));
  if (Keys().registryKey.empty()) {
    return GetSettingsBackend().WriteProfile(Keys().profileName, section, key, Decimal(value));
  }
  // Going through DWORD makes the shifts work on the bit pattern, so -2 is stored as FE FF FF FF
  // and RegistryReadInt gives -2 back.
  const DWORD v = static_cast<DWORD>(value);
  const std::vector<BYTE> bytes = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
  return GetSettingsBackend().WriteValue(RootOf(mode_, root_), SectionPath(section), key, kRegDword,
                                         bytes);
}

bool XPrefs::WriteString(const XString& section, const XString& key, const XString& text) {
  if (mode_ == kPrivateIni) return GetSettingsBackend().WriteProfile(iniPath_, section, key, text);
  if (Keys().registryKey.empty()) {
    return GetSettingsBackend().WriteProfile(Keys().profileName, section, key, text);
  }
  std::vector<BYTE> bytes(text.begin(), text.end());
  bytes.push_back(0);  // REG_SZ with its terminating zero
  return GetSettingsBackend().WriteValue(RootOf(mode_, root_), SectionPath(section), key, kRegSz,
                                         bytes);
}

LONG XPrefs::GetInt(UINT sectionId, UINT keyId, LONG def, LONG min, LONG max) const {
  LONG v = def;
  if (!ReadInt(LoadXString(sectionId), LoadXString(keyId), v)) v = def;
  if (v <= min) return min;
  if (v >= max) return max;
  return v;
}

BOOL XPrefs::GetBool(UINT sectionId, UINT keyId, BOOL def) const {
  // The clamp to 0 and 1 makes the answer a clean flag: a stored 5 reads as 1, but a stored -1
  // reads as 0.
  return GetInt(sectionId, keyId, def, 0, 1);
}

// Cutting to 8 bits turns a default of 300 into 44. The stored value is not cut but compared
// unsigned, so a stored -1 counts as 0xFFFFFFFF and gives the maximum, where GetInt would give the
// minimum.
BYTE XPrefs::GetByte(UINT sectionId, UINT keyId, LONG def, LONG min, LONG max) const {
  const DWORD d = static_cast<BYTE>(def), lo = static_cast<BYTE>(min), hi = static_cast<BYTE>(max);
  LONG stored = static_cast<LONG>(d);
  if (!ReadInt(LoadXString(sectionId), LoadXString(keyId), stored)) stored = static_cast<LONG>(d);
  const DWORD v = static_cast<DWORD>(stored);
  if (v <= lo) return static_cast<BYTE>(lo);
  if (v >= hi) return static_cast<BYTE>(hi);
  return static_cast<BYTE>(v);
}

XString XPrefs::GetString(UINT sectionId, UINT keyId, const XString& def) const {
  return ReadString(LoadXString(sectionId), LoadXString(keyId), def);
}

XString XPrefs::GetStringByName(UINT sectionId, const XString& key, const XString& def) const {
  return ReadString(LoadXString(sectionId), key, def);
}

bool XPrefs::SetInt(UINT sectionId, UINT keyId, LONG value) {
  return WriteInt(LoadXString(sectionId), LoadXString(keyId), value);
}

bool XPrefs::SetBool(UINT sectionId, UINT keyId, BOOL flag) {
  // Only the low byte is kept, so 256 is stored as 0, and 2 is stored as 2, which GetBool reads
  // back as 1.
  return WriteInt(LoadXString(sectionId), LoadXString(keyId), static_cast<BYTE>(flag));
}

bool XPrefs::SetString(UINT sectionId, UINT keyId, const XString& text) {
  return WriteString(LoadXString(sectionId), LoadXString(keyId), text);
}

bool XPrefs::SetStringByName(UINT sectionId, const XString& key, const XString& text) {
  return WriteString(LoadXString(sectionId), key, text);
}

// An empty entry in the profile file counts as absent, while an empty registry value counts as
// present, since there only the success of the read matters.
bool XPrefs::HasValue(const XString& section, const XString& key) const {
  if (Keys().registryKey.empty()) {
    XString text;
    return ProfileRead(Keys().profileName, section, key, text, kProfileStringChars) && !text.empty();
  }
  DWORD type = 0;
  std::vector<BYTE> data;
  return GetSettingsBackend().ReadValue(root_, SectionPath(section), key, type, data);
}

bool XPrefs::HasAppKey() const {
  return !Keys().registryKey.empty() &&
         GetSettingsBackend().KeyExists(root_, "Software\\" + Keys().registryKey);
}

XString XPrefs::QueryAppString(const XString& valueName, const XString& def) const {
  if (Keys().registryKey.empty()) return def;
  return QueryRegString(root_, "Software\\" + Keys().registryKey, valueName, def);
}

XString XPrefs::QueryRegString(DWORD root, const XString& keyPath, const XString& valueName,
                               const XString& def) {
  DWORD type = 0;
  std::vector<BYTE> data;
  return GetSettingsBackend().ReadValue(root, keyPath, valueName, type, data) ? BytesAsText(data)
                                                                              : def;
}

HKEY XPrefs::OpenAppKey() const {
  if (Keys().registryKey.empty()) return nullptr;
  HKEY key = nullptr;
  const HKEY root = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(root_));
  // Asks for both rights at once, so a key that may be read but not written also gives null.
  if (RegOpenKeyEx(root, ("Software\\" + Keys().registryKey).c_str(), 0, KEY_READ | KEY_SET_VALUE,
                   &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

XString XPrefs::QueryRegString(HKEY key, const XString& valueName, const XString& def) {
  // Accepting null lets a caller pass on the result of OpenAppKey without testing it.
  if (key == nullptr) return def;
  DWORD type = 0;
  std::vector<BYTE> data;
  return XPlatformSettingsBackend::QueryKeyValue(key, valueName, type, data) ? BytesAsText(data) : def;
}

// No Init is called here, so the store starts with the member defaults and has no ini path to fall
// back on. All callers share this one object, and an Init by one of them changes it for the rest.
XPrefs& GetMachinePrefs() {
  static XPrefs prefs;
  return prefs;
}

// There is one store object for all users, and it is pointed anew when the name changes. A
// reference kept from an earlier call therefore follows to the new user's file. The check for a
// valid user runs on every call, even when the store is already pointed.
XPrefs& GetUserPrefs() {
  static XPrefs prefs;
  if (!IsCurrentUserValid()) throw XRangeException();
  const XString name = GetCurrentUserName();
  // The flag is needed beside the name: an empty first name would equal the initial userName_, and
  // the store would stay in registry mode.
  if (!prefs.userPointed_ || name != prefs.userName_) {
    const XFilePath path(XFolderPath(GetCurrentUserFolder()), UserSettingsFileName(name));
    prefs.userName_ = name;
    prefs.userPointed_ = true;
    // Init copies the path, so the local may go out of scope, and it leaves userName_ and
    // userPointed_ alone. In mode 2 the root plays no part in ReadInt, ReadString or the writes.
    prefs.Init(XPrefs::kPrivateIni, HKEY_LOCAL_MACHINE, path.c_str());
  }
  return prefs;
}
