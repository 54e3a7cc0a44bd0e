// The field reader of the text formats: walks a source text by position and cuts out delimited
// fields (nesting counted), lines, delimited words and numbers, and the "{ " ... " } " text
// arguments of the markup. Every reading operation takes the position by reference and moves
// it; reading operations answer 0 (or leave their out texts alone) instead of failing, and a
// position below 0 or beyond the source's length finds nothing. The scanner reads and edits
// its source in place and does not own it.
#pragma once
#include "widgets/text/CTextBuffer.h"

#include <memory>

class CTextNumber;
class EmbedRead;

class CTextScanner {
 public:
  // Deeper text arguments than this are taken as written: neither loaded ("ResID:") nor read
  // for markup, so a text that names itself cannot recurse without end.
  static constexpr int kMaxTextArgDepth = 16;

  explicit CTextScanner(CTextBuffer& source);
  ~CTextScanner();
  CTextScanner(const CTextScanner&) = delete;
  CTextScanner& operator=(const CTextScanner&) = delete;

  CTextBuffer& GetSource() const { return *source_; }
  void SetSource(CTextBuffer& source) { source_ = &source; }

  // The first occurrence of pattern[offset .. offset + n - 1] that begins at or after p and ends
  // before p + count: 1 and p at its start; else 0 and p at the source's length. A 0xFF mark
  // matches only a mark at the same place of the pattern that refers to the same object.
  int Find(LONG& p, LONG count, const CTextBuffer& pattern, LONG offset, LONG n);
  // The n-th field between an opening and its matching closing delimiter at or after p (each
  // opening delimiter met on the way asks for one more closing one): out gets the field with
  // its objects and p moves past the closing delimiter; then, with both remove flags, field
  // and delimiters are deleted and p is where the field began; with removeDelimiters only, the
  // delimiters are deleted and p is right after the field; with removeField only, the field is
  // deleted and p is right after the closing delimiter. 1 when found, else 0; an opening
  // delimiter without its closing one leaves p right after it.
  int FindDelimited(LONG& p, const CTextBuffer& open, const CTextBuffer& close, CTextBuffer& out, LONG n,
                    int removeDelimiters, int removeField);
  int FindDelimitedChars(LONG& p, char open, char close, CTextBuffer& out, LONG n, int removeDelimiters,
                         int removeField);
  int FindDelimitedStrings(LONG& p, const char* open, const char* close, CTextBuffer& out, LONG n,
                           int removeDelimiters, int removeField);

  // The text from p up to the next carriage return (out, objects with it); p moves past the
  // return and past a line feed after it. Without a return: with rest 1 the rest of the text
  // and p at the end, else 0 and nothing changes. 0 at once at or beyond the end.
  int ReadLine(LONG& p, CTextBuffer& out, int rest);
  // The same with any delimiter and no line-feed rule; at or beyond the end with rest 1 it
  // answers 1 with an empty out.
  int ReadField(LONG& p, CTextBuffer& out, char delimiter, int rest);
  // ReadField into the scratch number, then its parse; out is 0 unless a field parsed. Answers
  // what ReadField answered.
  int ReadByte(LONG& p, BYTE& out, char delimiter, int rest);
  int ReadShort(LONG& p, SHORT& out, char delimiter, int rest);
  int ReadInt(LONG& p, LONG& out, char delimiter, int rest);
  int ReadLong(LONG& p, LONG& out, char delimiter, int rest);
  int ReadUnsigned(LONG& p, DWORD& out, char delimiter, int rest);
  int ReadULong(LONG& p, DWORD& out, char delimiter, int rest);

  // How often the character occurs in the whole source, or in count characters from start;
  // with fold other than 0 the letters A-Z count as a-z on both sides.
  LONG CountChar(char c, int fold) const;
  LONG CountRange(char c, LONG start, LONG count, int fold) const;

  // n > 0: the n-th occurrence from p is deleted (and the replacement inserted there, objects
  // with it), p at its start, 1; when fewer are found, 0, the text unchanged and p at the end.
  // n = 0: nothing (0). n < 0: the pattern's length of characters before p is deleted unchecked
  // (and the replacement inserted), 1.
  int RemoveNth(LONG& p, const CTextBuffer& pattern, LONG n);
  int ReplaceNth(LONG& p, const CTextBuffer& pattern, const CTextBuffer& replacement, LONG n);
  // ReplaceNth with n, then with 1 again and again from the start of the text just inserted
  // (from its end when the replacement holds the pattern) until the pattern is not found;
  // answers the number of replacements.
  LONG ReplaceAll(LONG& p, const CTextBuffer& pattern, const CTextBuffer& replacement, LONG n);

  // The text argument of the markup: the field between the first "{ " at or after p and its
  // matching " } " (out unchanged without one; p past the " } "); "\r" becomes a carriage
  // return; a text beginning "ResID:" is replaced by the text resource of the number after it
  // with its markup read, any other text has its markup read (reader null: the environment's,
  // else a base one). Answers whether an argument was found.
  int ReadTextArg(LONG& p, CTextBuffer& out, EmbedRead* reader);

  // Whether the source holds a '.'; out gets the characters of `buffer` from the index of the
  // source's first dot up to, not including, its last character (empty without a dot).
  bool ExtractFromDot(const CTextBuffer& buffer, CTextBuffer& out) const;

  // The nesting depth of the text arguments being read right now (all scanners).
  static int GetTextArgDepth();

 private:
  CTextNumber& Scratch();
  // The matching closing delimiter of a field whose text starts at `start`: its position, or -1.
  LONG FindMatchingClose(LONG start, const CTextBuffer& open, const CTextBuffer& close);
  bool MatchesAt(LONG at, const CTextBuffer& pattern, LONG offset, LONG n) const;

  CTextBuffer* source_;
  std::unique_ptr<CTextNumber> scratch_;
};
