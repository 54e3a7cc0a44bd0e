/*
 * Finds glyphs in a font picture by their marker pixels, and lays glyph bitmaps out into such a
 * picture. The scan first collects the cell rows, because the last one supplies the marker colour
 * that splits all of them into cells; each closed cell is then measured vertically and stored
 * under the next listed character. Line metrics and the colour list come last, since they depend
 * on the glyphs and the marker. The builder writes the same structure, so its sheets can be
 * scanned with the character list it returns.
 */
#include "framework/formats/XGlyphSheetFormat.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr LONG kShortMax = std::numeric_limits<SHORT>::max();

class SheetReader {
 public:
  SheetReader(const BYTE* pixels, LONG width, LONG height, std::ptrdiff_t stride)
      : pixels_(pixels), width_(width), height_(height), stride_(stride) {}
  // Does no bounds check, so callers keep x and y inside the picture. The row is widened before
  // multiplying, and a negative stride walks upwards through memory.
  BYTE At(LONG x, LONG y) const { return pixels_[std::ptrdiff_t(y) * stride_ + x]; }
  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  std::ptrdiff_t Stride() const { return stride_; }

 private:
  const BYTE* pixels_;
  LONG width_;
  LONG height_;
  std::ptrdiff_t stride_;
};

// The vertical extent of the glyph whose cell row is `row`, measured in column x.
bool MeasureGlyph(const SheetReader& sheet, XGlyphSheetMetrics& m, LONG x, LONG row, XGlyphMetrics& glyph) {
  // Starting at -1 makes a column without a marker count up to the picture's top: cell row 7 then
  // has ascent 7, rows 0 to 6.
  LONG above = -1;  // the marker above, or just outside the picture
  LONG mark = -1;
  for (LONG y = row - 1; y >= 0; --y) {
    const BYTE c = sheet.At(x, y);
    if (c == m.marker) {
      above = y;
      break;
    }
    // Only the first mark met, the one nearest the cell row, is kept. The marker test comes first,
    // so a mark of the same colour ends the scan as a marker.
    if (m.baselineMark != 0 && c == m.baselineMark && mark < 0) mark = y;
  }
  const LONG ascent = row - above - 1;
  LONG height = 0;
  LONG descent = 0;
  if (mark >= 0) {
    // With the marker at row 2, the mark at row 9 and the cell row at 12, the height is 6 while
    // the ascent is 9, so the ascent can exceed the height.
    height = mark - above - 1;
  } else {
    LONG below = sheet.Height();
    for (LONG y = row + 1; y < sheet.Height(); ++y) {
      if (sheet.At(x, y) == m.marker) {
        below = y;
        break;
      }
    }
    descent = below - row - 1;
    height = ascent + 1 + descent;
  }
  if (ascent > kShortMax || height > kShortMax || descent > kShortMax) return false;
  glyph.ascent = static_cast<SHORT>(ascent);
  glyph.height = static_cast<SHORT>(height);
  glyph.descent = static_cast<SHORT>(descent);
  m.largestDescent = std::max(m.largestDescent, glyph.descent);
  return true;
}

void ScanCellRow(const SheetReader& sheet, XGlyphSheetMetrics& m, LONG row, const BYTE* characters,
                 LONG characterCount, LONG& next) {
  // Holds the first column of the open cell, or -1 between cells. A cell still open at the right
  // edge is dropped, because only a marker closes it.
  LONG start = -1;
  for (LONG x = 1; x < sheet.Width(); ++x) {
    const bool isMarker = sheet.At(x, row) == m.marker;
    if (start < 0) {
      if (!isMarker) start = x;
      continue;
    }
    if (!isMarker) continue;
    const LONG width = x - start;
    ++m.cells;
    if (next < characterCount && width <= kShortMax) {
      XGlyphMetrics glyph;
      // The cell's last column, x - 1, is the one searched for markers.
      if (MeasureGlyph(sheet, m, x - 1, row, glyph)) {
        glyph.present = true;
        glyph.width = static_cast<SHORT>(width);
        // Steps up from the cell row to the glyph's top: row 10, ascent 7, stride 64 and start 5
        // give 3 * 64 + 5 = 197.
        glyph.offset = std::ptrdiff_t(row - glyph.ascent) * sheet.Stride() + start;
        m.glyphs[characters[next]] = glyph;
      }
    }
    // Advances even when the cell was rejected, and carries over from row to row, so later cells
    // stay matched to their own characters.
    ++next;
    start = -1;
  }
}

void CollectColours(const SheetReader& sheet, XGlyphSheetMetrics& m) {
  bool seen[256] = {};
  // Marking the excluded colours as already seen keeps them out of the list without a separate
  // test per pixel.
  seen[0] = true;
  seen[m.marker] = true;
  if (m.baselineMark != 0) seen[m.baselineMark] = true;
  for (LONG y = 0; y < sheet.Height(); ++y) {
    for (LONG x = 0; x < sheet.Width(); ++x) {
      const BYTE c = sheet.At(x, y);
      if (seen[c]) continue;
      seen[c] = true;
      if (static_cast<int>(m.glyphColours.size()) < kMaxGlyphColours) m.glyphColours.push_back(c);
    }
  }
}

}  // namespace

