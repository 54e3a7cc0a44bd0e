// libFuzzer target: flictool's reading of a FLIC into its frames, and writing the frames of a
// FLIC that reads back, again: the second writing must read back as the same frames.
#include "tools/common/ToolFiles.h"
#include "tools/flictool/FlicEncoder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<BYTE> bytes(data, data + size);
  try {
    if (size >= 12) {  // at most 4 M pixels in all the frames
      const std::uint64_t frames = data[6] | (data[7] << 8);
      const std::uint64_t pixels = std::uint64_t(data[8] | (data[9] << 8)) * (data[10] | (data[11] << 8));
      if (frames * pixels > (1u << 22)) return 0;
    }
    XFlicHeader h;
    flictool::FlicFrames f;
    f.frames = flictool::DecodeFlicFrames(bytes, &h);
    f.width = h.width;
    f.height = h.height;
    f.delay = h.delay;
    const std::vector<BYTE> again = flictool::EncodeFlic(f, false);
    if (flictool::DecodeFlicFrames(again, nullptr) != f.frames) std::abort();
  } catch (const tools::ToolFailure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
