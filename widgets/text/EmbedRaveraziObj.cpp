/*
 * Holds what labelled figures share: reading and writing the label and font id, keeping the map,
 * and helpers for drawing into it. Parse ends in the virtual Render, which is empty here and left
 * to subclasses. A Render should call LabelFont first, since it sets the colour Line uses, then
 * PrepareMap, and draw only if that succeeds.
 */
#include "widgets/text/EmbedRaveraziObj.h"

#include "framework/graphics/XPixelMap.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/EmbedPicture.h"
#include "widgets/text/EmbedRead.h"
#include "widgets/text/PixelMapLines.h"

EmbedRaveraziObj::EmbedRaveraziObj() : EmbedObj(kParseMode) {}

EmbedRaveraziObj::~EmbedRaveraziObj() = default;

void EmbedRaveraziObj::Parse(const CTextBuffer& field, LONG& position) {
  EmbedObj::Parse(field, position);
  CTextScanner scanner(const_cast<CTextBuffer&>(field));
  scanner.ReadTextArg(position, label_, nullptr);
  scanner.ReadLong(position, fontId_, ' ', 1);
  // The replacement id is stored, so Write puts it out instead of 0.
  if (fontId_ == 0) fontId_ = kDefaultFigureFont;
  Render();
}

void EmbedRaveraziObj::Write(CTextBuffer& out) {
  EmbedObj::Write(out);
  out += "{ ";
  WriteMarkup(label_, out);
  out += " } ";
  out += std::to_string(fontId_).c_str();
}

XSize EmbedRaveraziObj::GetSize() { return EmbedMapSize(map_.get()); }

void EmbedRaveraziObj::Draw(const XPoint& at, const XPoint&, XPixelMap& target, const XRect& clip) {
  CopyEmbedMap(map_.get(), at, target, clip);
}

void EmbedRaveraziObj::Render() {}

CTextFont* EmbedRaveraziObj::LabelFont() {
  CTextFont* font = FindEmbedFont(fontId_);
  if (font != nullptr) markColour_ = GetFontInkColor(*font);
  return font;
}

bool EmbedRaveraziObj::PrepareMap(LONG width, LONG height) { return PrepareEmbedMap(map_, width, height); }

void EmbedRaveraziObj::Line(LONG x1, LONG y1, LONG x2, LONG y2) {
  if (map_) DrawPixelMapLine(*map_, XPoint(x1, y1), XPoint(x2, y2), markColour_, 1, nullptr);
}

// Needs a map, which unlike Line it does not check for. In a map 20 high with descent 4 the
// baseline is row 15; the offset of 4 then sets it on the text's baseline.
void EmbedRaveraziObj::DrawLabel(CTextFont& font, const CTextMeasure& label, LONG x) {
  const LONG height = map_->GetSize().cy;
  DrawEmbedText(font, *map_, label_, x, height - label.descent - 1);
  SetOffset(static_cast<SHORT>(label.descent));
}
