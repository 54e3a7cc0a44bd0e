/*
 * Measures and draws text with the font selected into a device context. Bytes are decoded into
 * characters, collected into lines of marked characters, measured by summing advances, and painted
 * as spans of inked pixels. TextOut and ExtTextOut place one line through TextLine, while DrawText
 * first resolves prefixes, splits and wraps paragraphs, and then either reports the size or
 * paints. Both routes end in DrawLineAt, and measuring and drawing share Advance, so widths agree
 * with what is painted. The context supplies the font, colours, alignment, extra spacing and
 * current position, and a context without a font face makes these calls fail.
 */
#include "platform/gdi/Text.h"

#include "platform/gdi/FontFace.h"
#include "platform/gdi/Painter.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace platform;

namespace {

// The mark travels with its character, so wrapping or shortening a line cannot shift an underline
// onto a neighbour.
struct Ch {
  char32_t c;
  bool underline;  // marked by a '&' prefix
};
using Line = std::vector<Ch>;

// The pointer is still owned by the font; callers only borrow it for the length of the call.
FontFace* FaceOf(HDC dc) {
  Font* f = dc ? dc->CurrentFont() : nullptr;
  return f ? f->face.get() : nullptr;
}

// Advance of a character at pen offset x from the line start (tabs go to the next stop).
int Advance(FontFace& face, char32_t c, int x, int tabStop, int extra) {
  // With stops every 64 pixels, a tab at 70 advances 64 - 6 = 58 to reach 128, and one exactly at
  // 64 moves a full stop on. Without a tab stop it takes no width, and tabs never receive the
  // extra spacing.
  if (c == U'\t') return tabStop > 0 ? tabStop - (x % tabStop) : 0;
  if (c == U'\r' || c == U'\n') return 0;
  return face.GlyphFor(c).advance + extra;
}

int Width(FontFace& face, const Line& line, int tabStop, int extra) {
  int x = 0;
  // The running width is passed back in because a tab's advance depends on where it starts.
  for (const Ch& ch : line) x += Advance(face, ch.c, x, tabStop, extra);
  return x;
}

// Draws a line with its left end at surface x and its baseline at surface y.
void DrawLineAt(HDC dc, Painter& p, FontFace& face, const Line& line, int x, int baseline,
                int tabStop, const LOGFONT& lf, const INT* dx = nullptr) {
  const BYTE v = dc->ColorIndex(dc->textColor);
  int pen = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Ch& ch = line[i];
    // Given advances replace the natural ones entirely, tabs and extra spacing included, so dx
    // needs an entry for each character of the line.
    const int adv = dx ? dx[i] : Advance(face, ch.c, pen, tabStop, dc->textCharExtra);
    // Tabs and line breaks have no glyph here, but still move the pen and still take underline and
    // strikeout across their advance.
    if (ch.c != U'\t' && ch.c != U'\r' && ch.c != U'\n') {
      const FontFace::Glyph& g = face.GlyphFor(ch.c);
      const int gx = x + pen + g.left, gy = baseline - g.top;
      for (int row = 0; row < g.height; ++row) {
        // Glyph bits are one byte per pixel, row after row, with no padding between rows.
        const BYTE* bits = g.bits.data() + static_cast<std::size_t>(row * g.width);
        for (int col = 0; col < g.width;) {  // runs of inked pixels
          // A row of 0 1 1 0 1 yields two spans, columns 1 to 3 and 4 to 5, with the end column
          // excluded.
          if (!bits[col]) { ++col; continue; }
          const int start = col;
          while (col < g.width && bits[col]) ++col;
          p.Span(gy + row, gx + start, gx + col, v, R2_COPYPEN);
        }
      }
    }
    // The bar covers the whole advance, not just the ink, so neighbouring underlined characters
    // join without gaps.
    if (ch.underline || lf.lfUnderline) {
      for (int t = 0; t < face.UnderlineThickness(); ++t)
        p.Span(baseline + face.UnderlinePos() + t, x + pen, x + pen + adv, v, R2_COPYPEN);
    }
    if (lf.lfStrikeOut) {
      // An ascent of 12 puts the bar 4 pixels above the baseline; the minimum of 1 keeps it off
      // the baseline for tiny fonts.
      const int sy = baseline - std::max(1, face.Ascent() / 3);
      for (int t = 0; t < face.UnderlineThickness(); ++t)
        p.Span(sy + t, x + pen, x + pen + adv, v, R2_COPYPEN);
    }
    pen += adv;
  }
}

