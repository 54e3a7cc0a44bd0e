// libFuzzer target: the glyph-sheet scan on arbitrary pictures. The input is a glyph sheet as
// a PCX picture (a font's 'PCX ' resource; the seeds are the fonts the build renders), or any
// other bytes read as a raw picture: the first byte the width, the rest the pixels. Either is
// scanned with the character list 32-254, and every glyph the scan reports must lie inside the
// picture: each of its pixels is read.
#include "framework/formats/XGlyphSheetFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/formats/XPcxRle.h"

#include "platform/base/Exceptions.h"

#include <cstdint>
#include <vector>

namespace {

void Scan(const std::vector<BYTE>& pixels, LONG width, LONG height) {
  static const std::vector<BYTE> characters = [] {
    std::vector<BYTE> c;
    for (int i = 32; i < 255; ++i) c.push_back(BYTE(i));
    return c;
  }();
  const XGlyphSheetMetrics m =
      ScanGlyphSheet(pixels.data(), width, height, width, characters.data(), LONG(characters.size()));
  volatile unsigned sum = 0;
  for (const XGlyphMetrics& g : m.glyphs) {
    if (!g.present) continue;
    for (LONG y = 0; y < g.height; ++y)
      for (LONG x = 0; x < g.width; ++x) sum = sum + pixels.at(std::size_t(g.offset + std::ptrdiff_t(y) * width + x));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= kPcxHeaderSize && data[0] == 0x0A) {
    try {
      const XPcxHeader h = ParsePcxHeader(data, size);
      if (h.depth != 8 || std::int64_t(h.width) * h.height > (1 << 20)) return 0;
      std::vector<BYTE> pixels(std::size_t(h.width) * std::size_t(h.height));
      std::vector<std::uint32_t> index;
      const RECT all{0, 0, h.width, h.height};
      DecodePcxBits(PcxBitsView(data, h), index, XPcxTarget{pixels.data(), h.width, h.width, h.height}, all, all,
                    nullptr);
      Scan(pixels, h.width, h.height);
    } catch (const CException&) {
    }
    return 0;
  }
  if (size < 2) return 0;
  const LONG width = data[0] + 1;
  const LONG height = LONG((size - 1) / std::size_t(width));
  Scan(std::vector<BYTE>(data + 1, data + 1 + std::size_t(width * height)), width, height);
  return 0;
}
