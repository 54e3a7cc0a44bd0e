/*
 * Checks the strings and files built into the program from its resource script, through LoadString
 * and the platform's own lookups. The last test swaps in another table for a while and sees the
 * built-in one return.
 */
#include "platform/machine/ExeResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExeResources, StringsComeFromTheProgramsScript) {
  char buf[64];
  // The count leaves out the terminating zero.
  EXPECT_EQ(LoadString(nullptr, 1050, buf, sizeof buf), 31);
  EXPECT_STREQ(buf, "A 256-colour display is needed.");
  EXPECT_EQ(LoadString(nullptr, 1, buf, sizeof buf), 28);
  EXPECT_STREQ(buf, "Tab\tand \"quotes\" and \\ and A");
  EXPECT_EQ(LoadString(nullptr, 4294967295u, buf, sizeof buf), 14);
}

TEST(ExeResources, LoadStringTruncatesAndReportsMissingOnes) {
  char buf[8] = "xxxxxxx";
  EXPECT_EQ(LoadString(nullptr, 1050, buf, 5), 4);  // cut to size - 1, with its zero
  EXPECT_STREQ(buf, "A 25");
  // A size of 1 has room for the zero alone, so no character is copied.
  EXPECT_EQ(LoadString(nullptr, 1050, buf, 1), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadString(nullptr, 1050, buf, 0), 0);
  EXPECT_EQ(LoadString(nullptr, 1050, nullptr, 8), 0);
  std::string s = "xxxx";
  EXPECT_EQ(LoadString(nullptr, 777, s.data(), 4), 0);  // missing: 0 and an empty buffer
  EXPECT_EQ(s[0], '\0');
  EXPECT_EQ(LoadString(nullptr, 2, buf, sizeof buf), 0);  // present but empty
  // LoadString answers 0 for an empty string and for a missing one; only FindExeString tells them
  // apart.
  EXPECT_TRUE(platform::FindExeString(2));
  EXPECT_FALSE(platform::FindExeString(777));
}

TEST(ExeResources, FilesAreCarriedByteForByte) {
  const platform::ExeResource* bmp = platform::FindExeResource(platform::ExeResType::Bitmap, 100);
  ASSERT_NE(bmp, nullptr);
  // The bytes begin with a zero, so both strings are made with an explicit length.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bmp->data), bmp->size),
            std::string("\x00\x01\xff\x7f", 4));
  const platform::ExeResource* dlg =
      platform::FindExeResource(platform::ExeResType::Dialog, "idd_login");  // names ignore case
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dlg->data), dlg->size), "DIALOG \"Sign in\"\n");
  // Number 100 exists as a bitmap, but the type is part of the key.
  EXPECT_EQ(platform::FindExeResource(platform::ExeResType::Icon, 100), nullptr);
  EXPECT_EQ(platform::FindExeResource(platform::ExeResType::Bitmap, 101), nullptr);
}

TEST(ExeResources, TestsCanInstallTheirOwnTable) {
  // There is no terminating zero here: the length comes from the table entry's size, 2.
  static const BYTE text[] = {'h', 'i'};
  static const platform::ExeResource table[] = {
      {platform::ExeResType::String, 1050, nullptr, text, 2}};
  char buf[64];
  {
    platform::ScopedExeResources scoped({table, 1});
    EXPECT_EQ(LoadString(nullptr, 1050, buf, sizeof buf), 2);
    // The installed table replaces the built-in one entirely, so string 1 is missing until the
    // scope ends.
    EXPECT_EQ(LoadString(nullptr, 1, buf, sizeof buf), 0);
  }
  EXPECT_EQ(LoadString(nullptr, 1050, buf, sizeof buf), 31);
}

}  // namespace