// No prefix handling takes place on this route, so an '&' is measured and drawn as itself.
Line Plain(const std::u32string& s) {
  Line l;
  l.reserve(s.size());
  for (char32_t c : s) l.push_back(Ch{c, false});
  return l;
}

}  // namespace

// The size is cleared before the font is looked up, so a context without a font leaves zeros
// behind along with FALSE.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* out) {
  if (!dc || !out) return FALSE;
  *out = SIZE{};
  FontFace* face = FaceOf(dc);
  if (!face) return FALSE;
  // A tab stop of 0 matches what TextLine draws: tabs and line breaks add no width, and the height
  // is that of one line.
  const Line line = Plain(DecodeText(text, length));
  out->cx = Width(*face, line, 0, dc->textCharExtra);
  out->cy = face->Height();
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* out) {
  if (!dc || !out) return FALSE;
  *out = TEXTMETRIC{};
  FontFace* face = FaceOf(dc);
  if (!face) return FALSE;
  // Sizes come from the face, but the style flags and character set come from the requested
  // LOGFONT. The weight comes from the face and so is reported only as normal or bold.
  const LOGFONT& lf = dc->CurrentFont()->logfont;
  out->tmHeight = face->Height();
  out->tmAscent = face->Ascent();
  out->tmDescent = face->Descent();
  out->tmInternalLeading = face->InternalLeading();
  out->tmExternalLeading = 0;
  out->tmAveCharWidth = face->AveCharWidth();
  out->tmMaxCharWidth = face->MaxCharWidth();
  out->tmWeight = face->Bold() ? FW_BOLD : FW_NORMAL;
  out->tmItalic = lf.lfItalic ? 1 : 0;
  out->tmUnderlined = lf.lfUnderline ? 1 : 0;
  out->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  out->tmCharSet = lf.lfCharSet;
  return TRUE;
}

// The spacing stays on the context and affects later measuring as well as drawing, so a caller
// that changes it for a while should put the returned value back.
int SetTextCharacterExtra(HDC dc, int extra) {
  if (!dc) return 0x80000000;
  const int old = dc->textCharExtra;
  dc->textCharExtra = extra;
  return old;
}

int GetTextFace(HDC dc, int size, char* out) {
  if (!dc || !dc->CurrentFont()) return 0;
  const char* name = dc->CurrentFont()->logfont.lfFaceName;
  // The bounded length copes with a name that fills its array without a terminator.
  const int n = static_cast<int>(strnlen(name, LF_FACESIZE));
  // Without a buffer the answer is the size needed, terminator included; with one it is the
  // characters copied, terminator excluded. "Arial" into 5 bytes gives "Aria" and 4.
  if (!out) return n + 1;
  if (size <= 0) return 0;
  const int k = std::min(n, size - 1);
  std::memcpy(out, name, static_cast<std::size_t>(k));
  out[k] = 0;
  return k;
}

