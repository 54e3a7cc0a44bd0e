/*
 * Searches, splits and edits a text buffer that it does not own, in place. Most methods take a
 * position by reference and leave it where the next call should go on, so calls can be chained
 * through the text. Find is the base of the delimiter and replacement methods; ReadField is the
 * base of the number readers, which parse through one reused scratch number. ReadTextArg also
 * expands what it reads, under a nesting limit shared by all scanners.
 */
#include "widgets/text/CTextScanner.h"

#include "framework/core/XDepthGuard.h"
#include "widgets/text/CTextNumber.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

int g_textArgDepth = 0;

// Only the ASCII letters are folded, whatever the locale; other bytes compare as they are.
char FoldLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool BeginsWith(const CTextBuffer& text, const char* prefix) {
  const LONG n = static_cast<LONG>(std::strlen(prefix));
  return text.GetLength() >= n && std::memcmp(text.GetText(), prefix, static_cast<size_t>(n)) == 0;
}

// Every backslash followed by the letter r becomes one carriage return.
void TurnEscapedReturns(CTextBuffer& text) {
  for (LONG i = 0; i + 1 < text.GetLength(); ++i) {
    if (text.GetByte(i) != '\\' || text.GetByte(i + 1) != 'r') continue;
    // Deleting the backslash moves the r to index i, where the return then overwrites it. The text
    // shrinks by one, which is why the loop reads its length anew each time.
    text.Delete(i, 1);
    text.SetChar(i, '\r');
  }
}

}  // namespace

CTextScanner::CTextScanner(CTextBuffer& source) : source_(&source) {}

CTextScanner::~CTextScanner() = default;

// Made on the first number read and overwritten by each later one, so its text lasts only until
// the next read.
CTextNumber& CTextScanner::Scratch() {
  if (!scratch_) scratch_ = std::make_unique<CTextNumber>();
  return *scratch_;
}

int CTextScanner::GetTextArgDepth() { return g_textArgDepth; }

// The caller must make sure that n bytes exist in the source from at; only the pattern side is
// checked here.
bool CTextScanner::MatchesAt(LONG at, const CTextBuffer& pattern, LONG offset, LONG n) const {
  const CTextBuffer& source = *source_;
  for (LONG j = 0; j < n; ++j) {
    const LONG there = offset + j;
    if (there < 0 || there >= pattern.GetLength()) return false;
    const BYTE mine = source.GetByte(at + j);
    if (mine != pattern.GetByte(there)) return false;
    // The byte 0xFF stands for an embedded object, so equal bytes are not enough: both places must
    // hold the same object.
    if (mine == 0xFF && !source.SameEmbedAt(pattern, at + j, there)) return false;
  }
  return true;
}

// The whole match must lie within count characters of p: from 2 with a count of 3, a two-character
// pattern can start at 2 or 3. A failed search moves p to the end of the text, even when the
// window ended earlier, but a p outside the text is left unchanged.
int CTextScanner::Find(LONG& p, LONG count, const CTextBuffer& pattern, LONG offset, LONG n) {
  const LONG length = source_->GetLength();
  if (p < 0 || p > length) return 0;
  // Added in 64 bits, so that a large count cannot overflow.
  const std::int64_t end = std::min<std::int64_t>(length, std::int64_t(p) + std::max<LONG>(count, 0));
  if (n >= 1) {
    for (LONG s = p; std::int64_t(s) + n <= end; ++s) {
      if (MatchesAt(s, pattern, offset, n)) {
        p = s;
        return 1;
      }
    }
  }
  p = length;
  return 0;
}

// Works in passes: it takes as many closes as are wanted, counts the opens before the last of
// them, and then wants that many more. In "(a(b)c)" from 1, the first close is at 4 with one open
// before it, so a second pass from 5 finds the close at 6 and no further open. When open and close
// are the same text, the next occurrence is the answer.
LONG CTextScanner::FindMatchingClose(LONG start, const CTextBuffer& open, const CTextBuffer& close) {
  const LONG openLength = open.GetLength();
  const LONG closeLength = close.GetLength();
  LONG passStart = start;
  LONG wanted = 1;
  for (;;) {
    LONG q = passStart;
    LONG last = -1;
    for (LONG i = 0; i < wanted; ++i) {
      if (Find(q, source_->GetLength() - q, close, 0, closeLength) == 0) return -1;
      last = q;
      q += closeLength;
    }
    LONG opens = 0;
    for (LONG s = passStart; Find(s, last - s, open, 0, openLength) != 0; s += openLength) ++opens;
    if (opens == 0) return last;
    passStart = last + closeLength;
    wanted = opens;
  }
}

