// libFuzzer target: flictool's manifest reader on arbitrary text. Every failure is one line.
#include "tools/common/ToolFiles.h"
#include "tools/flictool/FlicTool.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    flictool::ParseFlicManifest(std::string(reinterpret_cast<const char*>(data), size), "in.txt");
  } catch (const tools::ToolFailure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
