// The markup reader: turns every field of a text, written between "<<" and its matching ">>"
// (fields nest), into the embedded object its keyword names, put in the field's place as one
// 0xFF mark, or into nothing. The keyword is the field's first four characters as a
// FourCharCode.
//
// This base reader knows 'sprt' (EmbedSprite), 'frac' (EmbedFraction), 'link'
// (EmbedHyperLink), 'tbox' (EmbedTextBox), 'anim' (EmbedAnimation) and 'none' (the field
// vanishes); readers of other modules add keywords of their own (EmbedRaveraziReader the
// geometry figures). Extension contract: a reader overrides ReadTag,
// calls the base version first and answers 1 when it did; otherwise, for a keyword of its own,
// it makes the empty object (EmbedObj::kParseMode), wraps it in a new EmbedRef, calls the
// object's Parse with the field and a position of 0, places the reference at the position as
// a new 0xFF character (CTextBuffer::InsertEmbed, insert mode) and answers 1 (PlaceParsed does
// these steps); for any other keyword it answers 0. A module installs its reader as the text
// environment's reader.
#pragma once
#include "widgets/text/FourCharCode.h"

#include "platform/base/WinTypes.h"

#include <memory>

class CTextBuffer;
class CTextNumber;
class EmbedObj;

// The markup of a text: its characters, with each object's mark written back as its field
// ("<<" and the object's Write, ">>").
void WriteMarkup(const CTextBuffer& text, CTextBuffer& out);

inline constexpr FourCharCode kNoneKeyword = MakeFourCharCode('n', 'o', 'n', 'e');

class EmbedRead {
 public:
  EmbedRead();
  virtual ~EmbedRead();
  EmbedRead(const EmbedRead&) = delete;
  EmbedRead& operator=(const EmbedRead&) = delete;

  // Reads every complete field of the text in place, from the start: a field and its
  // delimiters are removed, an empty field leaves nothing, any other goes to ReadTag (whose
  // answer is not looked at, so an unknown keyword leaves nothing either). The next search
  // starts where the field stood. An opening "<<" without its ">>" ends the reading: it and
  // the text after it stay as they are.
  void ReadEmbeds(CTextBuffer& text);
  // Builds the object the field names at the position; 1 when the keyword is one of this
  // reader's (also 'none'), else 0. A field shorter than four characters names no keyword.
  virtual int ReadTag(CTextBuffer& text, LONG& position, const CTextBuffer& field);

  // The empty object (not ready) of one of the base reader's keywords; null for any other.
  static std::unique_ptr<EmbedObj> MakeBaseObject(FourCharCode keyword);

 protected:
  // The field's keyword; false for a field shorter than four characters.
  bool KeywordOf(const CTextBuffer& field, FourCharCode& keyword);
  // Parses the empty object from the field and places it at the position; answers 1.
  static int PlaceParsed(std::unique_ptr<EmbedObj> object, CTextBuffer& text, LONG position,
                         const CTextBuffer& field);

 private:
  std::unique_ptr<CTextNumber> scratch_;
};
