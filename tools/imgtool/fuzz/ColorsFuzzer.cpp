// libFuzzer target: the palette sources of imgtool (--palette FILE and pal IN): a PNG, a PCX
// picture or a 'PAL ' colour table, by extension and by contents.
#include "tools/imgtool/ImgTool.h"

#include "tools/common/ToolFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<BYTE> bytes(data, data + size);
  for (const char* path : {"colours", "colours.pcx"}) {
    try {
      (void)imgtool::ColorsFromBytes(path, bytes);
    } catch (const tools::ToolFailure& e) {
      if (std::string(e.what()).find('\n') != std::string::npos) std::abort();  // one line
    }
  }
  return 0;
}
