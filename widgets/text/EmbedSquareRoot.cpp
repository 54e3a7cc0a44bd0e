/*
 * Draws a radical sign whose proportions follow the label's ascent, then sets the label to its
 * right.
 */
#include "widgets/text/EmbedRaveraziObj.h"

#include "widgets/text/EmbedPicture.h"

void EmbedSquareRoot::Render() {
  CTextFont* font = LabelFont();
  if (font == nullptr) return;
  const CTextMeasure label = MeasureEmbedText(*font, label_);
  const SHORT a = static_cast<SHORT>(label.ascent), d = static_cast<SHORT>(label.descent);
  const SHORT width = static_cast<SHORT>(label.width + a + 1);
  const SHORT height = static_cast<SHORT>(label.height + 2);
  if (!PrepareMap(width, height)) return;
  // With ascent 9, descent 2 and height 14, half is 4 and quarter 2: the short stroke runs from
  // (0, 8) to (2, 12), and the long one joins (2, 12) to (9, 0).
  const SHORT half = static_cast<SHORT>(a >> 1), quarter = static_cast<SHORT>((a >> 1) >> 1);
  Line(0, height - half - d, quarter, height - d);
  Line(a, 0, quarter, height - d);
  Line(a, 0, width, 0);
  DrawLabel(*font, label, a + 1);
}
