/*
 * Turns a text box's settings into a row of numbers and back. Parse resets the record and then
 * reads field by field through one NumberReader, which moves the caller's position along. Write
 * appends the same fields in the same order. The numbers carry no names, so the two lists must
 * change together; the owner, the text and the colour map are not part of them.
 */
#include "widgets/text/CTextBoxSettings.h"

#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/CTextNumber.h"
#include "widgets/text/CTextScanner.h"

namespace {

LONG DefaultFont() {
  const CTextEnvironment* environment = GetCurrentTextEnvironment();
  return environment != nullptr ? environment->GetDefaultFontId() : DefaultFontId;
}

// The next number of the text form: a field up to the next blank, 0 when missing or empty.
class NumberReader {
 public:
  NumberReader(const CTextBuffer& text, LONG& position)
      : scanner_(const_cast<CTextBuffer&>(text)), position_(position) {}
  LONG Long() {
    LONG v = 0;
    scanner_.ReadLong(position_, v, ' ', 1);
    return v;
  }
  LONG Int() {
    LONG v = 0;
    scanner_.ReadInt(position_, v, ' ', 1);
    return v;
  }
  SHORT Short() {
    SHORT v = 0;
    scanner_.ReadShort(position_, v, ' ', 1);
    return v;
  }
  // Keeps the low eight bits, so -1 reads as 255.
  BYTE LowByte() { return static_cast<BYTE>(Short() & 0xFF); }

 private:
  CTextScanner scanner_;
  LONG& position_;
};

}  // namespace

CTextBoxSettings::CTextBoxSettings() : fontId(DefaultFont()) {}

void CTextBoxSettings::Parse(const CTextBuffer& source, LONG& position) {
  *this = CTextBoxSettings();
  NumberReader read(source, position);
  // Each call moves the position past its field, so swapping two of these lines would swap their
  // values.
  originX = read.Int();
  originY = read.Int();
  fontId = read.Long();
  width = read.Short();
  frameLeft = read.Long();
  frameTop = read.Long();
  frameRight = read.Long();
  frameBottom = read.Long();
  justification = read.LowByte();
  textLeft = read.Long();
  textTop = read.Long();
  textRight = read.Long();
  textBottom = read.Long();
  editable = read.Int();
  borderColour = read.LowByte();
  borderWidth = read.Short();
  backSpriteId = read.Long();
  backX = read.Int();
  backY = read.Int();
  lineSpacing = read.Short();
  charSpacing = read.Short();
  backColour = read.LowByte();
  lastFlag = read.Int();
}

void CTextBoxSettings::Write(CTextBuffer& out) const {
  // A number too many does not compile, but one left out would silently be written as 0 at the
  // end.
  const LONG numbers[kNumberCount] = {originX,     originY,      fontId,       width,     frameLeft,    frameTop,
                                      frameRight,  frameBottom,  justification, textLeft, textTop,      textRight,
                                      textBottom,  editable,     borderColour, borderWidth, backSpriteId, backX,
                                      backY,       lineSpacing,  charSpacing,  backColour, lastFlag};
  for (LONG n : numbers) {
    out += std::to_string(n).c_str();
    out += ' ';
  }
}
