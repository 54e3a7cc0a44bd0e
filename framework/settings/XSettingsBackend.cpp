/*
 * Keeps registry values and profile entries in two in-memory maps and picks which back end the
 * settings code talks to. Paths and names are folded to upper-case text keys before each lookup or
 * write, so spelling differences in case or separators reach the same entry. One mutex guards both
 * maps, and reads copy results out while holding it.
 */
#include "framework/settings/XSettingsBackend.h"

#include "framework/settings/XPlatformSettings.h"
#include "platform/base/StringHelpers.h"

#include <cctype>
#include <cstdio>

namespace {

// "ROOT\A\B" with doubled and outer separators dropped.
XString KeyName(DWORD root, const XString& path) {
  char r[16];
  std::snprintf(r, sizeof r, "%08X", static_cast<unsigned>(root));
  XString out = r;
  XString part;
  // The added backslash flushes the last part: "\Software\\Orvane" under 0x80000002 gives
  // "80000002\SOFTWARE\ORVANE". An empty path gives the root alone.
  for (char c : path + "\\") {
    if (c == '\\') {
      if (!part.empty()) out += "\\" + platform::ToUpperAscii(part);
      part.clear();
    } else {
      part += c;
    }
  }
  return out;
}

// Not owned: replacing it deletes nothing.
XSettingsBackend* gInstalled = nullptr;

}  // namespace

bool XMemorySettingsBackend::ReadValue(DWORD root, const XString& path, const XString& name,
                                       DWORD& type, std::vector<BYTE>& data) {
  std::lock_guard lock(mutex_);
  auto k = keys_.find(KeyName(root, path));
  if (k == keys_.end()) return false;
  auto v = k->second.find(platform::ToUpperAscii(name));
  // On either false return, type and data keep the caller's values.
  if (v == k->second.end()) return false;
  type = v->second.type;
  data = v->second.data;
  return true;
}

bool XMemorySettingsBackend::WriteValue(DWORD root, const XString& path, const XString& name,
                                        DWORD type, const std::vector<BYTE>& data) {
  std::lock_guard lock(mutex_);
  const XString full = KeyName(root, path);
  // Every key on the way exists afterwards.
  for (size_t i = full.find('\\'); i != XString::npos; i = full.find('\\', i + 1)) {
    // operator[] creates missing keys and leaves existing ones alone. Writing to Software\Orvane
    // leaves three entries: the root, SOFTWARE and ORVANE, all counted by KeyCount.
    keys_[full.substr(0, i)];
  }
  keys_[full][platform::ToUpperAscii(name)] = Value{type, data};
  return true;
}

bool XMemorySettingsBackend::KeyExists(DWORD root, const XString& path) {
  std::lock_guard lock(mutex_);
  return keys_.count(KeyName(root, path)) != 0;
}

bool XMemorySettingsBackend::ReadProfile(const XString& file, const XString& section,
                                         const XString& key, XString& text) {
  std::lock_guard lock(mutex_);
  // The \x01 separators keep "AB" + "C" apart from "A" + "BC". The file name is compared as text,
  // so two spellings of one path are two files.
  auto it = profile_.find(platform::ToUpperAscii(file) + '\x01' + platform::ToUpperAscii(section) + '\x01' + platform::ToUpperAscii(key));
  if (it == profile_.end()) return false;
  text = it->second;
  return true;
}

bool XMemorySettingsBackend::WriteProfile(const XString& file, const XString& section,
                                          const XString& key, const XString& text) {
  std::lock_guard lock(mutex_);
  profile_[platform::ToUpperAscii(file) + '\x01' + platform::ToUpperAscii(section) + '\x01' + platform::ToUpperAscii(key)] = text;
  return true;
}

size_t XMemorySettingsBackend::KeyCount() const {
  std::lock_guard lock(mutex_);
  return keys_.size();
}

void XMemorySettingsBackend::Clear() {
  std::lock_guard lock(mutex_);
  keys_.clear();
  profile_.clear();
}

XSettingsBackend& GetSettingsBackend() {
  return gInstalled ? *gInstalled : PlatformSettingsBackend();
}

void SetSettingsBackend(XSettingsBackend* backend) { gInstalled = backend; }
