// PNG files for the content tools, through the distribution's libpng.
#pragma once
#include "framework/formats/XPcxFormat.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// A PNG that cannot be read or written; what() is a one-line reason.
// The most pixels a picture the tools read may have (8192 x 8192): a few bytes of a file can
// claim 32767 x 32767, whose RGBA pixels would take 4 GB.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(1) << 26;

struct PngError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PngPicture {
  LONG width = 0;
  LONG height = 0;
  // Indexed pictures (palette PNGs of 1 to 8 bits): one index a pixel and the PNG's palette.
  // Any other picture: four bytes a pixel, red, green, blue, alpha.
  bool indexed = false;
  std::vector<BYTE> pixels;
  std::vector<XPcxRgb> palette;
};

// Reads a PNG from its bytes; `name` only names it in errors. Pictures wider or taller than
// 32767 pixels are refused.
PngPicture DecodePng(const std::vector<BYTE>& bytes, const std::string& name);

// An 8-bit palette PNG of the indices (row y at pixels + y * width) with the palette (1 to 256
// colours, every index must have its colour). With transparentZero, index 0 is fully
// transparent (a tRNS chunk), as sprites show it.
std::vector<BYTE> EncodeIndexedPng(const std::vector<BYTE>& pixels, LONG width, LONG height,
                                   const std::vector<XPcxRgb>& palette, bool transparentZero = false);

// An 8-bit RGBA PNG.
std::vector<BYTE> EncodeRgbaPng(const std::vector<BYTE>& rgba, LONG width, LONG height);

// True when the bytes start with the PNG signature.
bool LooksLikePng(const std::vector<BYTE>& bytes);

}  // namespace tools