int CTextScanner::FindDelimited(LONG& p, const CTextBuffer& open, const CTextBuffer& close, CTextBuffer& out,
                                LONG n, int removeDelimiters, int removeField) {
  const LONG openLength = open.GetLength();
  const LONG closeLength = close.GetLength();
  // Empty delimiters would match nothing, so they are refused before p is touched.
  if (openLength < 1 || closeLength < 1) return 0;
  for (LONG k = 1; k <= n; ++k) {
    if (Find(p, source_->GetLength() - p, open, 0, openLength) == 0) return 0;
    const LONG openAt = p;
    const LONG start = openAt + openLength;
    const LONG closeAt = FindMatchingClose(start, open, close);
    if (closeAt < 0) {
      // An open without a close still counts as one of the n, and the search goes on right behind
      // it.
      p = start;
      if (k == n) return 0;
      continue;
    }
    if (k < n) {
      p = closeAt + closeLength;
      continue;
    }
    // The field is copied out before any deletion below. For "x[ab]y", removing both parts leaves
    // "xy" with p at 1, removing the delimiters leaves "xaby" with p at 3, and removing the field
    // leaves "x[]y" with p at 3.
    source_->Extract(out, start, closeAt - start);
    p = closeAt + closeLength;
    if (removeDelimiters != 0 && removeField != 0) {
      source_->Delete(openAt, p - openAt);
      p = openAt;
    } else if (removeDelimiters != 0) {
      // The close goes first, because deleting the open would shift closeAt.
      source_->Delete(closeAt, closeLength);
      source_->Delete(openAt, openLength);
      p = closeAt - openLength;
    } else if (removeField != 0) {
      source_->Delete(start, closeAt - start);
      p = start + closeLength;
    }
    return 1;
  }
  return 0;
}

int CTextScanner::FindDelimitedChars(LONG& p, char open, char close, CTextBuffer& out, LONG n,
                                     int removeDelimiters, int removeField) {
  return FindDelimited(p, CTextBuffer(open), CTextBuffer(close), out, n, removeDelimiters, removeField);
}

int CTextScanner::FindDelimitedStrings(LONG& p, const char* open, const char* close, CTextBuffer& out, LONG n,
                                       int removeDelimiters, int removeField) {
  return FindDelimited(p, CTextBuffer(open), CTextBuffer(close), out, n, removeDelimiters, removeField);
}

int CTextScanner::ReadLine(LONG& p, CTextBuffer& out, int rest) {
  const LONG length = source_->GetLength();
  // A text that ends with a return therefore gives no extra empty line.
  if (p < 0 || p >= length) return 0;
  for (LONG r = p; r < length; ++r) {
    if (source_->GetByte(r) != '\r') continue;
    source_->Extract(out, p, r - p);
    p = r + 1;
    // A line feed is dropped only right after a return; alone it is part of the line.
    if (p < length && source_->GetByte(p) == '\n') ++p;
    return 1;
  }
  if (rest != 1) return 0;
  source_->Extract(out, p, length - p);
  p = length;
  return 1;
}

int CTextScanner::ReadField(LONG& p, CTextBuffer& out, char delimiter, int rest) {
  const LONG length = source_->GetLength();
  if (p < 0) return 0;
  if (p >= length) {
    // With rest 1 the end of the text keeps answering 1 with an empty field, so a caller's loop
    // must watch p or count its fields.
    if (rest != 1) return 0;
    out = "";
    return 1;
  }
  const BYTE wanted = static_cast<BYTE>(delimiter);
  for (LONG r = p; r < length; ++r) {
    if (source_->GetByte(r) != wanted) continue;
    source_->Extract(out, p, r - p);
    p = r + 1;
    return 1;
  }
  // With "12,34" and a comma, the second call reaches this point: rest 1 gives "34", any other
  // value answers 0 and leaves p at 3.
  if (rest != 1) return 0;
  source_->Extract(out, p, length - p);
  p = length;
  return 1;
}

namespace {
// The answer tells whether a field was read, not whether it held a number: "abc" answers 1 with
// out at 0. Reserve cuts the field to 40 characters before it is parsed.
template <typename T, typename Parse>
int ReadNumber(CTextScanner& scanner, CTextNumber& scratch, LONG& p, T& out, char delimiter, int rest,
               Parse parse) {
  out = 0;
  const int answer = scanner.ReadField(p, scratch, delimiter, rest);
  if (answer != 0) {
    scratch.Reserve();
    parse(scratch, out);
  }
  return answer;
}
}  // namespace

int CTextScanner::ReadByte(LONG& p, BYTE& out, char delimiter, int rest) {
  return ReadNumber(*this, Scratch(), p, out, delimiter, rest, [](CTextNumber& n, BYTE& v) { n.GetLowByte(v); });
}

int CTextScanner::ReadShort(LONG& p, SHORT& out, char delimiter, int rest) {
  return ReadNumber(*this, Scratch(), p, out, delimiter, rest, [](CTextNumber& n, SHORT& v) { n.GetShort(v); });
}

int CTextScanner::ReadInt(LONG& p, LONG& out, char delimiter, int rest) {
  return ReadNumber(*this, Scratch(), p, out, delimiter, rest, [](CTextNumber& n, LONG& v) { n.GetInt(v); });
}

int CTextScanner::ReadLong(LONG& p, LONG& out, char delimiter, int rest) {
  return ReadNumber(*this, Scratch(), p, out, delimiter, rest, [](CTextNumber& n, LONG& v) { n.GetLong(v); });
}

