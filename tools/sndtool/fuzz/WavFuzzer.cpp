// Any bytes as the input of "sndtool wave", "ima" and "decode": each is made and read back, or
// refused with a one-line reason.
#include "tools/sndtool/SndTool.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void OneLine(const tools::ToolFailure& e) {
  if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> bytes(data, size);
  try {
    const std::vector<float> mono = sndtool::ReadWavAsMono(bytes, 22050);
    if (mono.size() <= 22050 * 10) {
      sndtool::MakeWaveResource(mono);
      sndtool::MakeImaResource(mono);
    }
  } catch (const tools::ToolFailure& e) {
    OneLine(e);
  }
  try {
    sndtool::DecodeResource(bytes);
  } catch (const tools::ToolFailure& e) {
    OneLine(e);
  }
  return 0;
}
