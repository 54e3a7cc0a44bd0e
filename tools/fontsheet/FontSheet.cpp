/*
 * Renders an outline font through FreeType into a glyph sheet and its character list, and prints
 * the metrics of an existing sheet. Make goes from options to FreeType bitmaps, to cells of one
 * common height, to the sheet and its PCX bytes, and has those bytes decoded and scanned again
 * before it writes. Show decodes and scans by the same calls, but takes files from anywhere, so it
 * also checks that the sheet is whole and that the list fits it. Wrong arguments leave as
 * UsageError, bad fonts and files as Failure.
 */
#include "tools/fontsheet/FontSheet.h"

#include "framework/formats/XPcxFormat.h"
#include "framework/formats/XPcxRle.h"
#include "platform/base/Exceptions.h"
#include "tools/common/ToolCommands.h"
#include "tools/common/ToolFiles.h"
#include "tools/png/PaletteSource.h"
#include "tools/png/PngFile.h"
#include "tools/common/ToolWords.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

namespace fontsheet {
namespace {

const char kHelp[] =
    "Usage:\n"
    "  fontsheet make FONT OUT.pcx OUT.txt --size PX --palette FILE --ink N --marker N\n"
    "                 [--chars RANGES] [--draw CODE=UNICODE,...] [--spacing N] [--max-ascent N]\n"
    "                 [--width N] [--png FILE]\n"
    "  fontsheet show SHEET.pcx CHARS.txt\n"
    "  fontsheet --help\n"
    "\n"
    "make  renders the outline font FONT (a TrueType file, such as DejaVu Sans) at PX pixels\n"
    "      into a bitmap font of the program: OUT.pcx, the glyph sheet (an 8-bit PCX picture\n"
    "      in the colours of --palette FILE, a PNG, PCX or 'PAL ' file), and OUT.txt, the\n"
    "      character list (one byte a glyph, in cell order; pack it as the 'TEXT' resource of\n"
    "      the font's id). Glyphs are hinted for monochrome and drawn in the single colour index\n"
    "      --ink N; --marker N is the index of the sheet's marker pixels. Both must be\n"
    "      non-zero, differ, and have colours no other index of the palette has (the program\n"
    "      may map a picture's colours onto its palette by colour). Every glyph has the font's\n"
    "      common ascent and descent; each cell is the glyph's advance less --spacing N (the\n"
    "      spacing the program adds after every glyph, default 1). --chars lists the character\n"
    "      codes, taken as Latin-1 (default 32-126,160-254; never 255, which marks embedded\n"
    "      objects in texts). --max-ascent N (default 12, what the program's 12-point line\n"
    "      leaves room for) refuses a size whose glyphs rise higher; --width N (default 256)\n"
    "      is the widest a cell row may be, and a sheet holds ten cell rows. --png FILE also\n"
    "      writes the sheet as a PNG to look at.\n"
    "show  prints the metrics the program's scan reads from a sheet and its character list:\n"
    "      the ink and marker colours, the common figures, then one line a glyph (the code,\n"
    "      the width, the ascent, the descent and the height). A sheet cut short, or a list\n"
    "      that is not the sheet's (empty, a character twice or 255, not one a cell, a character\n"
    "      without its glyph), is bad input: nothing is printed.\n"
    "\n"
    "The sheet is scanned back with the program's own reader and must give the metrics it was\n"
    "made with before anything is written. Exit status: 0 on success, 1 on bad input (the\n"
    "reason on one line on standard error), 2 on a usage error. A failed run leaves no output\n"
    "file behind.\n";

using Failure = tools::ToolFailure;
using UsageError = tools::ToolUsageError;

// Leaves out 127 to 159, which are control codes in Latin-1, and 255, which ParseCharacterRanges
// refuses. That makes 95 codes in each range, 190 in all.
constexpr const char* kDefaultChars = "32-126,160-254";

// An empty optional means the option was not given, which keeps a missing --ink apart from --ink
// 0. Defaults and ranges are left to Make.
struct Options {
  std::vector<std::string> words;
  std::optional<long> size, ink, marker, spacing, maxAscent, width;
  std::optional<std::string> palette, chars, png, draw;
};

// Signs are accepted, so "-5" is a number here and the callers must check the range. The empty
// text needs its own test: strtol would read it as 0 and leave end on the terminator, just as
// after a complete number.
long ParseNumber(const std::string& text, const std::string& what) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || errno != 0) throw UsageError(what + " must be a number, not \"" + tools::ShownWord(text) + "\"");
  return v;
}

