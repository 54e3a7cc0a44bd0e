/*
 * Formats 32-bit integers into fixed-width text, parses text into doubles and compares doubles
 * with a tolerance. FormatInteger lets FormatRadix lay out the digits, then overwrites a fill
 * character with the sign.
 */
#include "framework/core/XNumberText.h"

#include "framework/core/XExceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Zero counts as one digit. The base must be at least 2, or the loop would not end.
int DigitCount(DWORD magnitude, DWORD base) {
  int d = 1;
  while (magnitude >= base) {
    magnitude /= base;
    ++d;
  }
  return d;
}

// Negates in unsigned arithmetic because -2147483648 has no positive LONG counterpart.
DWORD Magnitude(LONG v) { return v < 0 ? 0u - static_cast<DWORD>(v) : static_cast<DWORD>(v); }

}  // namespace

XString FormatRadix(LONG value, int base, int width, char fill) {
  if (base < 2 || base > 16) base = 10;
  const DWORD b = static_cast<DWORD>(base);
  DWORD m = Magnitude(value);
  const int d = DigitCount(m, b);
  if (width < d) return XString(static_cast<size_t>(std::max(width, 0)), '*');
  XString out(static_cast<size_t>(width), fill);
  for (int i = width - 1; i >= width - d; --i) {
    out[static_cast<size_t>(i)] = "0123456789ABCDEF"[m % b];
    m /= b;
  }
  return out;
}

XString FormatInteger(LONG value, int width, char fill) {
  if (width == -1) width = DigitCount(Magnitude(value), 10) + (value < 0 ? 1 : 0);
  if (value >= 0) return FormatRadix(value, 10, width, fill);
  const XString stars(static_cast<size_t>(std::max(width, 0)), '*');
  if (width < DigitCount(Magnitude(value), 10)) return stars;
  XString t = FormatRadix(value, 10, width, fill);
  // For -42 in width 5 with fill '0', "00042" has three leading fills and the third becomes the
  // sign: "00-42". In width 2 there is no fill, so the result is "**".
  size_t fills = 0;
  while (fills < t.size() && t[fills] == fill) ++fills;
  if (fills == 0) return stars;  // no room for the sign
  t[fills - 1] = '-';
  return t;
}

XString FormatDecimal(LONG value, int width, char fill) { return FormatInteger(value, width, fill); }

double TextToDouble(const XString& text, char trim) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && text[b] == trim) ++b;
  while (e > b && text[e - 1] == trim) --e;
  const XString t = text.substr(b, e - b);
  // The words are matched before the character tests, which would reject their letters.
  if (t == "NAN") return 0.0;
  if (t == "INF" || t == "+INF") return std::numeric_limits<double>::infinity();
  if (t == "-INF") return -std::numeric_limits<double>::infinity();
  if (t.empty()) throw XDomainException();
  const char c0 = t[0];
  if (!((c0 >= '0' && c0 <= '9') || c0 == '+' || c0 == '-' || c0 == '.' || c0 == 'e' || c0 == 'E')) {
    throw XDomainException();
  }
  // Plain decimal text only: the C library would also take "+nan", "-inf", "infinity" and
  // hexadecimal numbers, and a not-a-number would pass every range check after it.
  if (t.find_first_not_of("0123456789+-.eE") != XString::npos) throw XDomainException();
  double value = 0.0;
  char after = 0;
  // The extra %c catches leftovers: "12-3" converts two items and is refused, while "12.5"
  // converts one.
  if (std::sscanf(t.c_str(), "%lf%c", &value, &after) != 1) throw XDomainException();
  if (value == HUGE_VAL) return std::numeric_limits<double>::infinity();
  if (value == -HUGE_VAL) return -std::numeric_limits<double>::infinity();
  return value;
}

bool NearlyEqual(double a, double b, double tolerance, double scale) {
  const double m = std::max(std::fabs(a), std::fabs(b));
  if (m == 0.0) return true;  // 0 / 0 counts as within the tolerance
  if (std::fabs(a - b) / m <= tolerance) return true;
  // Lets small values match despite a large relative gap: 0.001 and 0.002 differ by half, but with
  // scale 1 and tolerance 0.01 they pass, as 0.002 is within 0.01.
  return m / scale <= tolerance;
}
