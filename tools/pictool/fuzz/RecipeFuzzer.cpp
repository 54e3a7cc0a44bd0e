// Any text as a picture recipe: it draws or is refused with a one-line reason, never reading or
// writing outside its canvas. Texts are drawn with DejaVu Sans as "sans"; includes are refused.
#include "tools/common/ToolFiles.h"
#include "tools/pictool/PicRecipe.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pictool::RecipeSources sources;
  sources.fonts["sans"] = PICTOOL_SANS;
  try {
    const pictool::DrawnPicture picture =
        pictool::DrawRecipe(std::string(reinterpret_cast<const char*>(data), size), "fuzz", sources);
    if (picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height)) std::abort();
    if (picture.palette.size() != 256) std::abort();
  } catch (const tools::ToolFailure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