namespace {

// Finds the width first, then the top-left corner from the alignment, and only then paints: the
// option rectangle, the text cell, and the glyphs on top. The order of the fills matters, as each
// would cover what came before.
BOOL TextLine(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, int length,
              const INT* dx) {
  if (!dc || !text) return FALSE;
  FontFace* face = FaceOf(dc);
  if (!face) return FALSE;
  const LOGFONT& lf = dc->CurrentFont()->logfont;
  const Line line = Plain(DecodeText(text, length));
  int w = 0;
  // One advance is read per decoded character; ExtTextOut has checked the counts before passing dx
  // on.
  if (dx) {
    for (std::size_t i = 0; i < line.size(); ++i) w += dx[i];
  } else {
    w = Width(*face, line, 0, dc->textCharExtra);
  }
  const bool updateCp = (dc->textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the current position replaces the coordinates passed in.
  if (updateCp) {
    x = dc->position.x;
    y = dc->position.y;
  }
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so the masked field is compared as a whole. For x = 100
  // and a width of 50, left becomes 75 centred and 50 right-aligned. TA_BASELINE and TA_BOTTOM
  // overlap in the same way below.
  switch (dc->textAlign & TA_CENTER) {
    case TA_CENTER: left = x - w / 2; break;
    case TA_RIGHT: left = x - w; break;
    default: break;
  }
  int top = y;
  switch (dc->textAlign & TA_BASELINE) {
    case TA_BASELINE: top = y - face->Ascent(); break;
    case TA_BOTTOM: top = y - face->Height(); break;
    default: break;
  }
  // The position moves to the far end of the text: its right end when left-aligned, its left end
  // when right-aligned. Centred text leaves it alone.
  if (updateCp && (dc->textAlign & TA_CENTER) != TA_CENTER)
    dc->position.x = (dc->textAlign & TA_CENTER) == TA_RIGHT ? left : left + w;
  const bool clip = rect && (options & ETO_CLIPPED);
  int saved = 0;
  if (clip) {
    saved = SaveDC(dc);
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  }
  {
    // The painter is made after the clip is narrowed, and its block ends before RestoreDC puts the
    // old clip back.
    Painter p(*dc);
    if (p.Ok()) {
      const BYTE bk = dc->ColorIndex(dc->bkColor);
      if (rect && (options & ETO_OPAQUE))
        p.Rect(RECT{dc->SX(rect->left), dc->SY(rect->top), dc->SX(rect->right), dc->SY(rect->bottom)},
               bk, R2_COPYPEN);
      const int sx = dc->SX(left), sy = dc->SY(top);
      if (dc->bkMode == OPAQUE) p.Rect(RECT{sx, sy, sx + w, sy + face->Height()}, bk, R2_COPYPEN);
      DrawLineAt(dc, p, *face, line, sx, sy + face->Ascent(), 0, lf, dx);
    }
  }
  if (clip) RestoreDC(dc, saved);
  return TRUE;
}

}  // namespace

BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
  return TextLine(dc, x, y, 0, nullptr, text, length, nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                UINT length, const INT* dx) {
  if (!dc) return FALSE;
  // Without text the call still succeeds, and ETO_OPAQUE alone makes it a plain rectangle fill.
  if (!text || length == 0) {  // only the background
    if (rect && (options & ETO_OPAQUE)) {
      Painter p(*dc);
      if (p.Ok())
        p.Rect(RECT{dc->SX(rect->left), dc->SY(rect->top), dc->SX(rect->right), dc->SY(rect->bottom)},
               dc->ColorIndex(dc->bkColor), R2_COPYPEN);
    }
    return TRUE;
  }
  // With advances given, they are per decoded character: only as many as the bytes.
  const std::u32string decoded = DecodeText(text, static_cast<int>(length));
  // If 4 bytes decode to 3 characters, the advances no longer line up with them, so the font's own
  // are used instead.
  if (dx && decoded.size() != length) dx = nullptr;
  return TextLine(dc, x, y, options, rect, text, static_cast<int>(length), dx);
}

namespace {

// DrawText's measure of a line: its font, tab stops and extra spacing.
struct LineMeasure {
  // Held by reference, so the measure must not outlive the face it was built from.
  FontFace& face;
  int tabStop;
  int extra;
  int operator()(const Line& l) const { return Width(face, l, tabStop, extra); }
};

// The tab stop of DT_EXPANDTABS: eight average characters, or as many as DT_TABSTOP's high
// byte says; 0 without DT_EXPANDTABS.
int TabStopOf(const FontFace& face, UINT format) {
  if (!(format & DT_EXPANDTABS)) return 0;
  // An average width of 7 gives stops every 56 pixels by default, or every 28 for a count of 4. A
  // count of 0 is raised to 1.
  return face.AveCharWidth() * ((format & DT_TABSTOP) ? std::max(1u, (format >> 8) & 0xFF) : 8);
}

// Prefixes: "&x" underlines x (unless DT_HIDEPREFIX), "&&" is one '&'; none with DT_NOPREFIX.
Line WithPrefixes(const std::u32string& s, UINT format) {
  Line all;
  all.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // "&File" becomes "File" with F marked, "a&&b" becomes "a&b", and a lone '&' at the end
    // disappears. This runs before any measuring, so prefix signs never add width.
    if (!(format & DT_NOPREFIX) && s[i] == U'&') {
      if (i + 1 < s.size() && s[i + 1] == U'&') {
        all.push_back(Ch{U'&', false});
        ++i;
      } else if (i + 1 < s.size()) {
        all.push_back(Ch{s[i + 1], !(format & DT_HIDEPREFIX)});
        ++i;
      }
      continue;
    }
    all.push_back(Ch{s[i], false});
  }
  return all;
}

// The paragraphs between line breaks (CR, LF or CR LF); one, without its breaks, for
// DT_SINGLELINE.
std::vector<Line> Paragraphs(const Line& all, UINT format) {
  std::vector<Line> paragraphs;
  // Breaks are dropped without a space in their place, so "a", LF, "b" reads "ab".
  if (format & DT_SINGLELINE) {
    Line one;
    for (const Ch& ch : all)
      if (ch.c != U'\r' && ch.c != U'\n') one.push_back(ch);
    paragraphs.push_back(std::move(one));
    return paragraphs;
  }
  Line cur;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char32_t c = all[i].c;
    if (c == U'\r' || c == U'\n') {
      paragraphs.push_back(std::move(cur));
      // The line was moved from, so it is cleared to a known empty state before being filled
      // again.
      cur.clear();
      if (c == U'\r' && i + 1 < all.size() && all[i + 1].c == U'\n') ++i;
      continue;
    }
    cur.push_back(all[i]);
  }
  // The last paragraph is added even when empty: empty text gives one line, and text ending in a
  // break gets an empty line after it.
  paragraphs.push_back(std::move(cur));
  return paragraphs;
}

