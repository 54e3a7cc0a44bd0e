/*
 * Cuts names to 15 characters, pads them with zeros to the full 16 bytes, and compares them
 * through one shared test that ignores case.
 */
#include "engine3d/models/RNamedObj.h"

#include "platform/base/StringHelpers.h"

#include <algorithm>
#include <cstring>

void RNamedObj::SetName(std::string_view name) {
  const std::size_t n = std::min(name.size(), kMaxNameLength);
  std::memcpy(name_, name.data(), n);
  std::memset(name_ + n, 0, sizeof name_ - n);
}

bool SameName(std::string_view a, std::string_view b) { return platform::EqualsNoCase(a, b); }

bool RNamedObj::HasName(std::string_view name) const { return SameName(name_, name); }
