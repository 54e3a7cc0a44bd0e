/*
 * Checks the user name encoding against fixed name and stem pairs, decodes each stem back, and
 * confirms that similar names get different stems.
 */
#include "framework/settings/XUserNames.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(UserNames, EscapesEverythingThatCouldLeaveTheFolderOrNameADevice) {
  const struct {
    const char* name;
    const char* stem;
  } cases[] = {
      {"Ann", "Ann"},
      {"Mary Jo", "Mary Jo"},
      {"..", "%2E%2E"},
      {"..\\..\\WINDOWS\\WIN", "%2E.%5C..%5CWINDOWS%5CWIN"},
      {"../etc/passwd", "%2E.%2Fetc%2Fpasswd"},
      {"C:x", "C%3Ax"},
      {"a*b?c", "a%2Ab%3Fc"},
      {"100%", "100%25"},
      {"trail. ", "trail%2E%20"},
      {".hidden", "%2Ehidden"},
      {"con", "%63on"},
      {"LPT1.txt", "%4CPT1.txt"},
      {"COM0", "COM0"},
      {"tab\there", "tab%09here"},
      {"", "%00"},
  };
  for (const auto& c : cases) {
    const XString stem = UserNameToFileStem(c.name);
    EXPECT_EQ(stem, c.stem) << c.name;
    // The percent sign is left out of this set because escapes contain it.
    EXPECT_EQ(stem.find_first_of("\\/:*?\"<>|"), XString::npos);
    EXPECT_NE(stem.front(), '.');
    EXPECT_EQ(FileStemToUserName(stem), c.name);
  }
}

TEST(UserNames, TheSettingsFileIsTheStemAndIni) {
  EXPECT_EQ(UserSettingsFileName("Ann"), "Ann.ini");
  EXPECT_EQ(UserSettingsFileName("con"), "%63on.ini");
  EXPECT_EQ(UserSettingsFileName("a:b"), "a%3Ab.ini");
}

// The list holds names that look like another's encoded form: "a/b" becomes "a%2Fb", while the
// name "a%2Fb" becomes "a%252Fb".
TEST(UserNames, DifferentNamesNeverShareAFile) {
  std::set<XString> stems;
  const char* names[] = {"a/b", "a_b", "a%2Fb", "a%b", "a", "a.", "a ", "", "%00", "%"};
  // insert reports false in second when an earlier name already gave the same stem.
  for (const char* n : names) EXPECT_TRUE(stems.insert(UserNameToFileStem(n)).second) << n;
}

}  // namespace