// A paragraph broken at spaces into lines of at most maxW: words are taken while the line
// fits, a word wider than the line stands alone, and the spaces at a break vanish.
void BreakParagraph(const Line& para, const LineMeasure& width, int maxW, std::vector<Line>& lines) {
  std::size_t start = 0;
  while (start < para.size()) {
    // The line runs from start to lastFit, the end of the last word accepted. With 10-pixel
    // characters and a limit of 60, "aa bbb c" tries 20, 60 and 80, so "aa bbb" is kept and "c"
    // begins the next line.
    std::size_t end = start, lastFit = start;
    while (end < para.size()) {
      std::size_t wordEnd = end;
      while (wordEnd < para.size() && para[wordEnd].c == U' ') ++wordEnd;
      while (wordEnd < para.size() && para[wordEnd].c != U' ') ++wordEnd;
      // The whole candidate is measured again from its start, because tab widths depend on their
      // place in the line.
      const Line trial(para.begin() + static_cast<std::ptrdiff_t>(start),
                       para.begin() + static_cast<std::ptrdiff_t>(wordEnd));
      if (width(trial) > maxW && lastFit > start) break;
      lastFit = wordEnd;
      end = wordEnd;
      // Reached only when the first word is itself too wide. It is taken whole, so each pass moves
      // past start and the outer loop ends.
      if (width(trial) > maxW) break;
    }
    lines.emplace_back(para.begin() + static_cast<std::ptrdiff_t>(start),
                       para.begin() + static_cast<std::ptrdiff_t>(lastFit));
    start = lastFit;
    while (start < para.size() && para[start].c == U' ') ++start;
  }
}

// The lines to draw: each paragraph as it is, or broken to the width with DT_WORDBREAK.
std::vector<Line> BreakLines(std::vector<Line> paragraphs, const LineMeasure& width, int maxW, UINT format) {
  std::vector<Line> lines;
  const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  for (Line& para : paragraphs) {
    // BreakParagraph yields nothing for an empty paragraph; taking it here, at width 0, is what
    // keeps blank lines.
    if (!wrap || width(para) <= maxW) {
      lines.push_back(std::move(para));
    } else {
      BreakParagraph(para, width, maxW, lines);
    }
  }
  return lines;
}