// An argument is an option only if it begins with "--" and has something after it; others, "-x"
// among them, become positional words. Each option takes the next argument as its value whatever
// it looks like, so "--spacing -1" reaches Make's range check as -1. A repeated option keeps its
// last value.
Options ParseOptions(const std::vector<std::string>& args, const std::set<std::string>& allowed) {
  Options o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      o.words.push_back(a);
      continue;
    }
    // Show passes an empty set, so there each option ends here.
    if (!allowed.count(a)) throw UsageError(args[0] + " takes no option " + tools::ShownWord(a));
    if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--size") o.size = ParseNumber(v, a);
    if (a == "--ink") o.ink = ParseNumber(v, a);
    if (a == "--marker") o.marker = ParseNumber(v, a);
    if (a == "--spacing") o.spacing = ParseNumber(v, a);
    if (a == "--max-ascent") o.maxAscent = ParseNumber(v, a);
    if (a == "--width") o.width = ParseNumber(v, a);
    if (a == "--palette") o.palette = v;
    if (a == "--chars") o.chars = v;
    if (a == "--png") o.png = v;
    if (a == "--draw") o.draw = v;
  }
  return o;
}

// FreeType's library and face, released however the render ends.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face goes first, because FT_Done_FreeType also destroys the faces its library still owns
  // and a later FT_Done_Face would act on freed memory. The null tests cover a start that failed
  // before either was made.
  ~FreeTypeFace() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// Printable ASCII is shown with its code, 65 as 'A' (65), and the rest by number alone, 233 as
// 233. That keeps control and non-ASCII bytes out of error lines.
std::string CharName(BYTE c) {
  char text[32];
  if (c >= 0x20 && c < 0x7F) {
    std::snprintf(text, sizeof text, "'%c' (%u)", c, unsigned(c));
  } else {
    std::snprintf(text, sizeof text, "%u", unsigned(c));
  }
  return text;
}

// One glyph's monochrome bitmap as FreeType gives it.
struct Raster {
  // left and top place the bitmap against the pen position on the baseline: top is the height of
  // its upper edge above the baseline, so rows - top rows lie below it. advance is in whole
  // pixels.
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<BYTE> ink;  // rows * width, 1 for ink
};

