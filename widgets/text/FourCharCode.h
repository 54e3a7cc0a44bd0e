// Four-character codes of the rich-text classes (markup keywords, object tags): the first
// character in the high byte.
#pragma once
#include "platform/base/WinTypes.h"

using FourCharCode = DWORD;

constexpr FourCharCode MakeFourCharCode(char a, char b, char c, char d) {
  return (DWORD(BYTE(a)) << 24) | (DWORD(BYTE(b)) << 16) | (DWORD(BYTE(c)) << 8) | DWORD(BYTE(d));
}
