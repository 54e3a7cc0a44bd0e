// libFuzzer target: the GCD reader (both byte orders) and decoder on arbitrary bytes.
#include "framework/formats/XGcdFormat.h"

#include "platform/base/Exceptions.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool swap : {false, true}) {
    try {
      XGcdHeader g = ParseGcdHeader(data, size, swap);
      // Multiplies in 64 bits, so large sizes cannot wrap past the limit of 4194304 pixels before
      // the allocation. It continues instead of returning because the other byte order may give a
      // different size.
      if (std::int64_t(g.width) * g.height > (1 << 22)) continue;
      std::vector<BYTE> out(std::size_t(g.width) * std::size_t(g.height));
      std::vector<std::uint32_t> index;
      XPcxRleView v = GcdBitsView(data, g);
      XPcxTarget t{out.data(), g.width, g.width, g.height};
      DecodePcxBits(v, index, t, RECT{0, 0, g.width, g.height}, RECT{0, 0, g.width, g.height}, nullptr);
      // Starts at source column 2 and one row above the target, so clipping is exercised with the
      // index the first draw used.
      DecodePcxBits(v, index, t, RECT{2, 0, g.width, g.height}, RECT{0, -1, g.width, g.height}, nullptr);
    } catch (const CException&) {
    }
  }
  return 0;
}
