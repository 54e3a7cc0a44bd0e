// The field reader of the geometry models' definition texts, on plain bytes: delimited fields
// with their nesting counted, lines, space-delimited fields and decimal numbers. It reads as
// the rich-text field scanner of the widgets reads a text without embedded objects, so that
// the content tool that checks the tables and the program that loads them see the same
// records and fields.
//
// Every reading operation takes the position by reference and moves it only as it says.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <string_view>

class KDefScanner {
 public:
  explicit KDefScanner(std::string_view text) : text_(text) {}

  std::string_view Text() const { return text_; }

  // The field between the first `open` at or after p and its matching `close` (each `open`
  // met before a `close` asks for one more `close`): true, the field in out and p just past
  // the closing delimiter. Without an `open`: false and p at the end. Without the matching
  // `close`: false and p just past the `open`.
  bool FindDelimited(std::size_t& p, std::string_view open, std::string_view close, std::string_view& out) const;
  // The text from p up to the next carriage return; p moves past it and past a line feed
  // right after it. Without a return: with rest the rest of the text (p at the end), else
  // false and nothing moves. False at once at or beyond the end.
  bool ReadLine(std::size_t& p, std::string_view& out, bool rest) const;
  // The text from p up to the next delimiter, p past it (two delimiters in a row make an
  // empty field). Without one: with rest the rest of the text (at the very end an empty
  // field), else false and nothing moves.
  bool ReadField(std::size_t& p, std::string_view& out, char delimiter, bool rest) const;
  // ReadField, then the field's number (0 when it holds none). Answers what ReadField did.
  bool ReadNumber(std::size_t& p, LONG& out, char delimiter, bool rest) const;

  // The absolute position of a part of the text (a field handed out by this scanner).
  std::size_t OffsetOf(std::string_view part) const { return std::size_t(part.data() - text_.data()); }

 private:
  // The first occurrence of the pattern at or after p ending at or before `end`: its start, or
  // npos.
  std::size_t Find(std::size_t p, std::size_t end, std::string_view pattern) const;
  // The matching closing delimiter of a field whose text starts at `start`, or npos.
  std::size_t FindMatchingClose(std::size_t start, std::string_view open, std::string_view close) const;

  std::string_view text_;
};

// The number a field holds, read as the tables' "%d": blanks skipped, a sign, the digits up to
// the first character that is not one; 0 when there are none. Beyond 32 bits it wraps.
LONG ParseDefNumber(std::string_view field);
// Whether the field is a number and nothing else but trailing blanks or line ends.
bool IsDefNumber(std::string_view field);
