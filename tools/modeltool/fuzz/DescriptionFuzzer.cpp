// libFuzzer target: modeltool's description reader on arbitrary text. Every failure is one
// line; every description it takes writes a file that reads back and writes again the same.
#include "tools/common/ToolFiles.h"
#include "tools/modeltool/ModelTool.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const modeltool::TextureSource textures = [](std::string_view file) -> std::unique_ptr<RTexture> {
    return std::make_unique<modeltool::ToolTexture>(file, 16, 16);
  };
  modeltool::ModelSet set;
  try {
    modeltool::ParseDescription(std::string(reinterpret_cast<const char*>(data), size), "in.txt", textures, set);
  } catch (const tools::ToolFailure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
    return 0;
  }
  std::vector<BYTE> file;
  try {
    file = modeltool::WriteModelSet(set);
  } catch (const tools::ToolFailure&) {
    return 0;
  }
  modeltool::ModelSet back;
  if (!modeltool::ReadModelSet(file, textures, back, nullptr)) std::abort();
  if (modeltool::WriteModelSet(back) != file) std::abort();
  return 0;
}
