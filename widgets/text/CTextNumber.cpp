/*
 * Prints numbers into the text buffer it extends and parses them back out. The setters for numbers
 * go through Print, which formats into a block of the size needed. The integer getters share
 * ScanInteger, which works in 64 bits, and then narrow the value to their own width; the
 * floating-point ones rely on strtod.
 */
#include "widgets/text/CTextNumber.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

CTextNumber::CTextNumber() { Reserve(); }

CTextNumber::CTextNumber(const CTextBuffer& text) : CTextBuffer(text) { Reserve(); }

CTextNumber::~CTextNumber() = default;

CTextNumber& CTextNumber::operator=(const CTextBuffer& text) {
  SetText(text);
  Reserve();
  return *this;
}

void CTextNumber::Reserve() {
  // A text of 41 characters would fit the final capacity, so the cut to 40 has to come first.
  if (GetLength() > kReservedLength) SetCapacity(kReservedLength);
  SetCapacity(kReservedLength + 1);
}

void CTextNumber::Print(const char* format, ...) {
  // Bounded: the text is measured first and the block made room for it, however long.
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up its argument list, so the writing pass needs a copy taken before
  // it.
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (needed < 0) {
    va_end(again);
    AssignBytes("", 0);
    return;
  }
  // The extra byte is for the terminator that vsnprintf writes; it is not counted in needed.
  std::vector<char> text(static_cast<size_t>(needed) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  CTextBuffer::operator=("");
  AssignBytes(text.data(), needed);
}

void CTextNumber::SetCharacter(char c) { Print("%c", c); }
// The mask makes the value non-negative: -1 prints as 255 and 300 as 44.
void CTextNumber::SetLowByte(LONG value) { Print("%hd", static_cast<short>(value & 0xFF)); }
void CTextNumber::SetShort(SHORT value) { Print("%hd", static_cast<short>(value)); }
void CTextNumber::SetInt(LONG value) { Print("%d", static_cast<int>(value)); }
void CTextNumber::SetLong(LONG value) { Print("%ld", static_cast<long>(value)); }
void CTextNumber::SetUnsigned(DWORD value) { Print("%u", static_cast<unsigned>(value)); }

void CTextNumber::SetDouble(double value) {
  Print("%lf", value);
  const char* text = GetText();
  LONG length = GetLength();
  // Six decimals are printed, so 2.5 arrives as 2.500000 and is cut to three characters. The point
  // stops the stripping, which keeps the zeros of 100.000000. Infinity and NaN print without a
  // point and stay whole.
  if (std::memchr(text, '.', static_cast<size_t>(length)) != nullptr) {
    while (length > 0 && text[length - 1] == '0') --length;
    if (length > 0 && text[length - 1] == '.') --length;
  }
  // A value that prints as nothing but zeros is 0, whatever its sign.
  if (length == 2 && text[0] == '-' && text[1] == '0') {
    AssignBytes("0", 1);
    return;
  }
  SetLength(length);
}

int CTextNumber::ScanInteger(bool isUnsigned, std::int64_t& value) const {
  value = 0;
  const char* at = GetText();
  while (*at != 0 && std::isspace(static_cast<unsigned char>(*at))) ++at;
  if (*at == 0) return -1;
  const char* start = at;
  // The sign is stepped over only to check that a digit follows; start still points at it for the
  // conversion. Characters after the digits are ignored, so "12abc" gives 12.
  if (*at == '+' || *at == '-') ++at;
  if (!std::isdigit(static_cast<unsigned char>(*at))) return 0;
  char* end = nullptr;
  errno = 0;
  if (isUnsigned) {
    // "%u" takes a sign too and negates in the unsigned width.
    value = static_cast<std::int64_t>(std::strtoull(start, &end, 10));
  } else {
    value = std::strtoll(start, &end, 10);
  }
  return end != start ? 1 : 0;
}

int CTextNumber::GetLowByte(BYTE& out) const {
  out = 0;
  SHORT value = 0;
  const int n = GetShort(value);
  out = static_cast<BYTE>(value & 0xFF);
  return n;
}

int CTextNumber::GetShort(SHORT& out) const {
  out = 0;
  std::int64_t value = 0;
  const int n = ScanInteger(false, value);
  // Going through the unsigned type keeps the low 16 bits: 70000 becomes 4464 and 40000 becomes
  // -25536.
  if (n == 1) out = static_cast<SHORT>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
  return n;
}

int CTextNumber::GetInt(LONG& out) const { return GetLong(out); }

int CTextNumber::GetLong(LONG& out) const {
  out = 0;
  std::int64_t value = 0;
  const int n = ScanInteger(false, value);
  if (n == 1) out = static_cast<LONG>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
  return n;
}

int CTextNumber::GetUnsigned(DWORD& out) const {
  out = 0;
  std::int64_t value = 0;
  const int n = ScanInteger(true, value);
  // A text of "-1" gives 4294967295.
  if (n == 1) out = static_cast<DWORD>(static_cast<std::uint64_t>(value));
  return n;
}

int CTextNumber::GetPointer(std::uintptr_t& out) const {
  out = 0;
  DWORD value = 0;
  const int n = GetUnsigned(value);
  out = value;
  return n;
}

int CTextNumber::GetFloat(float& out) const {
  out = 0;
  double value = 0;
  const int n = GetDouble(value);
  if (n == 1) out = static_cast<float>(value);
  return n;
}

int CTextNumber::GetDouble(double& out) const {
  out = 0;
  const char* at = GetText();
  while (*at != 0 && std::isspace(static_cast<unsigned char>(*at))) ++at;
  if (*at == 0) return -1;
  char* end = nullptr;
  const double value = std::strtod(at, &end);
  if (end == at) return 0;
  out = value;
  return 1;
}

void CTextNumber::GetCode(FourCharCode& out) const {
  out = 0;
  // A text of "AB" gives 0x41420000.
  for (LONG i = 0; i < 4; ++i) out = (out << 8) | (i < GetLength() ? GetByte(i) : 0);
}

void CTextNumber::SetCode(FourCharCode code) {
  const char text[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                        static_cast<char>(code)};
  CTextBuffer::operator=("");
  // The array has no terminator, so the length must be passed.
  AssignBytes(text, 4);
}
