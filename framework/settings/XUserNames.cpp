/*
 * Encodes a user name byte by byte, each byte either kept or written as %XX, and decodes it by the
 * reverse scan. Since % is itself escaped, a % in an encoded stem always starts an escape.
 */
#include "framework/settings/XUserNames.h"
#include "platform/base/StringHelpers.h"

#include <cctype>
#include <cstring>

namespace {

bool Forbidden(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|%", c) != nullptr;
}

void Escape(XString& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Looks only at what precedes the first dot, less trailing blanks, so "con .txt" counts as CON.
bool IsDeviceName(const XString& name) {
  XString base = platform::ToUpperAscii(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
      base[3] >= '1' && base[3] <= '9') {
    return true;
  }
  return false;
}

}  // namespace

XString UserNameToFileStem(const XString& userName) {
  if (userName.empty()) return "%00";
  // For "trail. " this stops at 5, so bytes 5 and 6 are escaped; for ".." it reaches 0.
  size_t keepEnd = userName.size();  // trailing dots and blanks are escaped
  while (keepEnd > 0 && (userName[keepEnd - 1] == '.' || userName[keepEnd - 1] == ' ')) --keepEnd;
  const bool device = IsDeviceName(userName);
  XString out;
  for (size_t i = 0; i < userName.size(); ++i) {
    const auto c = static_cast<unsigned char>(userName[i]);
    // Changing the first character is enough to break a device name: "con" becomes "%63on".
    if (Forbidden(c) || i >= keepEnd || (i == 0 && (c == '.' || device))) {
      Escape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

XString UserSettingsFileName(const XString& userName) { return UserNameToFileStem(userName) + ".ini"; }

XString FileStemToUserName(const XString& stem) {
  // Must precede the loop, which would decode this to a single zero byte instead of an empty name.
  if (stem == "%00") return {};
  XString out;
  for (size_t i = 0; i < stem.size(); ++i) {
    // A % without two hex digits after it is copied as it stands.
    if (stem[i] == '%' && i + 2 < stem.size() && std::isxdigit(static_cast<unsigned char>(stem[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(stem[i + 2]))) {
      out += static_cast<char>(std::stoi(stem.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += stem[i];
    }
  }
  return out;
}
