/*
 * Turns markup fields into embedded objects and back. ReadEmbeds cuts out one field after another
 * and hands it to the virtual ReadTag, which picks an object by keyword, lets it parse the field
 * and inserts its mark where the field stood. WriteMarkup goes the other way, asking each object
 * for its own text.
 */
#include "widgets/text/EmbedRead.h"

#include "widgets/text/CTextNumber.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/EmbedAnimation.h"
#include "widgets/text/EmbedFraction.h"
#include "widgets/text/EmbedHyperLink.h"
#include "widgets/text/EmbedObj.h"
#include "widgets/text/EmbedSprite.h"
#include "widgets/text/EmbedTextBox.h"

EmbedRead::EmbedRead() : scratch_(std::make_unique<CTextNumber>()) {}

EmbedRead::~EmbedRead() = default;

void EmbedRead::ReadEmbeds(CTextBuffer& text) {
  CTextScanner scanner(text);
  LONG position = 0;
  CTextBuffer field;
  while (scanner.FindDelimitedStrings(position, "<<", ">>", field, 1, 1, 1) != 0) {
    if (field.IsEmpty()) continue;
    ReadTag(text, position, field);
  }
}

bool EmbedRead::KeywordOf(const CTextBuffer& field, FourCharCode& keyword) {
  keyword = 0;
  if (field.GetLength() < 4) return false;
  // The keyword is copied out to the caller, so scratch_ holds nothing that a nested read during
  // Parse could spoil.
  scratch_->AssignBytes(field.Bytes(), 4);
  scratch_->GetCode(keyword);
  return true;
}

int EmbedRead::ReadTag(CTextBuffer& text, LONG& position, const CTextBuffer& field) {
  FourCharCode keyword = 0;
  if (!KeywordOf(field, keyword)) return 0;
  // Counts as known but inserts nothing, so the field already cut from the text vanishes.
  if (keyword == kNoneKeyword) return 1;
  std::unique_ptr<EmbedObj> object = MakeBaseObject(keyword);
  if (!object) return 0;
  return PlaceParsed(std::move(object), text, position, field);
}

std::unique_ptr<EmbedObj> EmbedRead::MakeBaseObject(FourCharCode keyword) {
  switch (keyword) {
    case kAnimationTag: return std::make_unique<EmbedAnimation>();
    case kFractionTag: return std::make_unique<EmbedFraction>();
    case kHyperLinkTag: return std::make_unique<EmbedHyperLink>();
    case kSpriteTag: return std::make_unique<EmbedSprite>();
    case kTextBoxTag: return std::make_unique<EmbedTextBox>();
    default: return nullptr;
  }
}

void WriteMarkup(const CTextBuffer& text, CTextBuffer& out) {
  for (LONG i = 0; i < text.GetLength(); ++i) {
    // A 0xFF byte with no object at its index goes out as an ordinary character.
    const EmbedRef* ref = text.GetByte(i) == 0xFF ? text.FindEmbed(i) : nullptr;
    if (ref == nullptr || ref->GetObject() == nullptr) {
      out += static_cast<char>(text.GetByte(i));
      continue;
    }
    out += "<<";
    ref->GetObject()->Write(out);
    out += ">>";
  }
}

int EmbedRead::PlaceParsed(std::unique_ptr<EmbedObj> object, CTextBuffer& text, LONG position,
                           const CTextBuffer& field) {
  EmbedRef ref(std::move(object));
  LONG at = 0;
  // Parse starts at 0, keyword included, and finishes before the text changes; position is a copy,
  // so the caller's search resumes at the new mark.
  ref.GetObject()->Parse(field, at);
  text.InsertEmbed(ref, position, 0);
  return 1;
}
