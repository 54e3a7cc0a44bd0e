// libFuzzer target: cliptool's manifest reader on any text. It reads or is refused with a
// one-line reason naming the line.
#include "tools/cliptool/ClipTool.h"
#include "tools/common/ToolFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const cliptool::Manifest m = cliptool::ParseManifest(std::string(reinterpret_cast<const char*>(data), size), "in");
    if (m.frames.empty()) std::abort();
    for (const cliptool::ManifestFrame& f : m.frames) {
      if (f.durationMs < 1 || f.durationMs > 60000) std::abort();
    }
  } catch (const tools::ToolFailure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
