// The settings store. A setting is addressed by a section and a key given as string-table ids
// (their texts come from LoadXString); the same calls reach one of three back ends, chosen by
// the store's mode:
//   0  the application's profile: the registry under HKEY_CURRENT_USER, laid out as mode 1;
//   1  the registry: root\"Software"\<registry key>\<profile name>\<section>, the key being the
//      value name; a value the registry lacks is read from the ini path when one is set (the
//      program's "nebrix.ini"); without an application registry key, the private profile
//      file named by the profile name ("nebrix.ini" until the shell sets them);
//   2  a private ini file (the ini path).
// The registry and the profile files are reached through the settings back end
// (XSettingsBackend.h). Reads never fail (a missing file, key or value gives the default) and
// create nothing.
// Integers are read by type: a REG_DWORD as its value, a string value as decimal text; any
// other value gives the default. Every write reaches its back end at once.
#pragma once
#include "framework/core/XString.h"
#include "framework/settings/XSettingsBackend.h"
#include "platform/machine/Registry.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class XPrefs {
 public:
  enum Mode : int { kAppProfile = 0, kRegistry = 1, kPrivateIni = 2 };

  // Mode 1, root HKEY_LOCAL_MACHINE, no ini path.
  XPrefs() = default;

  // Clears the marks, copies the ini path (empty when null), sets the root (HKEY_LOCAL_MACHINE
  // when 0) and the mode; a mode other than 2 with the root HKEY_CURRENT_USER becomes mode 0.
  void Init(int mode, HKEY root, const char* iniPath);

  // The stored integer clamped: min when it is <= min, max when >= max. A missing setting
  // yields the default, clamped the same way.
  LONG GetInt(UINT sectionId, UINT keyId, LONG def, LONG min, LONG max) const;
  BOOL GetBool(UINT sectionId, UINT keyId, BOOL def) const;
  // Default, min and max cut to 8 bits; the clamp compares unsigned.
  BYTE GetByte(UINT sectionId, UINT keyId, LONG def, LONG min, LONG max) const;
  XString GetString(UINT sectionId, UINT keyId, const XString& def) const;
  XString GetStringByName(UINT sectionId, const XString& key, const XString& def) const;

  // Written at once; the answer is the back end's (callers may ignore it).
  bool SetInt(UINT sectionId, UINT keyId, LONG value);
  bool SetBool(UINT sectionId, UINT keyId, BOOL flag);  // its low byte, as an integer
  bool SetString(UINT sectionId, UINT keyId, const XString& text);
  bool SetStringByName(UINT sectionId, const XString& key, const XString& text);

  // Whether the setting exists: under the registry path with an application registry key,
  // else a non-empty entry of the application's profile file.
  bool HasValue(const XString& section, const XString& key) const;
  // Values that sit directly under root\"Software"\<registry key> (the maker's key): whether
  // that key exists, and a value's bytes as text whatever its type (the default when it is
  // missing or there is no registry key).
  bool HasAppKey() const;
  XString QueryAppString(const XString& valueName, const XString& def) const;
  // The bytes of a registry value as text, whatever its type; the default when missing.
  static XString QueryRegString(DWORD root, const XString& keyPath, const XString& valueName,
                                const XString& def);
  // root\"Software"\<registry key> of the machine's registry, opened for reading and setting
  // values; 0 when it does not exist (nothing is created) or there is no registry key. The
  // caller closes it.
  HKEY OpenAppKey() const;
  // A value of an open key as text, whatever its type; the default when missing.
  static XString QueryRegString(HKEY key, const XString& valueName, const XString& def);

  DWORD GetRootKey() const { return root_; }
  int GetMode() const { return mode_; }
  const XString& GetIniPath() const { return iniPath_; }

  // Kept for their callers: nothing is buffered, so these only move the marks.
  void SetDirty() { dirty_ = true; }
  void Flush() {
    dirty_ = false;
    flushed_ = true;
  }
  void FlushOnce() {
    if (!flushed_) Flush();
  }
  bool IsDirty() const { return dirty_; }

  // The back ends by texts (the id forms load the texts and call these).
  bool ReadInt(const XString& section, const XString& key, LONG& value) const;
  XString ReadString(const XString& section, const XString& key, const XString& def) const;
  bool WriteInt(const XString& section, const XString& key, LONG value);
  bool WriteString(const XString& section, const XString& key, const XString& text);

 private:
  friend XPrefs& GetUserPrefs();
  // In registry mode: an ini path is set and the registry lacks the value.
  bool HasFallback(const XString& section, const XString& key) const;

  DWORD root_ = kRegRootLocalMachine;
  XString iniPath_;
  int mode_ = kRegistry;
  bool dirty_ = false;
  bool flushed_ = false;
  XString userName_;  // the per-user store: the user it was last pointed at
  bool userPointed_ = false;
};

// The application's registry key (the maker's name, string 2001) and profile name (its
// title, string 57344), as the shell sets them at start-up. Until then there is no registry
// key and the profile name is "nebrix.ini".
void SetPrefsApplicationKeys(const XString& registryKey, const XString& profileName);
const XString& GetPrefsRegistryKey();
const XString& GetPrefsProfileName();

// The machine store: the registry under HKEY_LOCAL_MACHINE.
XPrefs& GetMachinePrefs();
// The per-user store, pointed at "<user>.ini" in the current user's folder when the current
// user has changed since the last call (the name made safe as a file name by
// UserNameToFileStem). Throws XRangeException while the users store has no valid current user.
XPrefs& GetUserPrefs();
