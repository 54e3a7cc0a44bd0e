/*
 * Picks a font file for a LOGFONT, opens it with FreeType at one pixel size and turns its
 * characters into 1-bit pictures on demand. ForLogFont chooses the file and the styles to imitate,
 * then returns a face from a static cache or sets up a new one with its metrics. GlyphFor renders
 * a character the first time it is asked for and keeps the result in the face. DecodeText stands
 * apart from the faces and yields code points of the type GlyphFor takes.
 */
#include "platform/gdi/FontFace.h"
#include "platform/base/StringHelpers.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace platform {
namespace {

// Starts FreeType on the first call. A failure is kept as null, so later calls do not try again.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// The face name of a LOGFONT, which need not end within its LF_FACESIZE characters.
std::string LowerFaceName(const char* s) {
  std::size_t n = 0;
  while (n < LF_FACESIZE && s[n]) ++n;
  return ToLowerAscii(std::string_view(s, n));
}

enum class Family { Sans, Mono, Serif };

// The order of the tests matters. "DejaVu Sans Mono" must meet "mono" before "sans", and "MS Sans
// Serif" must meet "sans" before "serif". The mask 3 keeps just the pitch bits of
// lfPitchAndFamily, so the family bits above them cannot spoil the comparison.
Family FamilyOf(const LOGFONT& lf) {
  const std::string n = LowerFaceName(lf.lfFaceName);
  auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
  if (has("mono") || has("courier") || has("fixed") || has("terminal") ||
      (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
    return Family::Mono;
  if (has("sans")) return Family::Sans;
  if (has("serif") || has("times") || has("roman") || has("georgia")) return Family::Serif;
  return Family::Sans;
}

std::string FileName(Family f, bool bold, bool italic) {
  std::string base = f == Family::Mono ? "DejaVuSansMono" : f == Family::Serif ? "DejaVuSerif"
                                                                               : "DejaVuSans";
  // The serif files call their slanted style Italic, the others Oblique:
  // DejaVuSerif-BoldItalic.ttf, but DejaVuSans-BoldOblique.ttf.
  const char* slant = f == Family::Serif ? "Italic" : "Oblique";
  if (bold && italic) return base + "-Bold" + slant + ".ttf";
  if (bold) return base + "-Bold.ttf";
  if (italic) return base + "-" + slant + ".ttf";
  return base + ".ttf";
}

void ReportMissing(const std::string& what) {
  // One flag serves all reasons, so after the first message a different failure stays silent too.
  static bool told = false;
  if (told) return;
  told = true;
  std::fprintf(stderr,
               "nebrix: no text can be drawn: %s (install the package fonts-dejavu-core, or "
               "set NEBRIX_FONT_DIR to a folder holding DejaVuSans.ttf)\n",
               what.c_str());
}

}  // namespace

std::shared_ptr<FontFace> FontFace::ForLogFont(const LOGFONT& lf) {
  const bool bold = lf.lfWeight >= FW_SEMIBOLD;
  const bool italic = lf.lfItalic != 0;
  const Family family = FamilyOf(lf);

  // The best file there is: the family's own style, its regular face, then DejaVu Sans.
  std::string path;
  bool synthBold = false, synthItalic = false;
  for (auto [f, b, i] : {std::tuple{family, bold, italic}, std::tuple{family, bold, false},
                         std::tuple{family, false, italic}, std::tuple{family, false, false},
                         std::tuple{Family::Sans, bold, false}, std::tuple{Family::Sans, false, false}}) {
    path = FindFontFile(FileName(f, b, i));
    if (!path.empty()) {
      // A style that was asked for but is absent from the chosen file is imitated. If bold italic
      // serif finds only DejaVuSerif-Bold.ttf, the second candidate wins with synthBold false and
      // synthItalic true.
      synthBold = bold && !b;
      synthItalic = italic && !i;
      break;
    }
  }
  if (path.empty()) {
    ReportMissing("the font file DejaVuSans.ttf was not found");
    return nullptr;
  }
  if (!Library()) {
    ReportMissing("FreeType could not be started");
    return nullptr;
  }

  // Done before the key is built, so heights 0 and -12 share one face, as do all heights beyond
  // the same limit.
  LONG height = lf.lfHeight == 0 ? -12 : lf.lfHeight;
  height = std::clamp<LONG>(height, -1000, 1000);
  // Keyed by file, not face name, so different names that lead to the same file share a face.
  // bold_ needs no place here, since the path and synthBold together settle it.
  const auto key = std::make_tuple(path, height, synthBold, synthItalic);
  static std::map<decltype(key), std::shared_ptr<FontFace>> cache;
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  FT_Face face = nullptr;
  if (FT_New_Face(Library(), path.c_str(), 0, &face) != 0 || !face) {
    ReportMissing("the font file " + path + " could not be read");
    return nullptr;
  }
  std::shared_ptr<FontFace> ff(new FontFace());
  ff->face_ = face;
  ff->file_ = path;
  ff->bold_ = bold;
  ff->synthBold_ = synthBold;
  ff->synthItalic_ = synthItalic;

  const double upem = face->units_per_EM ? face->units_per_EM : 2048;
  // FreeType gives the descender as a negative number below the baseline, hence the sign change.
  // The OS/2 Windows values replace both when usWinAscent is not zero.
  double winAscent = face->ascender, winDescent = -face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  // A negative height is the character (em) height; a positive one the cell height.
  const double em = height < 0 ? -height : height * upem / (winAscent + winDescent);
  // The size is in 64ths of a point, and at 72 dpi a point is one pixel, so an em of 16 is passed
  // as 1024.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
  if (synthItalic) {
    // 16.16 fixed point: 0x366A is about 0.21, so a point 10 pixels above the baseline moves about
    // 2 pixels right. FreeType applies the transform to glyphs loaded after this call.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
  }
  const double scale = em / upem;
  ff->ascent_ = static_cast<int>(std::lround(winAscent * scale));
  ff->descent_ = static_cast<int>(std::lround(winDescent * scale));
  ff->internalLeading_ = std::max(0, ff->ascent_ + ff->descent_ - static_cast<int>(std::lround(em)));
  ff->underlinePos_ = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
  ff->underlineThickness_ =
      std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
  // GlyphFor caches this x, so the size, the shear and synthBold_ must be set before; otherwise
  // the face would keep an x in the wrong style.
  ff->aveWidth_ = std::max(1, ff->GlyphFor(U'x').advance);
  ff->maxWidth_ = std::max(ff->aveWidth_, static_cast<int>(std::lround(face->max_advance_width * scale)));
  cache.emplace(key, ff);
  return ff;
}

FontFace::~FontFace() {
  if (face_) FT_Done_Face(face_);
}

// The reference stays good while the face lives, because an unordered_map does not move its
// elements when it grows. A character that fails to load or render is cached as an empty glyph
// with advance 0 and is not tried again.
const FontFace::Glyph& FontFace::GlyphFor(char32_t c) {
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
  Glyph g;
  FT_Face face = face_;
  if (FT_Load_Char(face, c, FT_LOAD_TARGET_MONO) == 0) {
    FT_GlyphSlot slot = face->glyph;
    // Must come before rendering, while the slot still holds an outline to thicken.
    if (synthBold_) FT_GlyphSlot_Embolden(slot);
    if (slot->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(bm.width);
      g.height = static_cast<int>(bm.rows);
      g.bits.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
      for (int y = 0; y < g.height; ++y) {
        // Rows lie bm.pitch bytes apart, which can be more than the pixels need.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
          // A mono row packs eight pixels in a byte, leftmost in the highest bit: x = 10 reads
          // byte 1, bit 5.
          const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                                              : row[x] >= 128;
          g.bits[static_cast<std::size_t>(y * g.width + x)] = on ? 1 : 0;
        }
      }
      // The advance is in 64ths of a pixel; adding 32 rounds it, so 480 (7.5 pixels) becomes 8.
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    }
  }
  return glyphs_.emplace(c, std::move(g)).first->second;
}

// Reads strictly as UTF-8 first; a single bad sequence discards that result and the whole text is
// read again byte by byte. A length of 0 or more is a byte count, and zeros within it are kept as
// characters.
std::u32string DecodeText(const char* text, int length) {
  std::u32string out;
  if (!text) return out;
  std::size_t n = 0;
  if (length < 0) {
    while (text[n]) ++n;
  } else {
    n = static_cast<std::size_t>(length);
  }
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  // Text that is valid UTF-8 reads as UTF-8 (plain ASCII reads the same either way).
  bool utf8 = true;
  std::u32string u;
  for (std::size_t i = 0; i < n && utf8;) {
    const unsigned char b = s[i];
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) { cp = b; }
    else if ((b & 0xE0) == 0xC0 && b >= 0xC2) { extra = 1; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0 && b <= 0xF4) { extra = 3; cp = b & 0x07; }
    else { utf8 = false; break; }
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<std::size_t>(k) >= n || (s[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) {
        utf8 = false;
        break;
      }
      // Each following byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
      cp = (cp << 6) | (s[i + static_cast<std::size_t>(k)] & 0x3F);
    }
    if (!utf8) break;
    // Refuses overlong forms, surrogates and values above 0x10FFFF. E0 80 80, for one, decodes to
    // 0, which is below 0x800.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      utf8 = false;
      break;
    }
    u += cp;
    i += static_cast<std::size_t>(extra) + 1;
  }
  if (utf8) return u;
  // Windows-1252: 0x80-0x9F differ from Latin-1.
  static const char16_t k80[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = s[i];
    out += (b >= 0x80 && b < 0xA0) ? static_cast<char32_t>(k80[b - 0x80]) : static_cast<char32_t>(b);
  }
  return out;
}

}  // namespace platform
