// The small text helpers every layer needs: ASCII case (Windows names, keys and sections
// compare without case; the host's locale never matters) and trimming blanks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

inline std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Equal but for the case of ASCII letters.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// Before `b` in the order that ignores the case of ASCII letters (letters sort as capitals).
inline bool LessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
}

// `s` without the `blanks` at either end (spaces and tabs unless told).
inline std::string_view TrimView(std::string_view s, std::string_view blanks = " \t") {
  const std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

inline std::string Trim(std::string_view s, std::string_view blanks = " \t") { return std::string(TrimView(s, blanks)); }

// A message of the string table with its argument: every "%1" becomes `argument` (the class
// library's AfxFormatString1). The argument's own text is never read for further "%1"s.
inline std::string FormatString1(std::string_view text, std::string_view argument) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
      out += argument;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace platform
