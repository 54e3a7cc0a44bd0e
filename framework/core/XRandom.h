// The program's one pseudo-random generator (a subtractive generator over a table of 55
// 31-bit entries, seeded from the tick count while static data are set up) and its one-bit
// companion that breaks ties in sorted lists. Meant for the user-interface thread only.
#pragma once
#include "platform/base/WinTypes.h"

// Integer in [0, n); 0 without drawing when n <= 1.
LONG RandomBelow(LONG n);
// Integer in [start, end); start without drawing when end - start <= 1.
LONG RandomRange(LONG start, LONG end);
// 0 or 1 from the bit register.
int RandomBit();

// Seeding and state, for start-up and tests.
void SeedRandom(DWORD tickCount);
DWORD GetRandomBitRegister();
void SetRandomBitRegister(DWORD value);
// The next raw 31-bit value of the generator.
LONG RandomNextValue();
