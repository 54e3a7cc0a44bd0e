// ASCII case and blanks: letters only change case, every other byte (digits, punctuation,
// bytes above 127) stays as it is whatever the host's locale, and trimming takes only the
// blanks asked for.
#include "platform/base/StringHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

TEST(StringHelpers, OnlyAsciiLettersChangeCase) {
  const std::string all = "azAZ09 _-@[`{~\x7f\x80\xc4\xe4\xff";
  EXPECT_EQ(ToUpperAscii(all), "AZAZ09 _-@[`{~\x7f\x80\xc4\xe4\xff");
  EXPECT_EQ(ToLowerAscii(all), "azaz09 _-@[`{~\x7f\x80\xc4\xe4\xff");
  EXPECT_EQ(ToUpperAscii(""), "");
}

TEST(StringHelpers, NamesCompareWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal, less;
  } cases[] = {
      {"WIN.INI", "win.ini", true, false},
      {"Plaza.elf", "PLAZA.ELF", true, false},
      {"a", "B", false, true},     // by letter, not by byte ('a' > 'B' as bytes)
      {"B", "a", false, false},
      {"abc", "abcd", false, true},
      {"[", "a", false, false},    // '[' comes after the capitals
      {"\xe4", "\xc4", false, false},  // no case beyond ASCII
      {"", "", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(LessNoCase(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
}

TEST(StringHelpers, TrimTakesOnlyTheBlanksAskedFor) {
  struct Case {
    const char* in;
    const char* blanks;
    const char* out;
  } cases[] = {
      {"  key = value \t", " \t", "key = value"},
      {"\t\t", " \t", ""},
      {"", " \t", ""},
      {"C: /host/c\r", " \t", "C: /host/c\r"},
      {"C: /host/c\r", " \t\r", "C: /host/c"},
      {"\xa0x\xa0", " \t", "\xa0x\xa0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trim(c.in, c.blanks), c.out) << '"' << c.in << '"';
  EXPECT_EQ(Trim("  both  "), "both") << "spaces and tabs unless told";
}

TEST(StringHelpers, FormatString1PutsTheArgumentInEveryPlace) {
  EXPECT_EQ(FormatString1("Note that \"%1\" is still %1.", "Ada"), "Note that \"Ada\" is still Ada.");
  EXPECT_EQ(FormatString1("no place", "Ada"), "no place");
  EXPECT_EQ(FormatString1("%1", "%1 stays"), "%1 stays");  // the argument is not read again
  EXPECT_EQ(FormatString1("100%", "x"), "100%");
  EXPECT_EQ(FormatString1("%2 %1", "x"), "%2 x");
}

}  // namespace
