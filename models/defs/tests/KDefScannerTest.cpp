// The definition texts' field reader: nesting, lines, fields and numbers as the widgets' field
// scanner reads a text without embedded objects.
#include "models/defs/KDefScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cases fix where p ends as well as the text found: past the matching close on success, just
// past the opening when no close matches it, and at the end of the text when there is no opening.
TEST(DefScanner, FindsTheMatchingCloseCountingTheOpensOnTheWay) {
  struct Case {
    const char* text;
    const char* open;
    const char* close;
    bool found;
    const char* field;
    std::size_t after;
  } cases[] = {
      {"x{a{b}c}d", "{", "}", true, "a{b}c", 8},
      {"{a}{b}", "{", "}", true, "a", 3},
      {"{a{b}", "{", "}", false, "", 1},
      {"no opening", "{", "}", false, "", 10},
      {"{ A { B } C } rest", "{ ", " } ", true, "A { B } C", 14},
      {"{ A }}", "{ ", " } ", false, "", 2},
      {"<a<b>><c>", "<", ">", true, "a<b>", 6},
  };
  for (const Case& c : cases) {
    const KDefScanner s(c.text);
    std::size_t p = 0;
    std::string_view field;
    EXPECT_EQ(s.FindDelimited(p, c.open, c.close, field), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(field, c.field) << c.text;
    }
    EXPECT_EQ(p, c.after) << c.text;
  }
}

TEST(DefScanner, ReadsLinesUpToACarriageReturnAndSkipsTheLineFeedAfterIt) {
  const KDefScanner s("one\r\ntwo\rthree");
  std::size_t p = 0;
  std::string_view line;
  ASSERT_TRUE(s.ReadLine(p, line, false));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(s.ReadLine(p, line, false));
  EXPECT_EQ(line, "two");
  // With false a line needs its carriage return. The failed read leaves p in place, so the next
  // call, with true, still gets "three".
  EXPECT_FALSE(s.ReadLine(p, line, false));
  ASSERT_TRUE(s.ReadLine(p, line, true));
  EXPECT_EQ(line, "three");
  EXPECT_FALSE(s.ReadLine(p, line, true));
}

TEST(DefScanner, ReadsSpaceDelimitedFieldsWithEmptyOnesBetweenTwoSpaces) {
  const KDefScanner s("1  22 x");
  std::size_t p = 0;
  std::string_view f;
  ASSERT_TRUE(s.ReadField(p, f, ' ', false));
  EXPECT_EQ(f, "1");
  ASSERT_TRUE(s.ReadField(p, f, ' ', false));
  EXPECT_EQ(f, "");
  ASSERT_TRUE(s.ReadField(p, f, ' ', false));
  EXPECT_EQ(f, "22");
  std::size_t before = p;
  EXPECT_FALSE(s.ReadField(p, f, ' ', false));
  EXPECT_EQ(p, before);
  ASSERT_TRUE(s.ReadField(p, f, ' ', true));
  EXPECT_EQ(f, "x");
  // At the end of the text a read with true still succeeds, with an empty field, so
  // CheckKindFields has to test for the end itself to report a missing field.
  ASSERT_TRUE(s.ReadField(p, f, ' ', true));
  EXPECT_EQ(f, "");
  // Even an empty field points into the text, here at its end, offset 7.
  EXPECT_EQ(s.OffsetOf(f), 7u);
}

// Values wrap at 32 bits and are still returned, while IsDefNumber refuses them: 4294967301 is
// 2^32 + 5 and reads 5. A trailing line end does not spoil a number, trailing letters do.
TEST(DefScanner, NumbersReadAsTheTablesDecimalAndKnowWhatIsOneWhole) {
  struct Case {
    const char* field;
    LONG value;
    bool whole;
  } cases[] = {{"42", 42, true},          {"-7", -7, true},         {"+3", 3, true},
               {" 5", 5, true},           {"12abc", 12, false},      {"abc", 0, false},
               {"", 0, false},            {"-", 0, false},          {"80\r\n", 80, true},
               {"2147483647", 2147483647, true}, {"2147483648", LONG(0x80000000u), false},
               {"4294967301", 5, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDefNumber(c.field), c.value) << '"' << c.field << '"';
    // A field read up to a space cannot begin with one, so such input is only checked for its
    // value.
    if (c.field[0] != ' ') {
      EXPECT_EQ(IsDefNumber(c.field), c.whole) << '"' << c.field << '"';
    }
  }
}

}  // namespace
