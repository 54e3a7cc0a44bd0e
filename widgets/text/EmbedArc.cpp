/*
 * Draws an arch as wide as its label's text, and the label, into one map. Render measures the
 * label first, because its width fixes the arch's height and both fix the map's size.
 */
#include "widgets/text/EmbedRaveraziObj.h"

#include "widgets/text/EmbedPicture.h"

// Width 20 counts r = 18, 14, 10 and 6, taking c from 1 to 5; widths 3 to 6 skip the loop and get
// 2.
LONG EmbedArc::ArchHeight(LONG width) {
  if (width <= 2) return 0;
  LONG c = 1;
  for (LONG r = width - 2; r > 4 && r < 32772; r -= 4) ++c;
  return c == 1 ? 2 : c;
}

void EmbedArc::Render() {
  if (label_.IsEmpty()) label_ = "Arc";
  CTextFont* font = LabelFont();
  if (font == nullptr) return;
  const CTextMeasure label = MeasureEmbedText(*font, label_);
  const LONG width = label.width;
  const LONG c = ArchHeight(width);
  if (!PrepareMap(width, c + label.height + 1)) return;
  if (c > 0) DrawArch(width, c);
  DrawLabel(*font, label, 0);
}

void EmbedArc::DrawArch(LONG w, LONG c) {
  if (w < 2) return;
  Line(0, c - 1, 0, c - 1);
  Line(w - 1, c - 1, w - 1, c - 1);
  if (w == 2) return;
  LONG row = c - 2;
  LONG leftEnd = 1, rightEnd = w - 2;
  LONG p = leftEnd + 1, q = rightEnd - 1;
  LONG budget = w - 2, run = 2;
  bool topDrawn = false, lastPass = false;
  // Both sides climb inwards, each segment starting in the column where the one below ended and
  // one pixel longer. For w 20 and c 5 the left side covers columns 1-2 on row 3, 2-4 on row 2 and
  // 4-7 on row 1, where 7-12 joins the sides.
  for (;;) {
    budget -= 4;
    Line(leftEnd, row, p, row);
    Line(rightEnd, row, q, row);
    if (2 * run + 2 > budget) {
      if (!topDrawn) {
        Line(p, row, q, row);
        topDrawn = true;
      } else {
        lastPass = true;
      }
    }
    if (budget <= 0) return;
    --row;
    leftEnd += run - 1;
    p += run;
    q -= run;
    rightEnd -= run - 1;
    ++run;
    // While the sides have not met there is another row to draw; once they cross, the top is
    // closed instead, on row 0 in the example.
    if (q >= p) {
      if (lastPass) return;
      continue;
    }
    if (rightEnd > leftEnd) {
      Line(leftEnd, row, rightEnd, row);
      Line(leftEnd, row + 1, rightEnd, row + 1);
    }
    return;
  }
}
