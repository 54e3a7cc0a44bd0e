// A bitmap font: a glyph sheet (an image resource) and its character list (the text resource
// of the same id), scanned once when loaded into per-character metrics. It measures texts and
// draws glyphs and embedded objects into a target pixel map at a pen position, through a
// colour map that carries the current style (colours, underline).
//
// The pen is the left end of the baseline of the next glyph. Pen, target and drawing map are
// state shared by everything that draws with the font: every caller sets the target and the
// pen (and, where it matters, the drawing map) before drawing.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "widgets/text/CLink.h"
#include "widgets/text/CTextColorMap.h"
#include "framework/formats/XGlyphSheetFormat.h"

#include <memory>

class CTextScanner;
class XPixelMap;

// What measuring a text answers (the four 32-bit fields of the measuring rectangle).
struct CTextMeasure {
  LONG ascent = 0;
  LONG descent = 0;
  LONG width = 0;
  LONG height = 0;  // ascent + descent + 1
};

// The multiplier behind a font's leading (2 for size 12).
inline constexpr double kFontLeadingFactor = 0.19999999999999996;
// Rows below the pen at which underlines are drawn.
inline constexpr SHORT kUnderlineOffset = 2;

class CTextFont : public CLink {
 public:
  // Loads the picture (the image resource of id; a missing one shows the resource manager's
  // message and throws) and the character list (the text resource of id, no markup: a missing
  // one gives "Couldn't find text"), and scans the picture. With a target, as SetTarget with
  // the origin (0, 0).
  CTextFont(LONG id, SHORT size, SHORT extraSpacing, XPixelMap* target);
  ~CTextFont() override;

  // The target of all drawing (not owned) and the offset passed to objects when they draw.
  void SetTarget(XPixelMap* target, const XPoint& origin);
  XPixelMap* GetTarget() const { return target_; }
  // The target as set (with its origin and the size it had then), to be put back exactly as it
  // was: putting it back does not read the target, which may have gone meanwhile (a box that
  // drew with the font and was deleted).
  struct TargetState {
    XPixelMap* target = nullptr;
    XPoint origin;
    LONG width = 0, height = 0;
  };
  TargetState GetTargetState() const { return TargetState{target_, origin_, targetWidth_, targetHeight_}; }
  void PutTargetState(const TargetState& state);
  void SetPen(LONG x, LONG y) { pen_ = XPoint(x, y); }
  void MovePen(LONG dx, LONG dy) { pen_ = XPoint(pen_.x + dx, pen_.y + dy); }
  XPoint GetPen() const { return pen_; }

  // Draw at the pen and move it; nothing without a target. A 0xFF byte draws the object placed
  // there (none: nothing, and the pen stays), any other byte its glyph.
  void DrawText(const CTextBuffer& text);
  void DrawRange(const CTextBuffer& text, LONG start, LONG count);
  // The range spread to `width`: its blanks share the free room, the last one taking what the
  // integer division left over; blanks draw nothing.
  void DrawJustified(const CTextBuffer& text, LONG start, LONG count, LONG width);
  void DrawGlyph(BYTE c);
  void DrawEmbed(const CTextBuffer& text, LONG position);

  void MeasureText(const CTextBuffer& text, CTextMeasure& out);
  void MeasureRange(const CTextBuffer& text, LONG start, LONG count, CTextMeasure& out);
  LONG TextWidth(const CTextBuffer& text, LONG start, LONG count);
  // The advance of the character at the position for caret placement; half gets half of it.
  LONG CharWidth(const CTextBuffer& text, LONG position, LONG* half);
  // The caret index in the line start..start+count-1 for an x position.
  LONG IndexAtX(const CTextBuffer& text, LONG start, LONG count, LONG x);

  bool HasGlyph(BYTE c) const { return c != kObjectMarkCode && metrics_.glyphs[c].present; }
  const XGlyphMetrics& GetGlyph(BYTE c) const { return metrics_.glyphs[c]; }

  LONG GetId() const { return id_; }
  SHORT GetCharacterCount() const { return characterCount_; }
  SHORT GetExtraSpacing() const { return extraSpacing_; }
  void SetExtraSpacing(SHORT spacing) { extraSpacing_ = spacing; }
  SHORT GetLeading() const { return leading_; }
  SHORT GetLargestDescent() const { return metrics_.largestDescent; }
  SHORT GetLargestAscent() const { return metrics_.largestAscent; }
  SHORT GetLineHeight() const { return metrics_.lineHeight; }
  SHORT GetSize() const { return size_; }
  BYTE GetInkColor() const { return metrics_.ink; }
  BYTE GetMarkerColor() const { return metrics_.marker; }
  BYTE GetBaselineMarkColor() const { return metrics_.baselineMark; }
  SHORT GetUnderlineOffset() const { return underlineOffset_; }
  const XPoint& GetOrigin() const { return origin_; }
  const CTextBuffer& GetCharacterList() const { return characters_; }
  const CTextColorMap& GetGlyphColorMap() const { return glyphColours_; }
  // The current style, and the style to return to when one that lasts some characters ends.
  CTextColorMap& DrawingMap() { return drawing_; }
  CTextColorMap& SavedMap() { return saved_; }

 private:
  void ScanGlyphs();
  // The drawing map's count after one glyph or object.
  void CountStyle();
  LONG TargetWidth() const;
  LONG TargetHeight() const;

  LONG id_;
  SHORT characterCount_ = 0;
  SHORT extraSpacing_;
  SHORT leading_;
  SHORT size_;
  SHORT underlineOffset_ = kUnderlineOffset;
  XGlyphSheetMetrics metrics_;
  XPoint pen_;
  CTextBuffer characters_;
  CTextColorMap glyphColours_;
  CTextColorMap drawing_;
  CTextColorMap saved_;
  std::unique_ptr<XPixelMap> picture_;
  XPixelMap* target_ = nullptr;
  XPoint origin_;
  LONG targetWidth_ = 0;
  LONG targetHeight_ = 0;
  std::unique_ptr<CTextScanner> spaceCounter_;
};

// The ink colour after the font's drawing map.
BYTE GetFontInkColor(CTextFont& font);
// The glyph-colour map of the font of that id in the current font list (loaded like
// CTextFontList::GetFont); nothing without a font list.
void GetFontColorMap(LONG fontId, CTextColorMap& map);
// The same with every glyph colour mapped to the one colour.
void MakeSolidColorMap(LONG fontId, CTextColorMap& map, BYTE colour);