std::vector<Raster> RenderAll(const std::string& fontPath, int pixelSize, const std::vector<BYTE>& characters,
                              const DrawnAs& drawnAs) {
  // Declared before the first throw, so that its destructor releases whatever was opened by then.
  FreeTypeFace ft;
  if (FT_Init_FreeType(&ft.library) != 0) throw Failure("FreeType could not start");
  if (FT_New_Face(ft.library, fontPath.c_str(), 0, &ft.face) != 0)
    throw Failure(fontPath + ": not a font FreeType can read");
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(pixelSize)) != 0)
    throw Failure(fontPath + ": cannot be set to " + std::to_string(pixelSize) + " pixels");
  std::vector<Raster> rasters;
  for (BYTE c : characters) {
    // A code found in drawnAs borrows the glyph of another character: with 128=8364, byte 128 is
    // drawn as the euro sign but stays 128 in the character list. The others are looked up
    // unchanged, since Latin-1 codes equal the first 256 of Unicode.
    const auto other = drawnAs.find(c);
    const FT_ULong code = other != drawnAs.end() ? FT_ULong(other->second) : FT_ULong(c);
    const FT_UInt index = FT_Get_Char_Index(ft.face, code);
    // Glyph 0 is the font's sign for a missing character. Without this test the sheet would get
    // that sign in place of the letter.
    if (index == 0) throw Failure(fontPath + ": has no glyph for character " + CharName(c));
    if (FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
      throw Failure(fontPath + ": character " + CharName(c) + " cannot be rendered");
    const FT_GlyphSlot slot = ft.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank glyph such as the space has no rows, so there is no bitmap whose pixel mode could
    // matter.
    if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      throw Failure(fontPath + ": character " + CharName(c) + " did not render in one colour");
    Raster r;
    r.left = slot->bitmap_left;
    r.top = slot->bitmap_top;
    r.width = int(bitmap.width);
    r.rows = int(bitmap.rows);
    // FreeType gives the advance in 64ths of a pixel, and adding 32 rounds it to the nearest
    // pixel: 480 (7.5 pixels) becomes 8, 463 becomes 7.
    r.advance = int((slot->advance.x + 32) >> 6);
    r.ink.assign(std::size_t(r.width) * std::size_t(r.rows), 0);
    for (int y = 0; y < r.rows; ++y) {
      // Rows are pitch bytes apart, padding included, so the width cannot be used to step. A byte
      // holds eight pixels with the leftmost in its top bit: x = 10 is in byte 1, shifted right by
      // 5.
      const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
      for (int x = 0; x < r.width; ++x)
        r.ink[std::size_t(y * r.width + x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    rasters.push_back(std::move(r));
  }
  return rasters;
}

// The header is read first because it sizes the buffer. Rows are packed at header.width bytes, the
// step callers must use. A CException passes through to them, as they know which file to name, and
// decoding alone does not prove the file complete: Show adds CheckWholeSheet for that.
std::vector<BYTE> DecodeSheet(const std::vector<BYTE>& pcx, XPcxHeader& header) {
  header = ParsePcxHeader(pcx.data(), pcx.size());
  std::vector<BYTE> pixels(std::size_t(header.width) * std::size_t(header.height), 0);
  std::vector<std::uint32_t> index;
  XPcxTarget target{pixels.data(), header.width, header.width, header.height};
  const RECT all{0, 0, header.width, header.height};
  DecodePcxBits(PcxBitsView(pcx.data(), header), index, target, all, all, nullptr);
  return pixels;
}

// The sheet as the program's scan reads it must give back every glyph as it was laid out.
void CheckReadBack(const std::string& out, const std::vector<BYTE>& pcx, const XGlyphSheet& sheet,
                   const RenderedFont& font, BYTE ink, BYTE marker) {
  // This throws each time, so nothing after a call to it runs and the checks below need no
  // returns.
  auto fail = [&](const std::string& why) { throw Failure(out + ": the sheet does not read back (" + why + ")"); };
  XPcxHeader header;
  std::vector<BYTE> pixels;
  try {
    pixels = DecodeSheet(pcx, header);
  } catch (const CException& e) {
    fail(e.GetErrorMessage());
  }
  // Comparing the pixels first separates the two causes: a later failure then lies in what the
  // scan reads, not in the PCX coding.
  if (pixels != sheet.pixels) fail("pixels");
  const XGlyphSheetMetrics m =
      ScanGlyphSheet(pixels.data(), header.width, header.height, header.width, sheet.characters.data(),
                     LONG(sheet.characters.size()));
  // BuildGlyphSheet is given no colour for a baseline mark, so the scan must report 0 for it.
  if (m.ink != ink || m.marker != marker || m.baselineMark != 0) fail("colours");
  for (const XGlyphBitmap& g : font.glyphs) {
    // The scan files its metrics by character code, not by cell. The height is one more than
    // ascent and descent together, because the baseline row belongs to neither.
    const XGlyphMetrics& r = m.glyphs[g.character];
    if (!r.present || r.width != g.width || r.ascent != font.ascent || r.descent != font.descent ||
        r.height != font.ascent + 1 + font.descent)
      fail("metrics of character " + CharName(g.character));
    // The same glyph is stepped through in two layouts: in the sheet from r.offset with the
    // sheet's width as the row step, in g.rows with the glyph's own width. Only ink or no ink is
    // compared.
    for (LONG y = 0; y < r.height; ++y)
      for (LONG x = 0; x < r.width; ++x)
        if ((pixels[std::size_t(r.offset + y * header.width + x)] == ink) != (g.rows[std::size_t(y * g.width + x)] != 0))
          fail("pixels of character " + CharName(g.character));
  }
}

// Needs the palette at its source's length. A palette of 16 colours refuses --ink 20 here; padded
// to 256 entries beforehand, it would pass the size test, and padding could also count as a twin
// of the chosen colour.
void CheckPaletteIndex(const std::vector<XPcxRgb>& palette, long index, const char* what, const std::string& file) {
  if (index < 1 || index > 255) throw UsageError(std::string(what) + " takes a colour index from 1 to 255");
  if (std::size_t(index) >= palette.size())
    throw Failure(file + ": has no colour " + std::to_string(index) + " for the " + what);
  for (std::size_t i = 1; i < palette.size(); ++i)
    if (long(i) != index && palette[i] == palette[std::size_t(index)])
      throw Failure(file + ": colour " + std::to_string(index) + " (the " + what + ") is also colour " +
                    std::to_string(i) + "; the program could draw one as the other");
}

int Make(const std::vector<std::string>& args) {
  const Options o = ParseOptions(
      args, {"--size", "--palette", "--ink", "--marker", "--chars", "--draw", "--spacing", "--max-ascent", "--width",
             "--png"});
  if (o.words.size() != 3) throw UsageError("make needs FONT, OUT.pcx and OUT.txt");
  if (!o.size || !o.palette || !o.ink || !o.marker) throw UsageError("make needs --size, --palette, --ink and --marker");
  // The limits are tested on the long values, before the narrowing casts to int and BYTE further
  // down.
  if (*o.size < 4 || *o.size > 200) throw UsageError("--size takes 4 to 200 pixels");
  const long spacing = o.spacing.value_or(1);
  if (spacing < 0 || spacing > 8) throw UsageError("--spacing takes 0 to 8 pixels");
  const long maxAscent = o.maxAscent.value_or(12);
  const long width = o.width.value_or(256);
  if (width < 8 || width > 4096) throw UsageError("--width takes 8 to 4096 pixels");
  if (*o.ink == *o.marker) throw UsageError("--ink and --marker must be two colours");
  const std::vector<BYTE> characters = ParseCharacterRanges(o.chars.value_or(kDefaultChars));
  const DrawnAs drawnAs = o.draw ? ParseDrawnAs(*o.draw, characters) : DrawnAs{};
  // Loaded and checked before the font is opened, so a bad colour choice is reported without
  // rendering anything.
  std::vector<XPcxRgb> palette = tools::ColorsFromBytes(*o.palette, tools::ReadWholeFile(*o.palette));
  if (palette.size() > 256) palette.resize(256);
  CheckPaletteIndex(palette, *o.ink, "--ink", *o.palette);
  CheckPaletteIndex(palette, *o.marker, "--marker", *o.palette);

  const std::string& fontPath = o.words[0];
  const RenderedFont font = RenderFont(fontPath, int(*o.size), characters, int(spacing), drawnAs);
  if (font.ascent > maxAscent)
    throw Failure(fontPath + ": at " + std::to_string(*o.size) + " pixels the glyphs rise " +
                  std::to_string(font.ascent) + " rows above the baseline row, more than " +
                  std::to_string(maxAscent) + " (choose a smaller --size)");
  const BYTE ink = BYTE(*o.ink), marker = BYTE(*o.marker);
  XGlyphSheet sheet;
  // BuildGlyphSheet refuses its input with std::invalid_argument and the PCX encoder with
  // CException, hence two handlers. Each adds the file the message is about.
  try {
    sheet = BuildGlyphSheet(font.glyphs, font.ascent, font.descent, ink, marker, width);
  } catch (const std::invalid_argument& e) {
    throw Failure(fontPath + ": " + e.what());
  }
  std::vector<BYTE> pcx;
  try {
    // Padded only now, after both CheckPaletteIndex calls have seen the palette's true length.
    palette.resize(256);
    pcx = EncodePcx(sheet.pixels.data(), sheet.width, sheet.width, sheet.height, 0, 0, palette);
  } catch (const CException& e) {
    throw Failure(o.words[1] + ": " + e.GetErrorMessage());
  }
  CheckReadBack(o.words[1], pcx, sheet, font, ink, marker);
  std::vector<BYTE> preview;
  // Encoded before the first write, so that only writing files is left to do after this.
  if (o.png) preview = tools::EncodeIndexedPng(sheet.pixels, sheet.width, sheet.height, palette);

  // The character list first: should the sheet fail to be written, the list goes again.
  tools::WriteFileAtomically(o.words[2], sheet.characters);
  // The preview is written last, so if it fails the handler has only the list and the sheet to
  // take away.
  try {
    tools::WriteFileAtomically(o.words[1], pcx);
    if (o.png) tools::WriteFileAtomically(*o.png, preview);
  } catch (...) {
    std::remove(o.words[2].c_str());
    std::remove(o.words[1].c_str());
    throw;
  }
  return 0;
}

// The bytes the run-length bits of the whole picture take, or nothing when they end before
// its last row does.
std::optional<std::size_t> PcxBitsLength(const XPcxRleView& view) {
  // Walks the run-length codes without storing pixels. A byte below 0xC0 is one pixel; any other
  // holds a count in its low six bits and is followed by the pixel value, so the bytes C5 07 fill
  // five. A count of 0 fills nothing but still uses two bytes, so the walk ends on any data.
  std::size_t at = 0;
  for (LONG row = 0; row < view.height; ++row) {
    // Each line starts again from 0: what a run has beyond the end of its line is not carried into
    // the next.
    for (LONG filled = 0; filled < view.bytesPerLine;) {
      if (at >= view.length) return std::nullopt;
      const BYTE b = view.bits[at++];
      if (b < 0xC0) {
        ++filled;
        continue;
      }
      // Steps over the value byte of the run, and fails when the data end between count and value.
      if (at++ >= view.length) return std::nullopt;
      filled += b & 0x3F;
    }
  }
  return at;
}

// A sheet whose bits do not cover the picture, or that has no palette after them, is cut short.
void CheckWholeSheet(const std::string& file, const std::vector<BYTE>& pcx, const XPcxHeader& header) {
  // Called only for the exception it throws when it finds no palette; the colours themselves are
  // not needed.
  try {
    ReadPcxPalette(pcx.data(), pcx.size(), header);
  } catch (const CException& e) {
    throw Failure(file + ": " + e.GetErrorMessage());
  }
  const std::optional<std::size_t> bits = PcxBitsLength(PcxBitsView(pcx.data(), header));
  // An 8-bit PCX ends in one marker byte and 256 colours of three bytes, 769 in all. With picture
  // data starting at 128 and 1000 bytes long, the file must have at least 1897 bytes. Without this
  // sum the data could run on into the palette and still seem complete.
  if (!bits || header.bitsOffset + *bits + 769 > pcx.size())
    throw Failure(file + ": the sheet is cut short (its picture ends before its last row)");
}

// The character list must be the sheet's: one character a cell, none twice, never 255, each
// with its glyph.
void CheckCharacterList(const std::string& file, const std::vector<BYTE>& characters, const XGlyphSheetMetrics& m) {
  // The metrics are filed by character code, so a character listed twice would have two cells but
  // one entry; hence the test for duplicates. It comes before the count, so that its more exact
  // message is the one shown.
  if (characters.empty()) throw Failure(file + ": the character list is empty");
  std::set<BYTE> seen;
  for (BYTE c : characters) {
    if (c == kObjectMarkCode) throw Failure(file + ": character 255 marks embedded objects and cannot be a glyph");
    if (!seen.insert(c).second) throw Failure(file + ": character " + CharName(c) + " is listed twice");
  }
  if (std::size_t(m.cells) != characters.size())
    throw Failure(file + ": " + std::to_string(characters.size()) + " characters for the sheet's " +
                  std::to_string(m.cells) + " cells");
  for (BYTE c : characters)
    if (!m.glyphs[c].present) throw Failure(file + ": character " + CharName(c) + " has no glyph in the sheet");
}

int Show(const std::vector<std::string>& args, std::ostream& out) {
  const Options o = ParseOptions(args, {});
  if (o.words.size() != 2) throw UsageError("show needs SHEET.pcx and CHARS.txt");
  const std::vector<BYTE> pcx = tools::ReadWholeFile(o.words[0]);
  const std::vector<BYTE> characters = tools::ReadWholeFile(o.words[1]);
  XPcxHeader header;
  std::vector<BYTE> pixels;
  try {
    pixels = DecodeSheet(pcx, header);
  } catch (const CException& e) {
    throw Failure(o.words[0] + ": " + e.GetErrorMessage());
  }
  // Must come before CheckWholeSheet, whose sum counts on the palette that ends an 8-bit file.
  if (header.depth != 8) throw Failure(o.words[0] + ": a glyph sheet is an 8-bit picture");
  CheckWholeSheet(o.words[0], pcx, header);
  const XGlyphSheetMetrics m = ScanGlyphSheet(pixels.data(), header.width, header.height, header.width,
                                              characters.data(), LONG(characters.size()));
  // An ordinary picture can get through the scan without an exception; a zero in one of these
  // figures is what gives it away.
  if (m.ink == 0 || m.marker == 0 || m.cellRows == 0)
    throw Failure(o.words[0] + ": not a glyph sheet (no ink colour, marker or cell row)");
  CheckCharacterList(o.words[1], characters, m);
  // Output starts only after the last check, so bad input prints nothing.
  out << "ink " << int(m.ink) << " marker " << int(m.marker) << " baseline-mark " << int(m.baselineMark)
      << " cell-rows " << m.cellRows << " cells " << m.cells << " ascent " << m.largestAscent << " descent "
      << m.largestDescent << " line-height " << m.lineHeight << "\n";
  // Lines come in the order of the codes, which need not be the order of the cells in the sheet.
  for (int c = 0; c < 256; ++c) {
    const XGlyphMetrics& g = m.glyphs[std::size_t(c)];
    if (!g.present) continue;
    out << c << " " << g.width << " " << g.ascent << " " << g.descent << " " << g.height << "\n";
  }
  return 0;
}

}  // namespace

// The result keeps the order of the text, unsorted: "65,48-50" gives 65, 48, 49, 50. An empty part
// between two commas fails as a number, while one comma at the end is accepted, because getline
// then has no further part to give.
std::vector<BYTE> ParseCharacterRanges(const std::string& text) {
  std::vector<BYTE> codes;
  std::set<int> seen;
  std::stringstream list(text);
  std::string part;
  while (std::getline(list, part, ',')) {
    const std::size_t dash = part.find('-');
    // Without a dash, dash is npos and substr takes the whole part, which is then a range of one
    // code. "-5" has its dash at 0 and fails on the empty text before it.
    const long first = ParseNumber(part.substr(0, dash), "a character code");
    const long last = dash == std::string::npos ? first : ParseNumber(part.substr(dash + 1), "a character code");
    // Checked before the loop, so the cast to BYTE below loses nothing. 255 still passes here in
    // order to get a message of its own.
    if (first < 0 || last > 255 || last < first) throw UsageError("bad character range \"" + tools::ShownWord(part) + "\"");
    for (long c = first; c <= last; ++c) {
      if (c == 255) throw UsageError("character 255 marks embedded objects and cannot be a glyph");
      if (!seen.insert(int(c)).second) throw UsageError("character " + std::to_string(c) + " is listed twice");
      codes.push_back(BYTE(c));
    }
  }
  if (codes.empty()) throw UsageError("--chars lists no character");
  return codes;
}

// Each pair is cut at the comma and then at '='. Characters must already be parsed, since a code
// they do not list would have no cell to draw into.
DrawnAs ParseDrawnAs(const std::string& text, const std::vector<BYTE>& characters) {
  DrawnAs drawnAs;
  std::size_t start = 0;
  // With <= the loop also runs for the empty part after a final comma and for an empty text, and
  // both are then refused for having no '='.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t equals = part.find('=');
    if (equals == std::string::npos) throw UsageError("--draw takes CODE=UNICODE pairs, not \"" + part + "\"");
    const long code = ParseNumber(part.substr(0, equals), "a character code");
    const long unicode = ParseNumber(part.substr(equals + 1), "a Unicode code point");
    // The range test comes first, because a cast alone would turn 300 into 44 and could find a
    // character nobody named.
    if (code < 0 || code > 255 || std::find(characters.begin(), characters.end(), BYTE(code)) == characters.end())
      throw UsageError("--draw names character " + std::to_string(code) + ", which the font's characters do not list");
    if (unicode < 1 || unicode > 0x10FFFF) throw UsageError("--draw: " + std::to_string(unicode) + " is no Unicode character");
    // emplace leaves an existing entry alone and says so, which is how a code given twice is
    // noticed.
    if (!drawnAs.emplace(BYTE(code), std::uint32_t(unicode)).second)
      throw UsageError("--draw names character " + std::to_string(code) + " twice");
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return drawnAs;
}

RenderedFont RenderFont(const std::string& fontPath, int pixelSize, const std::vector<BYTE>& characters, int spacing,
                        const DrawnAs& drawnAs) {
  const std::vector<Raster> rasters = RenderAll(fontPath, pixelSize, characters, drawnAs);
  RenderedFont font;
  // The baseline row is the pixel row just above the baseline: a bitmap's row top - 1.
  for (const Raster& r : rasters) {
    // A blank glyph has no ink to measure, so it must not affect the common ascent and descent.
    if (r.rows == 0) continue;
    font.ascent = std::max<LONG>(font.ascent, r.top - 1);
    font.descent = std::max<LONG>(font.descent, r.rows - r.top);
  }
  // The 1 is the baseline row itself. A single bitmap with top 9 and 12 rows gives ascent 8 and
  // descent 3, and so 12 rows again.
  const LONG rows = font.ascent + 1 + font.descent;
  // RenderAll returns one raster a character in the same order, so i serves for both lists.
  for (std::size_t i = 0; i < rasters.size(); ++i) {
    const Raster& r = rasters[i];
    // Ink that would start left of the pen position is moved right to the cell's edge, since a
    // cell has no columns before its first.
    const int left = std::max(0, r.left);
    XGlyphBitmap g;
    g.character = characters[i];
    // The cell is never narrower than its ink: advance 8, spacing 1, left 1 and 7 pixels of ink
    // give 8, not 7. A space with advance 4 gets 3, and the 1 keeps a glyph without advance from
    // having an empty cell.
    g.width = std::max({1, r.advance - spacing, left + r.width});
    g.rows.assign(std::size_t(g.width) * std::size_t(rows), 0);
    for (int y = 0; y < r.rows; ++y) {
      // Puts the baselines of all glyphs on one row: with a common ascent of 8, a bitmap with top
      // 6 starts at row 3. As ascent and descent are the largest of these same rasters, the row
      // stays in range, and the test below guards the write if that ever changes.
      const LONG row = font.ascent - (r.top - 1) + y;
      if (row < 0 || row >= rows) continue;
      for (int x = 0; x < r.width; ++x)
        if (r.ink[std::size_t(y * r.width + x)] != 0) g.rows[std::size_t(row * g.width + left + x)] = 1;
    }
    font.glyphs.push_back(std::move(g));
  }
  return font;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The table wants one signature for its commands. Make prints nothing, so its lambda drops the
  // output stream.
  static const std::vector<tools::ToolCommand> commands = {
      {"make", [](const std::vector<std::string>& a, std::ostream&) { return Make(a); }},
      {"show", [](const std::vector<std::string>& a, std::ostream& o) { return Show(a, o); }}};
  return tools::RunToolCommand("fontsheet", kHelp, commands, args, out, err);
}

}  // namespace fontsheet
