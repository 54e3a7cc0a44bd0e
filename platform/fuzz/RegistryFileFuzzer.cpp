// The registry file reader on arbitrary bytes: it accepts or refuses with a reason, and what it
// accepts writes back to text that reads to the same registry.
#include "platform/machine/Registry.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto tree = platform::Registry::Parse(text, why);
  if (!tree) {
    if (why.empty()) std::abort();
    return 0;
  }
  const std::string once = platform::Registry::Serialize(*tree);
  auto again = platform::Registry::Parse(once, why);
  if (!again || platform::Registry::Serialize(*again) != once) std::abort();
  return 0;
}
