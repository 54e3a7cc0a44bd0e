// libFuzzer target: the FLIC header, frame index and frame decoder on arbitrary bytes. Every
// frame is decoded twice in the order a texture steps through them, into a canvas with guard
// bytes around it that must stay untouched.
#include "framework/formats/XFlicFormat.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const XFlicHeader h = ParseFlicHeader(data, size);
    if (std::int64_t(h.width) * h.height > (1 << 20)) return 0;
    const std::vector<DWORD> index = BuildFlicFrameIndex(data, size, h);
    constexpr std::size_t kGuard = 64;
    const std::size_t picture = std::size_t(h.width) * h.height;
    std::vector<BYTE> block(picture + 2 * kGuard, 0xCC);
    const XFlicCanvas canvas{block.data() + kGuard, h.width, h.width, h.height};
    const int frames = std::min<int>(h.frameCount, 64);
    for (int pass = 0; pass < 2; ++pass) {
      for (int f = 1; f <= frames; ++f) DecodeFlicFrame(data, size, index[std::size_t(f)], canvas);
    }
    for (std::size_t i = 0; i < kGuard; ++i) {
      if (block[i] != 0xCC || block[kGuard + picture + i] != 0xCC) std::abort();
    }
  } catch (const XFlicFormatError&) {
  }
  return 0;
}