int CTextScanner::ReadUnsigned(LONG& p, DWORD& out, char delimiter, int rest) {
  return ReadNumber(*this, Scratch(), p, out, delimiter, rest, [](CTextNumber& n, DWORD& v) { n.GetUnsigned(v); });
}

int CTextScanner::ReadULong(LONG& p, DWORD& out, char delimiter, int rest) {
  return ReadNumber(*this, Scratch(), p, out, delimiter, rest, [](CTextNumber& n, DWORD& v) { n.GetUnsigned(v); });
}

LONG CTextScanner::CountChar(char c, int fold) const { return CountRange(c, 0, source_->GetLength(), fold); }

LONG CTextScanner::CountRange(char c, LONG start, LONG count, int fold) const {
  const LONG length = source_->GetLength();
  start = std::clamp<LONG>(start, 0, length);
  // The count applies from the clamped start, so a start of -2 with a count of 5 covers indexes 0
  // to 4.
  const LONG end = static_cast<LONG>(std::min<std::int64_t>(length, std::int64_t(start) + std::max<LONG>(count, 0)));
  const char wanted = fold != 0 ? FoldLetter(c) : c;
  LONG n = 0;
  for (LONG i = start; i < end; ++i) {
    const char at = static_cast<char>(source_->GetByte(i));
    if ((fold != 0 ? FoldLetter(at) : at) == wanted) ++n;
  }
  return n;
}

int CTextScanner::RemoveNth(LONG& p, const CTextBuffer& pattern, LONG n) {
  return ReplaceNth(p, pattern, CTextBuffer(), n);
}

int CTextScanner::ReplaceNth(LONG& p, const CTextBuffer& pattern, const CTextBuffer& replacement, LONG n) {
  if (n == 0) return 0;
  const LONG patternLength = pattern.GetLength();
  // A negative n replaces the pattern that ends at p, as after a search that stepped past it. The
  // characters there are not compared, so the caller must be sure of them.
  if (n < 0) {
    p -= patternLength;
    source_->Delete(p, patternLength);
    source_->Insert(replacement, p);
    return 1;
  }
  LONG q = p;
  for (LONG i = 1; i <= n; ++i) {
    if (Find(q, source_->GetLength() - q, pattern, 0, patternLength) == 0) {
      p = source_->GetLength();
      return 0;
    }
    if (i < n) q += patternLength;
  }
  // p stays at the start of the replacement, not behind it. Replacing the second "ab" of
  // "ab-ab-ab" by "X" gives "ab-X-ab" with p at 3.
  p = q;
  source_->Delete(q, patternLength);
  source_->Insert(replacement, q);
  return 1;
}

LONG CTextScanner::ReplaceAll(LONG& p, const CTextBuffer& pattern, const CTextBuffer& replacement, LONG n) {
  // A replacement that holds the pattern would be found again at once: go on after it then.
  CTextBuffer probe(replacement);
  CTextScanner inReplacement(probe);
  LONG at = 0;
  const bool holdsPattern = inReplacement.Find(at, probe.GetLength(), pattern, 0, pattern.GetLength()) != 0;
  // n chooses only the first replacement; from there on every occurrence is replaced. If the n-th
  // is not found, p is at the end and the loop stops at once.
  LONG replaced = ReplaceNth(p, pattern, replacement, n);
  bool justReplaced = replaced != 0;
  for (;;) {
    if (justReplaced && holdsPattern) p += replacement.GetLength();
    // Without the step above, the search starts at the replacement itself, so a pattern it forms
    // with the following text is replaced too: "abb" with "ab" turned into "a" ends as "a" after
    // two replacements.
    if (ReplaceNth(p, pattern, replacement, 1) == 0) break;
    ++replaced;
    justReplaced = true;
  }
  return replaced;
}

int CTextScanner::ReadTextArg(LONG& p, CTextBuffer& out, EmbedRead* reader) {
  CTextBuffer field;
  if (FindDelimitedStrings(p, "{ ", " } ", field, 1, 0, 0) == 0) return 0;
  out = field;
  TurnEscapedReturns(out);
  // At the limit the argument is still returned, but its resource or objects are not expanded,
  // which ends texts that refer to each other in a circle.
  if (g_textArgDepth >= kMaxTextArgDepth) return 1;
  XDepthGuard depth(g_textArgDepth);
  if (BeginsWith(out, "ResID:")) {
    CTextNumber number;
    // The prefix is six characters long, so "ResID:200" leaves "200" to parse.
    number.AssignBytes(out.GetText() + 6, out.GetLength() - 6);
    number.Reserve();
    LONG id = 0;
    number.GetLong(id);
    out.LoadTextResource(id, reader, 1);
  } else {
    out.ReadEmbeds(reader);
  }
  return 1;
}

bool CTextScanner::ExtractFromDot(const CTextBuffer& buffer, CTextBuffer& out) const {
  // Emptied first, so that no earlier text remains in out when the answer is false.
  out = "";
  const LONG length = source_->GetLength();
  for (LONG d = 0; d < length; ++d) {
    if (source_->GetByte(d) != '.') continue;
    buffer.Extract(out, d, buffer.GetLength() - 1 - d);
    return true;
  }
  return false;
}
