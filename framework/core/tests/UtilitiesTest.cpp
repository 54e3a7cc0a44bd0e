/*
 * Pins the exact results of the number formatting, text parsing, random number, byte order and
 * string table helpers. Most tests are tables or short lists of inputs with their wanted results,
 * weighted towards the edges: too narrow fields, junk text, empty ranges and sizes that overflow.
 * The random tests share one global generator, so each sets the state it depends on before it
 * draws.
 */
#include "framework/core/XBytes.h"
#include "framework/core/XExceptions.h"
#include "framework/core/XNumberText.h"
#include "framework/core/XRandom.h"
#include "framework/core/XString.h"
#include "platform/machine/ExeResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

struct FormatCase {
  LONG value;
  int width;
  char fill;
  const char* want;
};

TEST(FormatInteger, WidthFillSignAndOverflow) {
  // A negative width means as wide as needed, and a width too small for the digits and sign gives
  // a field of asterisks. Fill goes to the left of the sign, so -7 in five places with '0' is
  // 000-7. Width 0 gives empty text.
  const FormatCase cases[] = {
      {42, 5, '0', "00042"},     {-7, 5, '0', "000-7"},   {-42, 5, ' ', "  -42"},
      {-42, 2, ' ', "**"},       {-42, 3, ' ', "-42"},    {-42, -1, ' ', "-42"},
      {123456, 3, ' ', "***"},   {0, -1, ' ', "0"},       {0, 3, ' ', "  0"},
      {-2147483647 - 1, -1, ' ', "-2147483648"},          {-5, 3, '*', "*-5"},
      {7, 0, ' ', ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatInteger(c.value, c.width, c.fill), c.want) << c.value << " w" << c.width;
  }
  EXPECT_EQ(FormatDecimal(-42, 5, ' '), "  -42");
}

TEST(FormatRadix, DigitsAboveNineAndNoSign) {
  EXPECT_EQ(FormatRadix(255, 16, 4, ' '), "  FF");
  // The sign is dropped before the digits are made, so -255 reads the same as 255.
  EXPECT_EQ(FormatRadix(-255, 16, 4, '0'), "00FF");
  EXPECT_EQ(FormatRadix(5, 2, 4, '0'), "0101");
  EXPECT_EQ(FormatRadix(256, 16, 2, ' '), "**");
}

TEST(TextToDouble, TrimsWordsAndRefusesJunk) {
  EXPECT_DOUBLE_EQ(TextToDouble("  1.5  ", ' '), 1.5);
  EXPECT_DOUBLE_EQ(TextToDouble("-2e3", ' '), -2000.0);
  EXPECT_DOUBLE_EQ(TextToDouble(".25", ' '), 0.25);
  // NAN is a known word that yields 0, not a NaN. The words count only in capitals, and only INF
  // may carry a sign, which is why +NAN and -infinity are among the refused texts below.
  EXPECT_EQ(TextToDouble("NAN", ' '), 0.0);
  EXPECT_EQ(TextToDouble(" INF", ' '), INFINITY);
  EXPECT_EQ(TextToDouble("+INF", ' '), INFINITY);
  EXPECT_EQ(TextToDouble("-INF", ' '), -INFINITY);
  EXPECT_EQ(TextToDouble("1e999", ' '), INFINITY);  // overflow becomes infinity
  for (const char* bad : {"1.5x", "", "   ", "x1", "nan", "1.5 2", "e", "-", "+NAN", "-nan", "+inf", "-infinity", "0x1p3"}) {
    EXPECT_THROW(TextToDouble(bad, ' '), XDomainException) << '"' << bad << '"';
  }
}

TEST(NearlyEqual, RelativeAndScaleTests) {
  EXPECT_TRUE(NearlyEqual(100, 101, 0.01, 1));
  EXPECT_FALSE(NearlyEqual(100, 102, 0.01, 1));
  EXPECT_TRUE(NearlyEqual(0, 0, 0, 1));
  // One value is twice the other, so a relative tolerance of 0.01 alone would refuse them; the
  // scale of 1e6 is what lets so small a difference pass. The next line has the same ratio at
  // scale 1 and fails.
  EXPECT_TRUE(NearlyEqual(1e-9, 2e-9, 0.01, 1e6));
  EXPECT_FALSE(NearlyEqual(1, 2, 0.01, 1));
}

TEST(Random, SeedingGivesTheKnownSequence) {
  struct Seq {
    DWORD tick;
    LONG first[3];
    LONG v53, v54, v55;  // the last value of the seeded table, the first two after a refill
    DWORD bits;
  };
  const Seq seqs[] = {
      {0, {0x78fd8fdc, 0x7b93c505, 0x2d47bdbe}, 0x61e68846, 0x640338f2, 0x576cc57e, 1},
      {12345, {0xaf65864, 0x5c538c2, 0x69a35f36}, 0x31afe7da, 0x1b23fe30, 0x5e41bfb5, 0x303900},
      {0xFFFFFFFF, {0x7dc48b27, 0x1aa9573, 0x412f2059}, 0x7246a900, 0x18f33e1d, 0x2b953377,
       0x7fffffff},
  };
  for (const auto& s : seqs) {
    SeedRandom(s.tick);
    EXPECT_EQ(GetRandomBitRegister(), s.bits);
    std::vector<LONG> got;
    // The seeded table serves 54 values, so 56 draws run through all of it and two values into the
    // first refill.
    for (int i = 0; i < 56; ++i) got.push_back(RandomNextValue());
    EXPECT_EQ(got[0], s.first[0]);
    EXPECT_EQ(got[1], s.first[1]);
    EXPECT_EQ(got[2], s.first[2]);
    EXPECT_EQ(got[53], s.v53);
    EXPECT_EQ(got[54], s.v54);
    EXPECT_EQ(got[55], s.v55);
    for (LONG v : got) EXPECT_GE(v, 0);
  }
}

