// libFuzzer target: the rich-text readers on arbitrary text. The input runs through the markup
// reader (with a keyword of its own whose object reads text arguments, so that nested fields,
// text arguments and "ResID:" texts are read as the markup's objects read them), then through
// the scanner's delimited fields, lines, fields and numbers, and a ReplaceAll whose pattern and
// replacement come from the text itself; numbers are parsed back from their fields.
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextNumber.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/EmbedObj.h"
#include "widgets/text/EmbedRead.h"

#include <cstdint>
#include <memory>

namespace {

class ArgObj : public EmbedObj {
 public:
  explicit ArgObj(EmbedRead* reader) : EmbedObj(kParseMode), reader_(reader) {}
  void Parse(const CTextBuffer& field, LONG& p) override {
    EmbedObj::Parse(field, p);
    CTextBuffer source(field);
    CTextScanner scanner(source);
    CTextBuffer argument;
    scanner.ReadTextArg(p, argument, reader_);
    scanner.ReadTextArg(p, argument, reader_);
    LONG n = 0;
    scanner.ReadLong(p, n, ' ', 1);
  }

 private:
  EmbedRead* reader_;
};

class ArgReader : public EmbedRead {
 public:
  int ReadTag(CTextBuffer& text, LONG& p, const CTextBuffer& field) override {
    if (EmbedRead::ReadTag(text, p, field) != 0) return 1;
    FourCharCode keyword = 0;
    if (!KeywordOf(field, keyword) || keyword != MakeFourCharCode('f', 'r', 'a', 'c')) return 0;
    return PlaceParsed(std::make_unique<ArgObj>(this), text, p, field);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  const CTextBuffer input(reinterpret_cast<const char*>(data), LONG(size));
  ArgReader reader;
  CTextBuffer marked(input);
  reader.ReadEmbeds(marked);

  CTextBuffer text(input);
  CTextScanner scanner(text);
  CTextBuffer out;
  LONG p = 0;
  while (scanner.FindDelimitedStrings(p, "<<", ">>", out, 1, 0, 0) != 0) {
  }
  p = 0;
  for (int i = 0; i < 64 && scanner.ReadLine(p, out, 1) != 0; ++i) {
    CTextScanner line(out);
    LONG q = 0;
    DWORD u = 0;
    double d = 0;
    for (int j = 0; j < 16 && q < out.GetLength(); ++j) line.ReadUnsigned(q, u, ' ', 1);
    CTextNumber(out).GetDouble(d);
  }
  if (size >= 3) {
    const LONG split = LONG(data[0] % 4) + 1;
    const CTextBuffer pattern(reinterpret_cast<const char*>(data + 1), std::min<LONG>(split, LONG(size) - 1));
    const CTextBuffer replacement(reinterpret_cast<const char*>(data + 1), std::min<LONG>(LONG(data[1] % 6), LONG(size) - 1));
    CTextBuffer copy(input);
    CTextScanner replacer(copy);
    LONG at = 0;
    replacer.ReplaceAll(at, pattern, replacement, 1);
    at = 0;
    replacer.RemoveNth(at, pattern, 2);
  }
  p = 0;
  CTextBuffer arg;
  scanner.ReadTextArg(p, arg, &reader);
  return 0;
}
