// libFuzzer target: the input of imgtool png: a PCX picture, a GCD picture in either byte order
// or a 'PAL ' colour table, by extension and by contents, then the PNG made of it.
#include "tools/imgtool/ImgTool.h"

#include "tools/common/ToolFiles.h"
#include "tools/png/PngFile.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<BYTE> bytes(data, data + size);
  std::vector<XPcxRgb> grey(256);
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = {BYTE(i), BYTE(i), BYTE(i)};
  const auto colors = [&](LONG) { return grey; };
  const struct {
    const char* path;
    bool big;
  } kinds[] = {{"in", false}, {"in.pcx", false}, {"in.img", false}, {"in.img", true}, {"in.pal", false}};
  for (const auto& k : kinds) {
    try {
      const imgtool::IndexedPicture pic = imgtool::PictureFromBytes(k.path, bytes, k.big, colors);
      // Headers may claim up to 32767 x 32767 pixels; writing such a PNG only costs time.
      if (pic.pixels.size() <= (std::size_t(1) << 20))
        (void)tools::EncodeIndexedPng(pic.pixels, pic.width, pic.height, pic.palette);
    } catch (const std::runtime_error& e) {  // tools::ToolFailure, tools::PngError
      if (std::string(e.what()).find('\n') != std::string::npos) std::abort();  // one line
    }
  }
  return 0;
}