TEST(Random, BelowAndRangeStayInBoundsAndSmallRangesDrawNothing) {
  SeedRandom(777);
  // Records the first value after seed 777. The reseed that follows rewinds to the same point, so
  // a call that used up a value would make the later comparison fail.
  const LONG next = [] { SeedRandom(777); return RandomNextValue(); }();
  SeedRandom(777);
  EXPECT_EQ(RandomBelow(1), 0);
  EXPECT_EQ(RandomBelow(0), 0);
  EXPECT_EQ(RandomBelow(-5), 0);
  EXPECT_EQ(RandomRange(5, 6), 5);
  EXPECT_EQ(RandomRange(5, 5), 5);
  EXPECT_EQ(RandomRange(5, -100), 5);
  EXPECT_EQ(RandomNextValue(), next);  // none of the above drew

  std::map<LONG, int> seen;
  for (int i = 0; i < 3000; ++i) {
    const LONG v = RandomRange(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    ++seen[v];
  }
  // The upper end is excluded: -3 to 4 yields the seven values -3 to 3, and 3000 draws should meet
  // each of them.
  EXPECT_EQ(seen.size(), 7u);
  for (int i = 0; i < 1000; ++i) {
    const LONG v = RandomBelow(0x7FFFFFFF);
    ASSERT_GE(v, 0);
  }
  // The difference of 4000000000 becomes -294967296 in 32 bits, so the range counts as empty and
  // the lower end comes back.
  const LONG wide = RandomRange(-2000000000, 2000000000);  // difference beyond 31 bits wraps
  EXPECT_EQ(wide, -2000000000);
}

TEST(Random, BitRegisterSteps) {
  struct BitCase {
    DWORD before;
    int bit;
    DWORD after;
  };
  // In the first case 0x20000 shifts to 0x40000, and the drawn 1 also sets 0x27 in the low bits.
  // In the third the top bit leaves the register, which goes on as 1, not 0.
  const BitCase cases[] = {
      {0x20000, 1, 0x40027}, {0x40000000, 0, 0x80000000}, {0x80000000, 0, 1}, {1, 0, 2},
  };
  for (const auto& c : cases) {
    SetRandomBitRegister(c.before);
    EXPECT_EQ(RandomBit(), c.bit);
    EXPECT_EQ(GetRandomBitRegister(), c.after);
  }
  SetRandomBitRegister(1);
  int ones = 0;
  for (int i = 0; i < 10000; ++i) ones += RandomBit();
  // The bounds are loose: they catch a register that sticks or leans heavily to one side, not a
  // slight bias.
  EXPECT_GT(ones, 3000);
  EXPECT_LT(ones, 7000);
}

TEST(Bytes, SwapsAndBlockReads) {
  BYTE buf[6] = {1, 2, 3, 4, 5, 6};
  SwapBytes16(buf + 1);  // unaligned
  EXPECT_EQ(buf[1], 3);
  EXPECT_EQ(buf[2], 2);
  // The buffer now holds 1, 3, 2, 4, 5, 6, so the four bytes from index 2 turn from 2, 4, 5, 6
  // into 6, 5, 4, 2.
  SwapBytes32(buf + 2);
  EXPECT_EQ(buf[2], 6);
  EXPECT_EQ(buf[5], 2);
  EXPECT_EQ(Swapped32(0x11223344u), 0x44332211u);

  const BYTE src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  WORD w[2] = {0, 0};
  const BYTE* c = ReadBlock(src, w, 2, 2);
  EXPECT_EQ(c, src + 4);
  BYTE untouched = 0xEE;
  // A zero size or count returns the cursor unmoved and writes nothing.
  EXPECT_EQ(ReadBlock(c, &untouched, 1, 0), c);
  EXPECT_EQ(ReadBlock(c, &untouched, 0, 5), c);
  EXPECT_EQ(untouched, 0xEE);

  BYTE out[8] = {};
  // Ending exactly at the limit is allowed; one byte more throws.
  EXPECT_EQ(ReadBlock(src + 4, src + 8, out, 2, 2), src + 8);
  EXPECT_THROW(ReadBlock(src + 4, src + 8, out, 5, 1), CFileException);
  // 2^62 times 8 wraps to 0 in 64 bits, so a check on the bare product would let this read
  // through.
  EXPECT_THROW(ReadBlock(src, src + 8, out, size_t(1) << 62, 8), CFileException);  // overflow
  try {
    ReadBlock(src + 7, src + 8, out, 2, 1);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::endOfFile);
  }
}

TEST(LoadXString, MissingIdsGiveEmptyText) {
  XScopedStringSource table([](UINT id, XString& text) {
    if (id != 1085) return false;
    text = "A file path is too long to be handled by the system.  Aborting...";
    return true;
  });
  EXPECT_EQ(LoadXString(1085), "A file path is too long to be handled by the system.  Aborting...");
  EXPECT_EQ(LoadXString(1), "");
}

TEST(LoadXString, DefaultSourceIsTheProgramsStringTable) {
  static const char kText[] = "A file path is too long to be handled by the system.  Aborting...";
  // The entry's length leaves out the terminating zero, which is not part of the text.
  static const platform::ExeResource kEntries[] = {
      {platform::ExeResType::String, 1085, nullptr, reinterpret_cast<const BYTE*>(kText),
       sizeof kText - 1},
  };
  platform::ScopedExeResources table({kEntries, 1});
  EXPECT_EQ(LoadXString(1085), kText);
  EXPECT_EQ(LoadXString(1086), "");
}

}  // namespace
