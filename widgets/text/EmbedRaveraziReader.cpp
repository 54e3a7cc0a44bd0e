/*
 * Adds the geometry figures to the base markup: a keyword the base reader refuses picks an empty
 * figure, which parses itself from the field and is placed in the text.
 */
#include "widgets/text/EmbedRaveraziReader.h"

#include "widgets/text/EmbedRaveraziObj.h"

int EmbedRaveraziReader::ReadTag(CTextBuffer& text, LONG& position, const CTextBuffer& field) {
  if (EmbedRead::ReadTag(text, position, field) == 1) return 1;
  FourCharCode keyword = 0;
  // The base also answers 0 for a field under four characters, so the length is tested again.
  if (!KeywordOf(field, keyword)) return 0;
  std::unique_ptr<EmbedObj> figure = MakeFigure(keyword);
  if (!figure) return 0;
  return PlaceParsed(std::move(figure), text, position, field);
}

std::unique_ptr<EmbedObj> EmbedRaveraziReader::MakeFigure(FourCharCode keyword) {
  switch (keyword) {
    case kArcTag: return std::make_unique<EmbedArc>();
    case kRayTag:
    case kLineTag:
    case kSegmentTag: return std::make_unique<EmbedLines>();
    case kSquareRootTag: return std::make_unique<EmbedSquareRoot>();
    default: return nullptr;
  }
}
