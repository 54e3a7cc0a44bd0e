// The fontsheet content tool: rasterises an outline font of the distribution (DejaVu) with
// FreeType at a pixel size into the glyph sheet (an 8-bit PCX picture in a given palette) and
// the character list of the program's bitmap fonts, so that the fonts are made at build time.
// The sheet format is framework/formats/XGlyphSheetFormat.h.
#pragma once
#include "framework/formats/XGlyphSheetFormat.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace fontsheet {

// Glyphs rendered as the sheet layout takes them, every one with the font's common ascent and
// descent (rows above and below the baseline row).
struct RenderedFont {
  std::vector<XGlyphBitmap> glyphs;
  LONG ascent = 0;
  LONG descent = 0;
};

// The characters whose glyphs are drawn from another Unicode character (161 -> 176: the code
// 161 of a font shows the degree sign).
using DrawnAs = std::map<BYTE, std::uint32_t>;

// Renders each character (a byte, taken as the Unicode code point of the same number, as in
// Latin-1, unless drawnAs gives it another) in one ink, hinted for monochrome, at pixelSize;
// every cell is the glyph's advance less `spacing` (the spacing the program adds after every
// glyph) and at least its ink. Throws tools::ToolFailure when the font cannot be read or lacks a
// glyph.
RenderedFont RenderFont(const std::string& fontPath, int pixelSize, const std::vector<BYTE>& characters, int spacing,
                        const DrawnAs& drawnAs = {});

// "161=176,162=8730": the characters drawn from other Unicode characters. Throws
// tools::ToolUsageError for a bad list, a code that is not among the characters, or a code
// point beyond Unicode.
DrawnAs ParseDrawnAs(const std::string& text, const std::vector<BYTE>& characters);

// "32-126,160-254": the character codes of a list of ranges and single codes, in order.
// Throws tools::ToolUsageError for a bad list, a code above 255, 0xFF or a repeated code.
std::vector<BYTE> ParseCharacterRanges(const std::string& text);

// Runs the tool on its arguments (without the program name). Answers the exit status: 0 on
// success, 1 on bad input, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace fontsheet
