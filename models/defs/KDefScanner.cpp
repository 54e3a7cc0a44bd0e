/*
 * Cuts a definition text into views and numbers without copying it, so the text must outlive each
 * field handed out. The caller holds the position, and the scanner itself has no state that
 * changes between calls. Delimited fields come from two steps: the first opening mark is found,
 * then passes over the text pair it with its closing mark. Numbers go through a split into fields
 * and then one digit routine, which reading and checking share.
 */
#include "models/defs/KDefScanner.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits' value, held at the 64-bit limits as the library's conversion holds it.
std::int64_t AccumulateDigits(std::string_view digits, bool negative) {
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (char c : digits) {
    if (!IsDigit(c)) break;
    const int d = c - '0';
    // The test comes before the multiplication, because signed overflow would be undefined.
    if (value > (kMax - d) / 10) return negative ? std::numeric_limits<std::int64_t>::min() : kMax;
    value = value * 10 + d;
  }
  return negative ? -value : value;
}

}  // namespace

std::size_t KDefScanner::Find(std::size_t p, std::size_t end, std::string_view pattern) const {
  if (pattern.empty() || p > text_.size()) return npos;
  // The end bounds the whole match, so an opening mark that only starts before a closing one is
  // not counted.
  end = std::min(end, text_.size());
  for (std::size_t s = p; s + pattern.size() <= end; ++s)
    if (text_.compare(s, pattern.size(), pattern) == 0) return s;
  return npos;
}

// Each pass skips as many closing marks as the pass before found opening marks, and stops when it
// meets no new ones. With braces and the text "a{b}c}", the first pass stops at offset 3 and
// counts one opening mark, and the second stops at 5 and counts none, so 5 is the match.
std::size_t KDefScanner::FindMatchingClose(std::size_t start, std::string_view open, std::string_view close) const {
  std::size_t passStart = start;
  std::size_t wanted = 1;
  for (;;) {
    std::size_t q = passStart;
    std::size_t last = npos;
    for (std::size_t i = 0; i < wanted; ++i) {
      last = Find(q, text_.size(), close);
      if (last == npos) return npos;
      q = last + close.size();
    }
    std::size_t opens = 0;
    for (std::size_t s = Find(passStart, last, open); s != npos; s = Find(s + open.size(), last, open)) ++opens;
    if (opens == 0) return last;
    passStart = last + close.size();
    wanted = opens;
  }
}

bool KDefScanner::FindDelimited(std::size_t& p, std::string_view open, std::string_view close,
                                std::string_view& out) const {
  if (open.empty() || close.empty()) return false;
  const std::size_t openAt = Find(p, text_.size(), open);
  if (openAt == npos) {
    p = text_.size();
    return false;
  }
  const std::size_t start = openAt + open.size();
  const std::size_t closeAt = FindMatchingClose(start, open, close);
  if (closeAt == npos) {
    p = start;
    return false;
  }
  out = text_.substr(start, closeAt - start);
  p = closeAt + close.size();
  return true;
}

bool KDefScanner::ReadLine(std::size_t& p, std::string_view& out, bool rest) const {
  if (p >= text_.size()) return false;
  const std::size_t r = text_.find('\r', p);
  if (r == npos) {
    if (!rest) return false;
    out = text_.substr(p);
    p = text_.size();
    return true;
  }
  out = text_.substr(p, r - p);
  p = r + 1;
  if (p < text_.size() && text_[p] == '\n') ++p;
  return true;
}

bool KDefScanner::ReadField(std::size_t& p, std::string_view& out, char delimiter, bool rest) const {
  if (p >= text_.size()) {
    if (!rest) return false;
    // An empty view at the text's end, not a default one, keeps OffsetOf usable on it.
    out = text_.substr(text_.size());
    return true;
  }
  const std::size_t r = text_.find(delimiter, p);
  if (r == npos) {
    if (!rest) return false;
    out = text_.substr(p);
    p = text_.size();
    return true;
  }
  out = text_.substr(p, r - p);
  p = r + 1;
  return true;
}

bool KDefScanner::ReadNumber(std::size_t& p, LONG& out, char delimiter, bool rest) const {
  // Cleared first, so a failed read leaves 0 and not the caller's old value.
  out = 0;
  std::string_view field;
  if (!ReadField(p, field, delimiter, rest)) return false;
  out = ParseDefNumber(field);
  return true;
}

LONG ParseDefNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // A digit must follow the sign directly, so "- 5" reads as 0.
  if (i >= field.size() || !IsDigit(field[i])) return 0;
  const std::int64_t value = AccumulateDigits(field.substr(i), negative);
  // Keeps the low 32 bits: 4294967295 becomes -1. A value held at the upper 64-bit limit also
  // gives -1, and one held at the lower limit gives 0.
  return static_cast<LONG>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Stricter than ParseDefNumber: leading blanks, trailing text and values outside LONG are refused.
bool IsDefNumber(std::string_view field) {
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < field.size() && IsDigit(field[i])) ++i;
  if (i == digits) return false;
  const std::int64_t value = AccumulateDigits(field.substr(digits, i - digits), field[0] == '-');
  // Digits too long for 64 bits arrive here held at a limit, which lies outside LONG, so they fail
  // as well.
  if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max()) return false;
  while (i < field.size() && IsBlank(field[i])) ++i;
  return i == field.size();
}
