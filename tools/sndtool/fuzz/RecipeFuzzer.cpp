// Any text as a synth recipe: it reads or is refused with a one-line reason, and a recipe that
// reads renders without reading or writing outside its samples.
#include "tools/common/ToolFiles.h"
#include "tools/sndtool/SynthRecipe.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const sndtool::SynthRecipe recipe = sndtool::ParseRecipe(std::string(reinterpret_cast<const char*>(data), size));
    // Long recipes are valid but slow to render; the parse is what meets outside text.
    if (recipe.length <= 22050 * 4) {
      const auto samples = sndtool::RenderRecipe(recipe);
      if (samples.size() != recipe.length) std::abort();
    }
  } catch (const tools::ToolFailure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
