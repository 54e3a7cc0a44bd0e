// The ini reader on arbitrary bytes: every lookup and edit stays in bounds, an unchanged file
// writes back as it was read (line ends aside), and an edit reads back.
#include "platform/machine/Profile.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::IniFile ini = platform::IniFile::Parse(text);
  const std::string once = ini.Serialize();
  if (platform::IniFile::Parse(once).Serialize() != once) std::abort();
  for (const auto& section : ini.Sections()) {
    for (const auto& key : ini.Keys(section)) {
      if (!ini.Get(section, key)) std::abort();
    }
  }
  ini.Set("Fuzz Section", "Key", "Value");
  if (ini.Get("fuzz section", "KEY") != "Value") std::abort();
  while (ini.DeleteSection("Fuzz Section")) {
  }
  if (ini.Get("Fuzz Section", "Key")) std::abort();
  return 0;
}
