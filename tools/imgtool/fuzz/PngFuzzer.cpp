// libFuzzer target: imgtool's PNG reader (libpng behind it). An accepted picture has the size
// it claims, and an indexed one whose indices have colours writes and reads back the same.
#include "tools/png/PngFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<BYTE> bytes(data, data + size);
  tools::PngPicture pic;
  try {
    pic = tools::DecodePng(bytes, "in.png");
  } catch (const tools::PngError& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();  // one line
    return 0;
  }
  if (pic.width < 1 || pic.height < 1 ||
      pic.pixels.size() != std::size_t(pic.width) * std::size_t(pic.height) * (pic.indexed ? 1 : 4))
    std::abort();
  if (!pic.indexed || pic.palette.empty() || pic.palette.size() > 256) return 0;
  if (*std::max_element(pic.pixels.begin(), pic.pixels.end()) >= pic.palette.size()) return 0;
  const std::vector<BYTE> again = tools::EncodeIndexedPng(pic.pixels, pic.width, pic.height, pic.palette);
  const tools::PngPicture back = tools::DecodePng(again, "again.png");
  if (back.pixels != pic.pixels || back.palette != pic.palette) std::abort();
  return 0;
}
