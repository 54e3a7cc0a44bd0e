// Integer-to-text formatting with a field width and fill character, text-to-number with the
// words "NAN" and "INF", and the test for nearly equal real numbers.
#pragma once
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

// The digits of |value| in `base` (2..16, digits 0-9 then A-F) right-aligned in `width`
// characters, filled on the left with `fill`; no sign. When the digits do not fit, `width`
// asterisks.
XString FormatRadix(LONG value, int base, int width, char fill);
// Base 10 with a sign: the last fill character before the digits becomes "-" (asterisks when
// there is none). Width -1 means as wide as needed.
XString FormatInteger(LONG value, int width, char fill);
XString FormatDecimal(LONG value, int width, char fill);

// The number in `text` once `trim` is removed from both ends. "NAN" gives 0.0, "INF"/"+INF"
// and "-INF" the infinities. Throws XDomainException for an empty text, a bad first character
// or characters after the number.
double TextToDouble(const XString& text, char trim);

// True when |a - b| / max(|a|, |b|) <= tolerance, or max(|a|, |b|) / scale <= tolerance;
// two zeros are equal.
bool NearlyEqual(double a, double b, double tolerance, double scale);
