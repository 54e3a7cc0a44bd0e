// libFuzzer target: elfpack's manifest reader. Every line it accepts names a resource once.
#include "tools/elfpack/ElfPack.h"

#include "tools/common/ToolFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const std::vector<elfpack::ManifestEntry> entries =
        elfpack::ParseManifest(std::string(reinterpret_cast<const char*>(data), size), "m.txt");
    for (std::size_t i = 0; i < entries.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (entries[i].type == entries[j].type && entries[i].id == entries[j].id) std::abort();
  } catch (const tools::ToolFailure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();  // one line
  }
  return 0;
}
