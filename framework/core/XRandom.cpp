/*
 * Draws come from a table read downwards from entry 54; on meeting the negative sentinel at 0,
 * RandomNextValue refills the table, hands out entry 55 and goes on from 54. RandomBelow and
 * RandomRange build on those draws, while RandomBit steps a separate register that SeedRandom also
 * sets.
 */
#include "framework/core/XRandom.h"

#include "platform/base/Clock.h"

namespace {

constexpr LONG kMask = 0x7FFFFFFF;

struct Generator {
  LONG table[56] = {-1};  // table[0] is the sentinel; entries 1..55 hold the values
  int position = 0;       // read position; starts at the sentinel
  DWORD bits = 1;
};

Generator& Gen() {
  static Generator g;
  return g;
}

void Refill(Generator& g) {
  LONG* a = g.table;
  // The mask keeps the values at 0 or above, so only the sentinel is negative.
  for (int i = 1; i <= 24; ++i) a[i] = (a[i] - a[i + 31]) & kMask;
  for (int i = 25; i <= 55; ++i) a[i] = (a[i] - a[i - 24]) & kMask;
}

// Seeded while the program's static data are set up, before any draw.
const bool kSeeded = [] {
  SeedRandom(timeGetTime());
  return true;
}();

}  // namespace

void SeedRandom(DWORD tickCount) {
  Generator& g = Gen();
  LONG* a = g.table;
  a[0] = -1;
  const LONG s = static_cast<LONG>(tickCount & kMask);
  a[55] = s;
  LONG prev = s;
  LONG cur = 1;
  DWORD k = static_cast<DWORD>(s);
  int i = 21;
  do {
    a[i] = cur;
    const LONG t = cur;
    prev = (prev - cur) & kMask;
    k = (k >> 1) | ((k & 1) << 30);
    cur = (prev - static_cast<LONG>(k)) & kMask;
    prev = t;
    // Steps of 21 modulo 55 visit 1 to 54 once each before reaching 0, as 21 and 55 share no
    // factor.
    i = (i + 21) % 55;
  } while (i != 0);
  for (int n = 0; n < 5; ++n) Refill(g);
  g.position = 54;
  g.bits = k == 0 ? 1 : k;
}

LONG RandomNextValue() {
  Generator& g = Gen();
  const LONG v = g.table[g.position];
  if (v >= 0) {
    --g.position;
    return v;
  }
  Refill(g);
  g.position = 54;
  return g.table[55];
}

LONG RandomBelow(LONG n) {
  if (n <= 1) return 0;
  const DWORD un = static_cast<DWORD>(n);
  // Draws past the last whole multiple of n are repeated to keep the results even: for n = 10 the
  // limit is 2147483640, and the top 8 values are drawn again.
  const DWORD limit = 0x80000000u - (0x80000000u % un);
  DWORD v;
  do {
    v = static_cast<DWORD>(RandomNextValue());
  } while (v >= limit);
  return static_cast<LONG>(v % un);
}

LONG RandomRange(LONG start, LONG end) {
  // Unsigned arithmetic avoids signed overflow; a span above 0x7FFFFFFF turns negative and gives
  // start.
  const LONG n = static_cast<LONG>(static_cast<DWORD>(end) - static_cast<DWORD>(start));
  if (n <= 1) return start;
  return static_cast<LONG>(static_cast<DWORD>(start) + static_cast<DWORD>(RandomBelow(n)));
}

int RandomBit() {
  Generator& g = Gen();
  if (g.bits & 0x20000) {
    g.bits = ((g.bits ^ 0x13) << 1) | 1;
    return 1;
  }
  g.bits <<= 1;
  // A register left at 0 would never give a 1 again.
  if (g.bits == 0) g.bits = 1;
  return 0;
}

DWORD GetRandomBitRegister() { return Gen().bits; }
void SetRandomBitRegister(DWORD value) { Gen().bits = value; }
