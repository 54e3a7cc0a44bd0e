// One font file at one pixel size, with its rendered glyphs cached. Made by the font
// functions; the drawing functions read its glyphs.
#pragma once
#include "platform/gdi/Font.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

namespace platform {

class FontFace {
 public:
  struct Glyph {
    int left = 0;     // from the pen position to the first column
    int top = 0;      // from the baseline up to the first row
    int width = 0;
    int height = 0;
    int advance = 0;  // pixels to the next pen position
    std::vector<BYTE> bits;  // width * height, 1 where the glyph is inked
  };

  // The face for a font description, shared between fonts of the same file and size; null
  // when the font file cannot be found or read (the reason is written to stderr once).
  static std::shared_ptr<FontFace> ForLogFont(const LOGFONT& lf);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const Glyph& GlyphFor(char32_t c);

  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int Height() const { return ascent_ + descent_; }
  int InternalLeading() const { return internalLeading_; }
  int AveCharWidth() const { return aveWidth_; }
  int MaxCharWidth() const { return maxWidth_; }
  int UnderlinePos() const { return underlinePos_; }  // below the baseline
  int UnderlineThickness() const { return underlineThickness_; }
  bool Bold() const { return bold_; }
  const std::string& File() const { return file_; }

 private:
  FontFace() = default;
  FT_FaceRec_* face_ = nullptr;
  std::string file_;
  bool bold_ = false;
  bool synthBold_ = false;
  bool synthItalic_ = false;
  int ascent_ = 0, descent_ = 0, internalLeading_ = 0, aveWidth_ = 0, maxWidth_ = 0;
  int underlinePos_ = 1, underlineThickness_ = 1;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// Text of the program as code points: UTF-8 when it is valid UTF-8, otherwise Windows-1252
// bytes. A length of -1 means up to the terminating 0.
std::u32string DecodeText(const char* text, int length);

}  // namespace platform
