// Fonts: DejaVu Sans (from the distribution's fonts-dejavu-core) stands in for the system's
// dialog font and every other face; a face name with "Mono", "Courier" or "Fixed" takes
// DejaVu Sans Mono, one with "Serif", "Times" or "Roman" DejaVu Serif. Glyphs are rendered
// by FreeType as 1-bit pictures and cached.
#pragma once
#include "platform/gdi/GdiObject.h"

#include <memory>
#include <string>

constexpr int LF_FACESIZE = 32;
constexpr int FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
              FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0, OUT_TT_ONLY_PRECIS = 7, CLIP_DEFAULT_PRECIS = 0,
               DEFAULT_QUALITY = 0, DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;

struct LOGFONT {
  LONG lfHeight = 0;  // negative: character height in pixels; positive: cell height
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = ANSI_CHARSET;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};
using LOGFONTA = LOGFONT;

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};

namespace platform {

class FontFace;  // the FreeType face at one size, with its glyph cache

class Font final : public GdiObject {
 public:
  Font(const LOGFONT& lf, std::shared_ptr<FontFace> face)
      : GdiObject(GdiKind::Font), logfont(lf), face(std::move(face)) {}
  LOGFONT logfont;
  std::shared_ptr<FontFace> face;  // null when no font file could be loaded
};

// Path of the font file for a face ("" when none is found). NEBRIX_FONT_DIR, when set, is
// searched first.
std::string FindFontFile(const std::string& fileName);

}  // namespace platform

// Null when the font cannot be made (the font file missing: the reason goes to stderr once).
HFONT CreateFontIndirect(const LOGFONT* lf);
inline HFONT CreateFontIndirectA(const LOGFONT* lf) { return CreateFontIndirect(lf); }
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face);
