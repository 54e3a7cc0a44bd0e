/*
 * Lays out three text parts as a fraction and keeps the picture for later painting. The filled-in
 * constructor and Parse both end in Render, which measures the parts, sizes the map, draws into it
 * and sets the offset that places it against the text's baseline. GetSize and Draw then only
 * consult the finished map.
 */
#include "widgets/text/EmbedFraction.h"

#include "framework/graphics/XPixelMap.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/EmbedPicture.h"
#include "widgets/text/EmbedRead.h"
#include "widgets/text/PixelMapLines.h"

#include <algorithm>

EmbedFraction::EmbedFraction() : EmbedObj(kParseMode) {}

EmbedFraction::EmbedFraction(const CTextBuffer& whole, const CTextBuffer& numerator, const CTextBuffer& denominator,
                             LONG wholeFontId, LONG fontId)
    : EmbedObj(kFractionTag, kOrdinary, 0, 0, kReadyMode),
      whole_(whole),
      numerator_(numerator),
      denominator_(denominator),
      wholeFontId_(wholeFontId),
      fontId_(fontId) {
  Render();
}

// Defined here because the header only forward-declares XPixelMap, and unique_ptr needs the
// complete type to delete it.
EmbedFraction::~EmbedFraction() = default;

void EmbedFraction::Parse(const CTextBuffer& field, LONG& position) {
  EmbedObj::Parse(field, position);
  CTextScanner scanner(const_cast<CTextBuffer&>(field));
  scanner.ReadTextArg(position, whole_, nullptr);
  scanner.ReadTextArg(position, numerator_, nullptr);
  scanner.ReadTextArg(position, denominator_, nullptr);
  scanner.ReadLong(position, wholeFontId_, ' ', 1);
  scanner.ReadLong(position, fontId_, ' ', 1);
  Render();
}

void EmbedFraction::Write(CTextBuffer& out) {
  EmbedObj::Write(out);
  for (const CTextBuffer* part : {&whole_, &numerator_, &denominator_}) {
    out += "{ ";
    WriteMarkup(*part, out);
    out += " } ";
  }
  out += (std::to_string(wholeFontId_) + ' ' + std::to_string(fontId_)).c_str();
}

XSize EmbedFraction::GetSize() { return EmbedMapSize(map_.get()); }

void EmbedFraction::Draw(const XPoint& at, const XPoint&, XPixelMap& target, const XRect& clip) {
  CopyEmbedMap(map_.get(), at, target, clip);
}

void EmbedFraction::Render() {
  CTextFont* wholeFont = FindEmbedFont(wholeFontId_);
  CTextFont* font = FindEmbedFont(fontId_);
  if (wholeFont == nullptr || font == nullptr) return;
  const CTextMeasure w = MeasureEmbedText(*wholeFont, whole_);
  const CTextMeasure n = MeasureEmbedText(*font, numerator_);
  const CTextMeasure d = MeasureEmbedText(*font, denominator_);
  const LONG fractionWidth = std::max(n.width, d.width);
  const LONG gap = w.width != 0 ? 1 : 0;
  const LONG height = std::max(n.height + d.height + 3, w.height);
  const LONG total = w.width + gap + fractionWidth;
  // With all three parts of zero width the total is 0, so the map is dropped and the offset keeps
  // its former value.
  if (!PrepareEmbedMap(map_, total, height)) return;
  rendered_ = 0;
  // With w.ascent 11, w.descent 3 and d.height 12, drop is 12 - 6 + 1 = 7. In a map 27 rows high
  // the whole part's baseline is then row 16, ten above the last row, 26.
  const SHORT drop = static_cast<SHORT>(d.height - (w.ascent + 1) / 2 + 1);
  DrawEmbedText(*wholeFont, *map_, whole_, 0, height - w.descent - drop - 1);
  const LONG left = w.width + gap;
  const LONG centre = left + (total - left) / 2;
  DrawEmbedText(*font, *map_, numerator_, centre - n.width / 2, n.ascent);
  DrawPixelMapLine(*map_, XPoint(left, n.ascent + 2), XPoint(total, n.ascent + 2), GetFontInkColor(*font), 1, nullptr);
  DrawEmbedText(*font, *map_, denominator_, centre - d.width / 2, height - d.descent - 1);
  const bool raisedWhole = whole_.GetLength() == 1 && whole_.GetByte(0) == kRaisedWholeCode;
  // The offset is the number of map rows below the text's baseline, so leaving out a positive drop
  // lifts the whole picture by that many rows.
  SetOffset(static_cast<SHORT>(raisedWhole ? w.descent : w.descent + drop));
}
