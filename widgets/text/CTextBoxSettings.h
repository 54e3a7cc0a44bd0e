// Everything that makes a text box, as one record: a box gives its settings (GetSettings) and
// a new box is made from a record (the markup's 'tbox' objects, the angles maze's gauges). The
// record is a value: a box made from it copies the text and the colour map.
#pragma once
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextColorMap.h"

class XAnimationLayer;

class CTextBoxSettings {
 public:
  // The 23 numbers of the text form.
  static constexpr int kNumberCount = 23;

  // The defaults; the font is the current environment's default font id, else 200012.
  CTextBoxSettings();

  // The defaults, then the 23 numbers of the text form from position on, each followed by
  // one blank (a missing or empty number reads 0); the text stays empty. The position ends
  // after the last number read.
  void Parse(const CTextBuffer& text, LONG& position);
  // The 23 numbers as the text form, one blank after each.
  void Write(CTextBuffer& out) const;

  // The layer of the box (null: the current environment's).
  XAnimationLayer* owner = nullptr;
  CTextBuffer text;
  LONG originX = 0, originY = 0;
  LONG fontId;
  // -1: a box sized to its text (when the frame is empty).
  SHORT width = -1;
  LONG frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
  BYTE justification = 0;
  LONG textLeft = 0, textTop = 0, textRight = 0, textBottom = 0;
  LONG editable = 0;
  SHORT borderWidth = 0;
  SHORT borderColour = 999;
  LONG backSpriteId = -1;
  LONG backX = 0, backY = 0;
  CTextColorMap colorMap;
  // 999: the font's leading.
  SHORT lineSpacing = 999;
  SHORT charSpacing = 1;
  SHORT backColour = 0;
  // Kept for the text form; making a box does not use it.
  LONG lastFlag = 1;
};
