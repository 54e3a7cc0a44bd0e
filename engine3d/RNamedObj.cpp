/*
 * Keeps a name in a fixed buffer, cut to kMaxNameLength and padded with zeros, and compares names
 * without regard to case.
 */
#include "engine3d/RNamedObj.h"

#include <algorithm>
#include <cctype>
#include <cstring>

void RNamedObj::SetName(std::string_view name) {
  const std::size_t n = std::min(name.size(), kMaxNameLength);
  std::memcpy(name_, name.data(), n);
  std::memset(name_ + n, 0, sizeof name_ - n);
}

bool RNamedObj::HasName(std::string_view name) const {
  const std::string_view own(name_);
  return own.size() == name.size() &&
         std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
           // The casts matter: tolower is undefined for negative char values.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}
