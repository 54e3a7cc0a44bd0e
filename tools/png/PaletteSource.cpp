/*
 * Turns a palette source into a list of colours. ColorsFromBytes tries the PNG signature first,
 * then PCX, and takes anything left as a 'PAL ' table; LoadColors only reads the file before that.
 * Errors of the PNG and PCX readers are turned into ToolFailure on the way out, so callers have
 * one type to catch.
 */
#include "tools/png/PaletteSource.h"

#include "framework/formats/XPalFormat.h"
#include "platform/base/Exceptions.h"
#include "tools/common/ToolFiles.h"
#include "tools/png/PngFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tools {
namespace {

using Failure = ToolFailure;

std::string Extension(const std::string& path) {
  std::string e = std::filesystem::path(path).extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return e;
}

}  // namespace

bool LooksLikePcx(const std::string& path, const std::vector<BYTE>& bytes) {
  if (Extension(path) == ".pcx") return true;
  // A 256-colour PCX palette is the last 769 bytes: the marker 0x0C and then 256 colours of 3
  // bytes. The size test comes first, so the two byte reads stay inside the data.
  return bytes.size() >= kPcxHeaderSize + 769 && bytes[0] == 0x0A && bytes[bytes.size() - 769] == 0x0C;
}

std::vector<XPcxRgb> ReadPal(const std::string& path, const std::vector<BYTE>& bytes) {
  WORD layout = PalLayout(bytes.data(), bytes.size());
  if (layout < 1 || layout > 4)
    throw Failure(path + ": colour table of layout " + std::to_string(layout) + " holds no colours");
  XColorQuad quads[256];
  int n = ReadPalColors(bytes.data(), bytes.size(), XColorMultipliers{}, quads);
  std::vector<XPcxRgb> colors(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) colors[std::size_t(i)] = {quads[i].red, quads[i].green, quads[i].blue};
  return colors;
}

std::vector<XPcxRgb> LoadColors(const std::string& path) { return ColorsFromBytes(path, ReadWholeFile(path)); }

std::vector<XPcxRgb> ColorsFromBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  try {
    if (LooksLikePng(bytes)) {
      PngPicture png = DecodePng(bytes, path);
      if (png.indexed) return png.palette;
      const std::size_t n = std::size_t(png.width) * std::size_t(png.height);
      // Each pixel becomes one colour, in row order, so a 16 x 16 picture just fits. Alpha, the
      // fourth byte of a pixel, is dropped below.
      if (n > kPalMaxEntries)
        throw Failure(path + ": a true-colour palette PNG holds at most 256 pixels, this one " +
                      std::to_string(n));
      std::vector<XPcxRgb> colors(n);
      for (std::size_t i = 0; i < n; ++i)
        colors[i] = {png.pixels[4 * i], png.pixels[4 * i + 1], png.pixels[4 * i + 2]};
      return colors;
    }
    if (LooksLikePcx(path, bytes)) {
      XPcxHeader h = ParsePcxHeader(bytes.data(), bytes.size());
      if (h.depth != 8) throw Failure(path + ": only 8-bit PCX pictures carry a 256-colour palette");
      return ReadPcxPalette(bytes.data(), bytes.size(), h);
    }
    return ReadPal(path, bytes);
  } catch (const PngError& e) {
    // DecodePng has already put the file's name in front of its message; the CException text below
    // gets it here.
    throw Failure(e.what());
  } catch (const CException& e) {
    throw Failure(path + ": " + e.GetErrorMessage());
  }
}

}  // namespace tools
