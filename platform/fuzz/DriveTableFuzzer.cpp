// The drive table reader on arbitrary bytes: what it keeps writes back and reads the same.
#include "platform/machine/Machine.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::DriveTable t = platform::ParseDriveTable(text);
  for (const auto& d : t.drives) {
    if (d.letter < 'A' || d.letter > 'Z' || d.hostSpec.empty()) std::abort();
  }
  if (platform::ParseDriveTable(platform::FormatDriveTable(t.drives)).drives != t.drives) std::abort();
  return 0;
}
