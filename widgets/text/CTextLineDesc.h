// One laid-out line of a text box, and the box's list of them (in order from the top, owned).
// Coordinates are relative to the box's frame.
#pragma once
#include "framework/core/XRect.h"
#include "widgets/text/CLink.h"

class CTextLineDesc : public CLink {
 public:
  CTextLineDesc() = default;
  ~CTextLineDesc() override = default;

  // The characters: the first, how many (a breaking blank or the closing return included),
  // and how many up to the last one that is not a blank.
  LONG start = 0;
  LONG count = 0;
  LONG visible = 0;
  // The baseline, where drawing starts (set by alignment), and the parts of the text
  // rectangle that placed objects take on this line.
  SHORT baseline = 0;
  SHORT x = 0;
  SHORT leftInset = 0;
  SHORT rightInset = 0;
  // Set by alignment: (x, baseline - ascent) and width by height.
  XRect rect;
  LONG ascent = 0;
  LONG descent = 0;
  LONG width = 0;
  LONG height = 0;  // ascent + descent + 1
  // The line rectangle where it was last drawn (moved down by the vertical displacement).
  XRect drawn;
  // A spread line's advance of each blank and of its last blank.
  SHORT blankAdvance = 0;
  SHORT lastBlankAdvance = 0;
  // Rows the line was moved down when drawn (vertical alignment, scrolling).
  SHORT displacement = 0;
};

class CTextLineDescList : public CLinkList {
 public:
  CTextLineDesc* GetFirst() const { return static_cast<CTextLineDesc*>(GetHead()); }
  CTextLineDesc* GetLast() const { return static_cast<CTextLineDesc*>(GetTail()); }
  CTextLineDesc* Line(LONG index) const { return static_cast<CTextLineDesc*>(GetAt(index)); }
  static CTextLineDesc* Next(const CTextLineDesc* line) { return static_cast<CTextLineDesc*>(line->GetNext()); }
};
