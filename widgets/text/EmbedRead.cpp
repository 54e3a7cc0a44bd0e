#include "widgets/text/EmbedRead.h"

#include "widgets/text/CTextNumber.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/EmbedObj.h"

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
  scratch_->AssignBytes(field.Bytes(), 4);
  scratch_->GetCode(keyword);
  return true;
}

int EmbedRead::ReadTag(CTextBuffer&, LONG&, const CTextBuffer& field) {
  FourCharCode keyword = 0;
  if (!KeywordOf(field, keyword)) return 0;
  return keyword == kNoneKeyword ? 1 : 0;
}

int EmbedRead::PlaceParsed(std::unique_ptr<EmbedObj> object, CTextBuffer& text, LONG position,
                           const CTextBuffer& field) {
  EmbedRef ref(std::move(object));
  LONG at = 0;
  ref.GetObject()->Parse(field, at);
  text.InsertEmbed(ref, position, 0);
  return 1;
}