// DT_END_ELLIPSIS: a line too long for the box loses characters from its end until it fits
// with "..." after it.
void EndWithEllipsis(std::vector<Line>& lines, const LineMeasure& width, int maxW) {
  const Line dots = {Ch{U'.', false}, Ch{U'.', false}, Ch{U'.', false}};
  const int dotsW = width(dots);
  for (Line& l : lines) {
    // With 10-pixel characters and a box of 75, a line of nine is cut to four, as 40 + 30 fits and
    // 50 + 30 does not. In a box narrower than the dots, the dots alone remain.
    if (width(l) <= maxW) continue;
    while (!l.empty() && width(l) + dotsW > maxW) l.pop_back();
    l.insert(l.end(), dots.begin(), dots.end());
  }
}

// Where the first line's top is: the box's top, or a single line centred (DT_VCENTER) or at
// the bottom (DT_BOTTOM).
int TopOfText(const RECT& rect, int lineH, UINT format) {
  // Vertical placement applies to single lines only, and DT_VCENTER wins over DT_BOTTOM. A
  // 16-pixel line centred in a 40-pixel box starts 12 below its top.
  if (!(format & DT_SINGLELINE)) return rect.top;
  if (format & DT_VCENTER) return rect.top + (rect.bottom - rect.top - lineH) / 2;
  if (format & DT_BOTTOM) return rect.bottom - lineH;
  return rect.top;
}

// Draws the lines from `top` down, each placed left, centred or right in the box, on the
// background colour when the background mode is OPAQUE; clipped to the box unless DT_NOCLIP.
void PaintLines(HDC dc, const std::vector<Line>& lines, const LineMeasure& width, const RECT& rect, int top,
                UINT format) {
  // Relies on a font being selected, which DrawText has established before calling.
  const LOGFONT& lf = dc->CurrentFont()->logfont;
  const int lineH = width.face.Height();
  const bool clip = !(format & DT_NOCLIP);
  int saved = 0;
  if (clip) {
    saved = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  }
  {
    Painter p(*dc);
    if (p.Ok()) {
      int y = top;
      for (const Line& l : lines) {
        const int w = width(l);
        int x = rect.left;
        if (format & DT_CENTER) x = rect.left + (rect.right - rect.left - w) / 2;
        else if (format & DT_RIGHT) x = rect.right - w;
        const int sx = dc->SX(x), sy = dc->SY(y);
        // Only the width of the line is filled, not the whole row of the box.
        if (dc->bkMode == OPAQUE) p.Rect(RECT{sx, sy, sx + w, sy + lineH}, dc->ColorIndex(dc->bkColor), R2_COPYPEN);
        DrawLineAt(dc, p, width.face, l, sx, sy + width.face.Ascent(), width.tabStop, lf);
        y += lineH;
      }
    }
  }
  if (clip) RestoreDC(dc, saved);
}

}  // namespace

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  if (!dc || !text || !rect) return 0;
  FontFace* face = FaceOf(dc);
  if (!face) return 0;
  const LineMeasure width{*face, TabStopOf(*face, format), dc->textCharExtra};
  const int maxW = rect->right - rect->left;
  std::vector<Line> lines =
      BreakLines(Paragraphs(WithPrefixes(DecodeText(text, length), format), format), width, maxW, format);
  // Skipped when only measuring, so DT_CALCRECT reports the full width rather than the shortened
  // one.
  if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT)) EndWithEllipsis(lines, width, maxW);
  const int lineH = face->Height();
  const int totalH = lineH * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int maxLine = 0;
    for (const Line& l : lines) maxLine = std::max(maxLine, width(l));
    // Left and top stay put; the right edge follows the widest line, so the box may shrink or
    // grow.
    rect->right = rect->left + maxLine;
    rect->bottom = rect->top + totalH;
    return totalH;
  }
  const int top = TopOfText(*rect, lineH, format);
  PaintLines(dc, lines, width, *rect, top, format);
  // For a vertically placed single line the result is the distance from the box's top to the
  // text's bottom: 12 + 16 = 28 in the centred case above, and the full box height with DT_BOTTOM.
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - rect->top + totalH : totalH;
}