XGlyphSheetMetrics ScanGlyphSheet(const BYTE* pixels, LONG width, LONG height, std::ptrdiff_t stride,
                                  const BYTE* characters, LONG characterCount) {
  XGlyphSheetMetrics m;
  if (pixels == nullptr || width < 1 || height < 1) return m;
  const SheetReader sheet(pixels, width, height, stride);
  m.ink = sheet.At(0, 0);
  if (height > 1) m.baselineMark = sheet.At(0, 1);
  std::vector<LONG> cellRows;
  for (LONG y = 2; y < height && static_cast<int>(cellRows.size()) < kMaxGlyphCellRows; ++y)
    if (sheet.At(0, y) != 0) cellRows.push_back(y);
  m.cellRows = static_cast<int>(cellRows.size());
  if (!cellRows.empty()) {
    m.marker = sheet.At(0, cellRows.back());
    LONG next = 0;
    // A null character list counts as empty: cells are still counted, but no glyph is stored.
    for (LONG row : cellRows) ScanCellRow(sheet, m, row, characters, characters != nullptr ? characterCount : 0, next);
  }
  SHORT excess = 0;
  for (int code = 0; code < kObjectMarkCode; ++code) {
    const XGlyphMetrics& g = m.glyphs[std::size_t(code)];
    if (!g.present) continue;
    m.largestAscent = std::max(m.largestAscent, g.ascent);
    // Excess starts at 0, so glyphs cut at a baseline mark, whose height may be below their
    // ascent, cannot shrink the line. Largest ascent 12 and excess 3 give a line height of 16.
    excess = std::max<SHORT>(excess, static_cast<SHORT>(g.height - g.ascent));
  }
  m.lineHeight = static_cast<SHORT>(std::min<LONG>(kShortMax, LONG(m.largestAscent) + excess + 1));
  CollectColours(sheet, m);
  return m;
}

XGlyphSheet BuildGlyphSheet(const std::vector<XGlyphBitmap>& glyphs, LONG ascent, LONG descent, BYTE ink,
                            BYTE marker, LONG maxWidth) {
  // Ink equal to the marker would end a cell early wherever a glyph has ink in its baseline row.
  if (ink == 0 || marker == 0 || ink == marker)
    throw std::invalid_argument("the ink and marker colours must be two different non-zero indices");
  if (ascent < 0 || descent < 0) throw std::invalid_argument("a glyph sheet needs a non-negative ascent and descent");
  const LONG glyphRows = ascent + 1 + descent;
  // Fill the cell rows left to right: column 0, then each cell and its closing marker.
  std::vector<std::vector<const XGlyphBitmap*>> bands(1);
  LONG used = 1;
  // An empty glyph list still yields one band, two columns wide.
  LONG widest = 2;
  for (const XGlyphBitmap& g : glyphs) {
    if (g.character == kObjectMarkCode)
      throw std::invalid_argument("character 0xFF cannot be a glyph: it marks embedded objects");
    if (g.width < 1 || g.rows.size() != std::size_t(g.width) * std::size_t(glyphRows))
      throw std::invalid_argument("glyph " + std::to_string(g.character) + " has rows that do not match its width");
    // Guarantees that a glyph moved to a fresh band fits there.
    if (1 + g.width + 1 > maxWidth)
      throw std::invalid_argument("glyph " + std::to_string(g.character) + " is wider than the sheet");
    // With maxWidth 20 and glyphs 8 wide, used goes 1, 10, 19; a third would reach 28, so it opens
    // a new band.
    if (used + g.width + 1 > maxWidth) {
      bands.emplace_back();
      used = 1;
    }
    bands.back().push_back(&g);
    used += g.width + 1;
    widest = std::max(widest, used);
  }
  if (static_cast<int>(bands.size()) > kMaxGlyphCellRows)
    throw std::invalid_argument("the glyphs need " + std::to_string(bands.size()) + " cell rows; a sheet holds " +
                                std::to_string(kMaxGlyphCellRows) + " (make it wider)");
  XGlyphSheet sheet;
  sheet.width = widest;
  // Rows 0 and 1, then per band a marker line, the glyph rows; one closing marker line.
  sheet.height = 2 + LONG(bands.size()) * (1 + glyphRows) + 1;
  sheet.pixels.assign(std::size_t(sheet.width) * std::size_t(sheet.height), 0);
  auto at = [&](LONG x, LONG y) -> BYTE& { return sheet.pixels[std::size_t(y) * std::size_t(sheet.width) + x]; };
  at(0, 0) = ink;
  // Column 0 stays 0 here; otherwise the scan would take the marker line for a cell row.
  auto markerLine = [&](LONG y) {
    for (LONG x = 1; x < sheet.width; ++x) at(x, y) = marker;
  };
  LONG top = 2;
  for (const auto& band : bands) {
    markerLine(top);
    const LONG baseline = top + 1 + ascent;
    // Includes column 0, which flags this as a cell row. Glyph pixels then overwrite their cells,
    // leaving the closing markers and a solid marker run to the right that forms no extra cell.
    for (LONG x = 0; x < sheet.width; ++x) at(x, baseline) = marker;
    LONG x = 1;
    for (const XGlyphBitmap* g : band) {
      for (LONG r = 0; r < glyphRows; ++r)
        for (LONG c = 0; c < g->width; ++c)
          at(x + c, top + 1 + r) = g->rows[std::size_t(r) * std::size_t(g->width) + c] != 0 ? ink : 0;
      x += g->width + 1;  // the closing marker is already in the baseline row
      sheet.characters.push_back(g->character);
    }
    // The next band's marker line also closes this band's descent, and the line after the loop
    // does so for the last band.
    top = baseline + descent + 1;
  }
  markerLine(top);
  return sheet;
}
