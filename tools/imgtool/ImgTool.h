// The imgtool content tool: makes PCX pictures, GCD pictures ('IMG '), colour tables ('PAL ')
// and resource sets from PNG files, and turns them back into PNG files, all through the
// framework's own readers and writers.
#pragma once
#include "framework/formats/XPcxFormat.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace imgtool {

// The colours of a palette source given as its bytes, as --palette FILE and pal read them: a
// PNG, a PCX picture or a 'PAL ' resource (told apart by the contents and path's extension;
// path also names the source in errors). Throws tools::ToolFailure.
std::vector<XPcxRgb> ColorsFromBytes(const std::string& path, const std::vector<BYTE>& bytes);

// A picture in palette indices (row y at pixels + y * width) with its colours.
struct IndexedPicture {
  LONG width = 0;
  LONG height = 0;
  std::vector<BYTE> pixels;
  std::vector<XPcxRgb> palette;
};

// What the png command reads of its input's bytes: a PCX picture with its palette, a GCD
// picture (bigEndian: of a big-endian archive) with the colours gcdColors gives for the id its
// header names, or a 'PAL ' colour table as a swatch 16 entries wide. Throws
// tools::ToolFailure, or what gcdColors throws.
IndexedPicture PictureFromBytes(const std::string& path, const std::vector<BYTE>& bytes,
                                bool bigEndian,
                                const std::function<std::vector<XPcxRgb>(LONG paletteId)>& gcdColors);

// Runs the tool on its arguments (without the program name). Messages go to out and err.
// Answers the process exit code: 0 on success, 1 on bad input, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace imgtool
