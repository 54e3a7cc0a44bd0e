// fontsheet show meets any sheet: the bytes as SHEET.pcx with a character list of one code for
// each cell the program's scan finds in them. show answers 0 with its metrics or 1 with its
// one-line error and nothing printed; never a usage error, never more.
#include "framework/formats/XGlyphSheetFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "platform/base/Exceptions.h"
#include "tools/fontsheet/FontSheet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The cells of the sheet as the scan finds them (0 when the bytes are no picture).
int CellsOf(const std::uint8_t* data, std::size_t size) {
  try {
    const XPcxHeader h = ParsePcxHeader(data, size);
    if (std::uint64_t(h.width) * std::uint64_t(h.height) > (1u << 22)) return 0;
    std::vector<BYTE> pixels(std::size_t(h.width) * std::size_t(h.height));
    std::vector<std::uint32_t> index;
    const RECT all{0, 0, h.width, h.height};
    DecodePcxBits(PcxBitsView(data, h), index, XPcxTarget{pixels.data(), h.width, h.width, h.height}, all, all, nullptr);
    return ScanGlyphSheet(pixels.data(), h.width, h.height, h.width, nullptr, 0).cells;
  } catch (const CException&) {
    return 0;
  }
}

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "fontsheet-show-XXXXXX").string();
    if (!::mkdtemp(templ.data())) std::abort();
    return std::filesystem::path(templ);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string sheet = (Folder() / "sheet.pcx").string(), list = (Folder() / "chars.txt").string();
  std::ofstream(sheet, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  std::string codes;
  for (int c = 1, n = CellsOf(data, size); c < 255 && int(codes.size()) < n; ++c) codes += char(c);
  std::ofstream(list, std::ios::binary) << codes;
  std::ostringstream out, err;
  const int status = fontsheet::Run({"show", sheet, list}, out, err);
  if (status != 0 && status != 1) __builtin_trap();
  if (status == 1 && (!out.str().empty() || err.str().find('\n') != err.str().size() - 1)) __builtin_trap();
  if (status == 0 && out.str().rfind("ink ", 0) != 0) __builtin_trap();
  return 0;
}
