// The icon reader meets any bytes: an icon of at most 256 by 256 pixels or IconError.
#include "platform/dialogs/Icon.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const platform::IconImage icon =
        platform::ReadIconBitmap(std::string_view(reinterpret_cast<const char*>(data), size));
    if (icon.pixels.size() != static_cast<std::size_t>(icon.width * icon.height)) __builtin_trap();
  } catch (const platform::IconError&) {
  }
  return 0;
}
