// libFuzzer target: the PCX reader and decoder on arbitrary bytes.
#include "framework/formats/XPcxFormat.h"

#include "platform/base/Exceptions.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    XPcxHeader h = ParsePcxHeader(data, size);
    ReadPcxPalette(data, size, h);
    if (std::int64_t(h.width) * h.height > (1 << 22)) return 0;
    std::vector<BYTE> out(std::size_t(h.width) * std::size_t(h.height));
    std::vector<std::uint32_t> index;
    XPcxRleView v = PcxBitsView(data, h);
    XPcxTarget t{out.data(), h.width, h.width, h.height};
    DecodePcxBits(v, index, t, RECT{0, 0, h.width, h.height}, RECT{0, 0, h.width, h.height}, nullptr);
    // A clipped draw, partly outside, through the row index.
    DecodePcxBits(v, index, t, RECT{1, 1, h.width, h.height}, RECT{-3, 2, h.width, h.height}, nullptr);
  } catch (const CException&) {
  }
  return 0;
}
