// Kernel arithmetic helpers of the Win32 calls.
#pragma once
#include "platform/base/WinTypes.h"

// number x numerator / denominator in 64 bits, rounded to the nearest integer (halves away
// from zero); -1 when the denominator is 0 or the result does not fit in 32 bits.
LONG MulDiv(LONG number, LONG numerator, LONG denominator);
