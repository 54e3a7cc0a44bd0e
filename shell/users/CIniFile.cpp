/*
 * Reads and writes single ini values whose section and key names come from string resources, and
 * keeps the loaded and dirty flags. The base Read and Write touch only the flags; a derived record
 * moves its own data and then calls them.
 */
#include "shell/users/CIniFile.h"

#include "platform/machine/Profile.h"

CIniFile::~CIniFile() {
  // A derived part is already destroyed here, so its Write can no longer run.
  if (dirty_) CIniFile::Write();
}

bool CIniFile::Read() {
  loaded_ = true;
  dirty_ = false;
  return true;
}

bool CIniFile::Write() {
  dirty_ = false;
  return true;
}

XString CIniFile::GetString(UINT sectionId, UINT keyId, const XString& def) const {
  const XString section = LoadXString(sectionId), key = LoadXString(keyId);
  if (section.empty() || key.empty()) return def;
  char buffer[256] = {};
  // The returned length leaves out the terminator, so a value fills at most 255 of the 256 bytes.
  const DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), def.c_str(), buffer,
                                          sizeof buffer, fileName_.c_str());
  return XString(buffer, n);
}

bool CIniFile::WriteString(UINT sectionId, UINT keyId, const XString& value) const {
  const XString section = LoadXString(sectionId), key = LoadXString(keyId);
  if (section.empty() || key.empty()) return false;
  return WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), fileName_.c_str()) != FALSE;
}
