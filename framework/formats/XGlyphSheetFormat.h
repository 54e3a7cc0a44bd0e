// The glyph sheet of a bitmap font: an 8-bit picture that holds every glyph in cell rows marked
// by marker pixels, and the character list that says, in cell order, which character each cell
// stands for. This file reads a sheet's metrics (the scan the fonts run once per load) and lays
// glyphs out into a sheet (what the font-sheet generator writes). Pure: bytes in, tables out.
//
// The sheet (rows from the top, columns from the left):
// - pixel (0, 0) is the ink colour; pixel (0, 1) the baseline-mark colour, 0 for none;
// - every row from row 2 down whose column-0 pixel is not 0 is a cell row, at most ten, and the
//   last one's column-0 pixel is the marker colour;
// - along a cell row from column 1, each maximal run of non-marker pixels closed on its right
//   by a marker pixel is one glyph cell, matched in order with the character list (a character
//   listed twice gets the later cell; cells beyond the list are ignored);
// - the glyph's rows are found in the column of the cell's last pixel: up from the cell row to
//   a marker pixel, and (without a baseline mark met on the way) down to a marker pixel. The
//   cell row is the glyph's baseline row: ascent = rows strictly between the marker above and
//   the cell row, descent = rows strictly between the cell row and the marker below, height =
//   ascent + 1 + descent. With a baseline mark met on the way up only the part above the mark
//   is drawn: descent 0, height = rows strictly between the marker above and the mark. A
//   column without a marker ends its scan at the picture's edge.
#pragma once
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <vector>

inline constexpr int kMaxGlyphCellRows = 10;
inline constexpr int kMaxGlyphColours = 255;
// The character code that is never a glyph: it marks an embedded object in texts.
inline constexpr int kObjectMarkCode = 0xFF;

struct XGlyphMetrics {
  bool present = false;
  SHORT width = 0;
  SHORT height = 0;
  SHORT ascent = 0;
  SHORT descent = 0;
  // The byte offset of the glyph's top-left pixel from the picture's row 0, column 0 (rows are
  // `stride` bytes apart, which may be negative).
  std::ptrdiff_t offset = 0;
};

struct XGlyphSheetMetrics {
  BYTE ink = 0;
  BYTE baselineMark = 0;
  BYTE marker = 0;
  int cellRows = 0;
  int cells = 0;  // closed cells met, matched or not
  std::array<XGlyphMetrics, 256> glyphs{};
  SHORT largestDescent = 0;  // over every glyph measured
  SHORT largestAscent = 0;   // over the codes 0 to 254
  SHORT lineHeight = 0;      // largest ascent + largest (height - ascent) + 1
  // Every pixel colour that is not 0, the baseline mark or the marker, in the order met (at
  // most 255).
  std::vector<BYTE> glyphColours;
};

// Scans a sheet of width by height pixels whose row y starts at pixels + y * stride, with its
// character list. Any picture gives a result: every offset it reports lies inside the picture.
XGlyphSheetMetrics ScanGlyphSheet(const BYTE* pixels, LONG width, LONG height, std::ptrdiff_t stride,
                                  const BYTE* characters, LONG characterCount);

// One glyph to lay out: its character, its cell width (at least 1) and its rows, ascent rows
// above the baseline row, the baseline row, then descent rows, each `width` bytes of 0
// (background) or 1 (ink).
struct XGlyphBitmap {
  BYTE character = 0;
  LONG width = 0;
  std::vector<BYTE> rows;
};

struct XGlyphSheet {
  LONG width = 0;
  LONG height = 0;
  std::vector<BYTE> pixels;      // row y at pixels + y * width
  std::vector<BYTE> characters;  // the character list, in cell order
};

// Lays the glyphs out in at most ten cell rows of at most maxWidth pixels, every glyph with the
// common ascent and descent, drawn in the ink colour, cells separated by marker pixels and
// bands by marker lines; no baseline mark. Throws std::invalid_argument (with a one-line
// message) when they do not fit, when a glyph's rows do not match its width, when ink or marker
// is 0 or both are one colour, or when a character is 0xFF.
XGlyphSheet BuildGlyphSheet(const std::vector<XGlyphBitmap>& glyphs, LONG ascent, LONG descent, BYTE ink,
                            BYTE marker, LONG maxWidth);
