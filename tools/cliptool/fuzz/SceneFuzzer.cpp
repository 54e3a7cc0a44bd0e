// libFuzzer target: cliptool's scene reader on any text. A scene reads or is refused with a
// one-line reason; one that reads draws its first and last frames (text in the DejaVu font)
// without reading or writing outside the canvas, whatever its shapes' sizes and moves.
#include "tools/cliptool/ClipScene.h"
#include "tools/common/ToolFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const cliptool::Scene scene = cliptool::ParseScene(std::string(reinterpret_cast<const char*>(data), size));
    // Large canvases are valid but slow to fill; the shapes' arithmetic is what meets the text.
    if (scene.width * scene.height > 256 * 256) return 0;
    for (int n : {0, scene.frames - 1}) {
      const std::vector<BYTE> px = cliptool::RenderFrame(scene, n, CLIPTOOL_FUZZ_FONT);
      if (px.size() != std::size_t(scene.width) * std::size_t(scene.height)) std::abort();
    }
  } catch (const tools::ToolFailure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
