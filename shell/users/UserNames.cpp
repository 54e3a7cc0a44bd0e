/*
 * Trims, cuts, checks and compares user names byte by byte, without asking the C locale. A
 * comparison normalises both names before it folds case, so spellings that differ in case, in
 * blanks at the ends or past the length limit are one user.
 */
#include "shell/users/UserNames.h"

#include <cstring>

namespace {

bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

unsigned char UpperOf(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // 0xF7 is the division sign and 0xD7 the multiplication sign, so that pair is not folded; 0xE9
  // becomes 0xC9.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s with caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z with caron
    case 0xFF: return 0x9F;  // y with diaeresis
    default: return c;
  }
}

}  // namespace

XString TrimUserName(const XString& name) {
  size_t begin = 0, end = name.size();
  while (begin < end && IsWhiteSpace(static_cast<unsigned char>(name[begin]))) ++begin;
  while (end > begin && IsWhiteSpace(static_cast<unsigned char>(name[end - 1]))) --end;
  return name.substr(begin, end - begin);
}

XString NormalizeUserName(const XString& name) {
  // The cut can leave a blank at the new end: 30 letters, two spaces and "b" are cut to 30 letters
  // and a space, and the second trim removes it.
  return TrimUserName(TrimUserName(name).substr(0, kMaxUserNameLength));
}

bool IsAcceptableUserName(const XString& normalized) {
  if (normalized.empty() || normalized.size() > kMaxUserNameLength) return false;
  for (const char ch : normalized) {
    const auto c = static_cast<unsigned char>(ch);
    // A zero byte fails the first test, before strchr could match it with the end of the list.
    if (c < 0x20 || c == 0x7F || std::strchr(kRefusedUserNameCharacters, c) != nullptr) return false;
  }
  return true;
}

XString UpperUserName(const XString& name) {
  XString out = name;
  for (char& ch : out) ch = static_cast<char>(UpperOf(static_cast<unsigned char>(ch)));
  return out;
}

bool SameUserName(const XString& a, const XString& b) {
  return UpperUserName(NormalizeUserName(a)) == UpperUserName(NormalizeUserName(b));
}
