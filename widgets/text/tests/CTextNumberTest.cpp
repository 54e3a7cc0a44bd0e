// Number texts: the printf and scanf formats with a 32-bit long, doubles without trailing
// zeros printed whole however long, and four-character codes.
#include "widgets/text/CTextNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Checks number texts in both directions. Values set into a CTextNumber are compared through
// ToString, and texts are read back through getters that answer 1 for a converted field, 0 when
// the text holds no number and -1 when it is empty or blank. Double builds a fresh number for its
// value, so no case sees the text of another.
std::string Double(double v) {
  CTextNumber n;
  n.SetDouble(v);
  return n.ToString();
}

TEST(CTextNumberTest, DoublesLoseTheirTrailingZeros) {
  // The tiny values lose their sign with their digits: -0.0000001 must read "0" and not "-0",
  // while -0.0001 keeps both.
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0.5, "0.5"},   {2.0, "2"},       {-0.0001, "-0.0001"}, {0.0000001, "0"},
               {-0.0000001, "0"}, {2.5, "2.5"}, {100.0, "100"},       {-3.25, "-3.25"}};
  for (const Case& c : cases) EXPECT_EQ(Double(c.value), c.text) << c.value;
}

TEST(CTextNumberTest, AHugeDoubleIsPrintedWholeWithoutOverflowingTheBlock) {
  const std::string text = Double(1e300);
  EXPECT_EQ(text.size(), 301u);
  EXPECT_EQ(text.substr(0, 4), "1000");
  // 1.5e34 has 35 digits, and the minus sign makes 36.
  EXPECT_EQ(Double(-1.5e34).size(), 36u);
}

TEST(CTextNumberTest, IntegersPrintInTheirFormats) {
  CTextNumber n;
  // Only the low byte 0x34 is printed, which is 52.
  n.SetLowByte(0x1234);
  EXPECT_EQ(n.ToString(), "52");
  n.SetShort(-7);
  EXPECT_EQ(n.ToString(), "-7");
  n.SetLong(-2147483647 - 1);
  EXPECT_EQ(n.ToString(), "-2147483648");
  n.SetUnsigned(4294967295u);
  EXPECT_EQ(n.ToString(), "4294967295");
  n.SetCharacter('q');
  EXPECT_EQ(n.ToString(), "q");
}

TEST(CTextNumberTest, GetsAnswerTheFieldsConvertedAndZeroTheOutput) {
  struct Case {
    const char* text;
    int answer;
    LONG value;
  } cases[] = {{"", -1, 0},       {"   ", -1, 0},  {"abc", 0, 0},       {"12x", 1, 12},
               {"  -5", 1, -5},   {"+8", 1, 8},    {"- 5", 0, 0},       {"4294967296", 1, 0},
               {"2147483648", 1, -2147483647 - 1}};
  for (const Case& c : cases) {
    CTextNumber n(CTextBuffer(c.text));
    // The 99 shows that a failed read still writes zero. In the table 4294967296 is 2 to the 32nd
    // and wraps to 0, and 2147483648 sets just the top bit, which reads as the lowest LONG.
    LONG value = 99;
    EXPECT_EQ(n.GetLong(value), c.answer) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(CTextNumberTest, NarrowAndUnsignedReadsWrapAsOnA32BitMachine) {
  SHORT s = 0;
  EXPECT_EQ(CTextNumber(CTextBuffer("70000")).GetShort(s), 1);
  // 70000 - 65536 = 4464; the byte below wraps likewise, 300 - 256 = 44.
  EXPECT_EQ(s, 4464);
  BYTE b = 0;
  EXPECT_EQ(CTextNumber(CTextBuffer("300")).GetLowByte(b), 1);
  EXPECT_EQ(b, 44);
  DWORD u = 0;
  EXPECT_EQ(CTextNumber(CTextBuffer("-1")).GetUnsigned(u), 1);
  EXPECT_EQ(u, 4294967295u);
  std::uintptr_t p = 1;
  EXPECT_EQ(CTextNumber(CTextBuffer("77")).GetPointer(p), 1);
  EXPECT_EQ(p, 77u);
  double d = 1;
  EXPECT_EQ(CTextNumber(CTextBuffer("2.5e2")).GetDouble(d), 1);
  EXPECT_DOUBLE_EQ(d, 250.0);
  float f = 1;
  EXPECT_EQ(CTextNumber(CTextBuffer("x")).GetFloat(f), 0);
  EXPECT_EQ(f, 0.0f);
}

TEST(CTextNumberTest, CodesPackFourCharactersHighByteFirst) {
  FourCharCode code = 0;
  CTextNumber(CTextBuffer("anim")).GetCode(code);
  EXPECT_EQ(code >> 24, DWORD('a'));
  EXPECT_EQ(code, MakeFourCharCode('a', 'n', 'i', 'm'));
  CTextNumber n;
  n.SetCode(code);
  EXPECT_EQ(n.ToString(), "anim");
  // The code still holds "anim" here, so the missing third and fourth characters must be written
  // as zero bytes, not left as they were.
  CTextNumber(CTextBuffer("ab")).GetCode(code);
  EXPECT_EQ(code, MakeFourCharCode('a', 'b', 0, 0));
}

TEST(CTextNumberTest, ReserveKeepsFortyCharactersInAFortyTwoByteBlock) {
  // Fifty digits are cut to forty, while two characters still get the full block of 42.
  CTextNumber n(CTextBuffer(std::string(50, '7')));
  EXPECT_EQ(n.GetLength(), 40);
  EXPECT_EQ(n.GetHandle().GetSize(), 42);
  CTextNumber small(CTextBuffer("12"));
  EXPECT_EQ(small.ToString(), "12");
  EXPECT_EQ(small.GetHandle().GetSize(), 42);
}

}  // namespace
