// libFuzzer target: the resource-set directory (both byte orders) and its 'IMG ' members.
#include "framework/formats/XGcdFormat.h"
#include "framework/formats/XResourceSetFormat.h"

#include "platform/base/Exceptions.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool swap : {false, true}) {
    std::vector<BYTE> copy(data, data + size);
    try {
      // The directory parser takes no byte order, so the swap has to come first; the members are
      // still read with the flag.
      if (swap) SwapResourceSetDirectory(copy.data(), copy.size());
      for (const auto& m : ParseResourceSetDirectory(copy.data(), copy.size())) {
        // Catches inside the loop, so one refused member does not keep the later ones from being
        // tried.
        try {
          ParseGcdHeader(copy.data() + m.offset, std::size_t(m.size), swap);
        } catch (const CException&) {
        }
      }
    } catch (const CException&) {
    }
  }
  return 0;
}
