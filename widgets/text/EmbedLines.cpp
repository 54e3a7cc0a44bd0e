/*
 * Draws a line, ray or segment across the width of its label, with the label underneath.
 */
#include "widgets/text/EmbedRaveraziObj.h"

#include "widgets/text/EmbedPicture.h"

void EmbedLines::Render() {
  if (label_.IsEmpty()) label_ = GetTag() == kRayTag ? "Ray" : GetTag() == kLineTag ? "Line" : "Segment";
  CTextFont* font = LabelFont();
  if (font == nullptr) return;
  const CTextMeasure label = MeasureEmbedText(*font, label_);
  const bool segment = GetTag() != kRayTag && GetTag() != kLineTag;
  const LONG width = label.width;
  // The label fills the bottom rows. A segment adds its line in row 0 and a blank row; the others
  // add five rows for the arrowhead, centred on row 2, and a blank one.
  if (!PrepareMap(width, label.height + (segment ? 2 : 6))) return;
  const LONG y = segment ? 0 : 2;
  Line(0, y, width - 1, y);
  if (GetTag() == kLineTag) DrawArrowHead(0, y, 1);
  if (!segment) DrawArrowHead(width - 1, y, 0);
  DrawLabel(*font, label, 0);
}

void EmbedLines::DrawArrowHead(LONG x, LONG y, int pointsLeft) {
  const LONG s = pointsLeft != 0 ? 2 : -2;
  const LONG t = pointsLeft != 0 ? x + 6 : x - 6;
  Line(x + s, y + 1, t, y + 1);
  Line(x + s, y - 1, t, y - 1);
  Line(x + 2 * s, y + 2, t, y + 2);
  Line(x + 2 * s, y - 2, t, y - 2);
}
