/*
 * Checks the Windows INI-file calls against a test machine whose C: paths are ordinary files on
 * the host. Before each fixture test, one INI text full of awkward lines is written. The test then
 * goes through the API, and after a write it often looks at the host file as well, so both the
 * answers and the stored text are pinned down. Files too large or of the wrong kind are tried too,
 * with the message and trace line they cause. The last test skips the API and calls the parser
 * directly.
 */
#include "platform/machine/Profile.h"

#include "platform/base/Trace.h"
#include "platform/testing/TestMachine.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Googletest builds a new fixture object for each test, so a test may rewrite or delete the INI
// file without affecting the next one.
class ProfileTest : public ::testing::Test {
 protected:
  static constexpr const char* kIni = "C:\\DATA\\TEST.INI";
  // The text mixes CRLF and bare LF line ends, has blanks around names and values, a line without
  // an equals sign, and a second [general] that differs from the first only in case. Several tests
  // depend on its exact keys and their order, so adding a line here changes the lists they expect.
  void SetUp() override {
    m.WriteHostFile(kIni,
                    "; a comment\r\n"
                    "[General]\r\n"
                    "  Name = Nebrix Player  \r\n"
                    "Quoted=\"  spaced  \"\r\n"
                    "Count=42abc\r\n"
                    "Negative=-17\r\n"
                    "Empty=\r\n"
                    "Letters=abc\r\n"
                    "not a key line\r\n"
                    "\r\n"
                    "[ Sound ]\n"
                    "Volume=80\n"
                    "[general]\n"
                    "Name=second section is not read\n");
  }
  // Reads through the API and returns exactly the n characters it reported, so a wrong count shows
  // up as a wrong string.
  std::string Read(const char* section, const char* key, const char* def = "dflt",
                   DWORD size = 256) {
    // The extra byte keeps buf[n] inside the vector even if n equals size, and the X filling makes
    // sure that a zero found there was written by the call.
    std::vector<char> buf(size + 1, 'X');
    const DWORD n = GetPrivateProfileString(section, key, def, buf.data(), size, kIni);
    EXPECT_EQ(buf[n], '\0');
    return std::string(buf.data(), n);
  }
  platform::ScopedTestMachine m;
};

TEST_F(ProfileTest, ReadsValuesWithTheWindowsRules) {
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"General", "Name", "Nebrix Player"},
      {"GENERAL", "name", "Nebrix Player"},      // names ignore case
      {"General", "Quoted", "  spaced  "},      // quotes keep the blanks inside
      {"General", "Empty", ""},
      {"General", "Missing", "dflt"},
      {"Sound", "VOLUME", "80"},                 // blanks around the section name
      {"Nowhere", "Name", "dflt"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.section, c.key), c.expected) << c.section << "/" << c.key;
  // The default is trimmed at its end as well, and a null default acts as an empty string.
  EXPECT_EQ(Read("General", "Missing", "trailing   "), "trailing");
  EXPECT_EQ(Read("General", "Missing", nullptr), "");
}

TEST_F(ProfileTest, BufferSizeTruncates) {
  // The size counts the closing zero: 8 bytes hold 7 characters, so the cut falls after the blank
  // in "Nebrix ". With size 1 there is room for the zero alone, and size 0 has to return 0 as
  // well.
  char buf[8];
  EXPECT_EQ(GetPrivateProfileString("General", "Name", "", buf, 8, kIni), 7u);
  EXPECT_STREQ(buf, "Nebrix ");
  EXPECT_EQ(GetPrivateProfileString("General", "Name", "", buf, 1, kIni), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetPrivateProfileString("General", "Name", "", buf, 0, kIni), 0u);
}

// A list is a run of zero-terminated names closed by one more zero, and the returned count leaves
// that last zero out. Comparing n + 1 characters therefore checks the closing zero too.
TEST_F(ProfileTest, NullKeyListsKeysAndNullSectionListsSections) {
  char buf[256];
  // "General" and "Sound" take 8 + 6 = 14 characters, and the closing zero makes 15. The repeated
  // [general] is not listed a second time.
  DWORD n = GetPrivateProfileString(nullptr, nullptr, "x", buf, sizeof buf, kIni);
  EXPECT_EQ(std::string(buf, n + 1), std::string("General\0Sound\0\0", 15));
  n = GetPrivateProfileString("sound", nullptr, "x", buf, sizeof buf, kIni);
  EXPECT_EQ(std::string(buf, n + 1), std::string("Volume\0\0", 8));
  // Names come in file order, and the line without an equals sign is left out. Their lengths with
  // zeros are 5 + 7 + 6 + 9 + 6 + 8 = 41.
  n = GetPrivateProfileString("General", nullptr, "x", buf, sizeof buf, kIni);
  EXPECT_EQ(std::string(buf, n),
            std::string("Name\0Quoted\0Count\0Negative\0Empty\0Letters\0", 41));
  // A list that does not fit is cut, ends in two zeros and returns size - 2.
  n = GetPrivateProfileString(nullptr, nullptr, "", buf, 10, kIni);
  // Of 10 bytes, 8 are left for names, which "General" and its zero fill exactly, so nothing of
  // "Sound" appears.
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(std::string(buf, 10), std::string("General\0\0\0", 10));
}

// A value that is present but does not start with a number gives 0, while an empty or missing one
// gives the default. "42abc" stops at the first letter and gives 42.
TEST_F(ProfileTest, IntegersReadLeadingDigits) {
  struct Case {
    const char* key;
    INT def;
    UINT expected;
  } cases[] = {
      {"Count", 5, 42u},
      {"Negative", 5, static_cast<UINT>(-17)},
      {"Letters", 5, 0u},
      {"Empty", 5, 5u},
      {"Missing", 9, 9u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPrivateProfileInt("general", c.key, c.def, kIni), c.expected) << c.key;
  }
  // A number too large for a signed 32-bit integer stops at the largest one instead of wrapping
  // around.
  WritePrivateProfileString("General", "Huge", "99999999999999", kIni);
  EXPECT_EQ(GetPrivateProfileInt("General", "Huge", 0, kIni), 0x7FFFFFFFu);
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  // The key is found without regard to case and keeps the spelling it has in the file, which is
  // why the text below must hold "Name=Ada" and not "NAME=Ada".
  ASSERT_TRUE(WritePrivateProfileString("general", "NAME", "Ada", kIni));
  ASSERT_TRUE(WritePrivateProfileString("Sound", "Balance", "3", kIni));
  ASSERT_TRUE(WritePrivateProfileString("New Section", "Key", "Value", kIni));
  EXPECT_EQ(Read("General", "Name"), "Ada");
  EXPECT_EQ(Read("Sound", "Balance"), "3");
  EXPECT_EQ(Read("New Section", "key"), "Value");
  const std::string text = m.ReadHostFile(kIni);
  EXPECT_NE(text.find("; a comment\r\n"), std::string::npos);
  EXPECT_NE(text.find("Name=Ada\r\n"), std::string::npos);
  // The new key goes right behind the last one of its section. These lines ended in a bare LF
  // before, so this also shows that saving writes CRLF throughout.
  EXPECT_NE(text.find("Volume=80\r\nBalance=3\r\n"), std::string::npos);
  EXPECT_NE(text.find("not a key line"), std::string::npos);
  // Null value deletes the key, null key the section.
  ASSERT_TRUE(WritePrivateProfileString("General", "Count", nullptr, kIni));
  EXPECT_EQ(Read("General", "Count"), "dflt");
  ASSERT_TRUE(WritePrivateProfileString("Sound", nullptr, nullptr, kIni));
  EXPECT_EQ(Read("Sound", "Volume"), "dflt");
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, kIni));  // flush
  // A null section is accepted only in the all-null call above; together with a key it is an
  // invalid parameter.
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "Key", "v", kIni));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A line break in a value or section name would become real lines once saved. The whole write is
// refused, not shortened, so the old name must still be there.
TEST_F(ProfileTest, LineBreaksCannotAddKeysOrSections) {
  EXPECT_FALSE(WritePrivateProfileString("General", "Name", "x\r\n[Evil]\r\nKey=1", kIni));
  EXPECT_FALSE(WritePrivateProfileString("General\n[Evil]", "Name", "x", kIni));
  EXPECT_EQ(Read("Evil", "Key"), "dflt");
  EXPECT_EQ(Read("General", "Name"), "Nebrix Player");
}

TEST_F(ProfileTest, MissingFileReadsEmptyAndTheFirstWriteCreatesIt) {
  const char* ini = "C:\\DATA\\NEW.INI";
  char buf[16];
  // A missing file behaves like an empty one: a key gives the default, here one character, but a
  // section list comes back empty and ignores the default.
  EXPECT_EQ(GetPrivateProfileString("S", "K", "d", buf, sizeof buf, ini), 1u);
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "d", buf, sizeof buf, ini), 0u);
  EXPECT_EQ(buf[0], '\0');
  // Reading alone must not create the file.
  EXPECT_FALSE(std::filesystem::exists(m.Host(ini)));
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", ini));
  EXPECT_EQ(m.ReadHostFile(ini), "[S]\r\nK=v\r\n");
  // A write creates the file but not its folder, and the two failures must stay distinct: a
  // missing folder on C: is a path error, drive D: is denied.
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", "C:\\NODIR\\X.INI"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", "D:\\X.INI"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(ProfileTest, BareNamesLiveInTheWindowsFolderAndWinIniIsTheProfile) {
  // A name without a folder is looked up in the Windows folder, not in the current one.
  ASSERT_TRUE(WritePrivateProfileString("Online Registration", "Register Path", "C:\\REG", "Orvane.ini"));
  EXPECT_EQ(m.ReadHostFile("C:\\WINDOWS\\ORVANE.INI"), "[Online Registration]\r\nRegister Path=C:\\REG\r\n");
  ASSERT_TRUE(WriteProfileString("WinG", "ProfileMessage", "hello"));
  char buf[32];
  EXPECT_EQ(GetProfileString("wing", "profilemessage", "", buf, sizeof buf), 5u);
  EXPECT_EQ(GetProfileInt("windows", "Missing", 7), 7u);
  // This test writes only [WinG], so [windows] was in the file beforehand and must survive the
  // write.
  EXPECT_NE(m.ReadHostFile("C:\\WINDOWS\\WIN.INI").find("[windows]"), std::string::npos);
}

// A file that cannot be a settings file (too large to hold, not a file one can read to its
// end) is reported by name, moved aside beside itself and read as empty; the next write starts
// a new file, and the kept one is never replaced.
TEST_F(ProfileTest, ADamagedFileIsSetAsideAndReadAsEmpty) {
  // Each case gives a way to make the bad file and the exact reason expected in both the message
  // and the trace. 300 << 10 is 307,200 bytes, above the limit of 256 KB, which is 262,144.
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& host)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a file of one 300 KB line",
       [](const std::filesystem::path& host) { std::ofstream(host, std::ios::binary) << std::string(300 << 10, 'x'); },
       "it is larger than 256 KB"},
      {"a named pipe", [](const std::filesystem::path& host) { ASSERT_EQ(::mkfifo(host.c_str(), 0644), 0); },
       "it is not a regular file"},
  };
  for (const Case& c : cases) {
    platform::Trace::StartCapture();
    const std::filesystem::path host = m.Host(kIni);
    // The file from SetUp has to go first, because mkfifo fails on a path that exists.
    std::filesystem::remove(host);
    c.make(host);
    // A pipe has no file size to ask for, so 0 marks the case where the size checks below are
    // skipped.
    const std::uintmax_t size = std::filesystem::is_regular_file(host) ? std::filesystem::file_size(host) : 0;
    ::testing::internal::CaptureStderr();
    // Opening a pipe that has no writer would normally block, so this read also shows that the
    // kind of file is checked without waiting on it.
    EXPECT_EQ(Read("General", "Name"), "dflt") << c.what;
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::filesystem::path kept = host.string() + ".bad";
    EXPECT_EQ(err, "nebrix: The settings file " + host.string() + " is damaged (" + c.reason + "); it was kept as " +
                       kept.string() + " and the program goes on without it.\n")
        << c.what;
    const std::vector<std::string> lines = platform::Trace::Captured();
    platform::Trace::StopCapture();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0], platform::Trace::Format("settings", {{"event", "set-aside"},
                                                             {"file", host.string()},
                                                             {"reason", c.reason},
                                                             {"kept", kept.string()}}));
    // symlink_status looks at the path itself, so even a dangling link left there would count as
    // existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(host))) << c.what;
    if (size != 0) {
      EXPECT_EQ(std::filesystem::file_size(kept), size) << c.what;
    }
    // Read once, reported once: the program goes on without the file.
    EXPECT_EQ(Read("Sound", "Volume"), "dflt") << c.what;
    ASSERT_TRUE(WritePrivateProfileString("General", "Name", "Fresh", kIni)) << c.what;
    EXPECT_EQ(m.ReadHostFile(kIni), "[General]\r\nName=Fresh\r\n") << c.what;
    if (size != 0) {
      EXPECT_EQ(std::filesystem::file_size(kept), size) << c.what;
    }
    // Frees the .bad name, which the next case expects to get for its own file.
    std::filesystem::remove(kept);
  }
  // A file set aside before is never replaced: the next one goes beside it.
  const std::filesystem::path host = m.Host(kIni);
  // With .bad already taken, the new file must go to .bad1 and the old content must stay "first".
  std::ofstream(host.string() + ".bad") << "first";
  std::ofstream(host, std::ios::binary) << std::string(300 << 10, 'y');
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Read("General", "Name"), "dflt");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(m.ReadHostFile(std::string(kIni) + ".bad"), "first");
  EXPECT_EQ(std::filesystem::file_size(host.string() + ".bad1"), std::uintmax_t(300 << 10));
}

// Lines that are no keys, even one before the first section, survive a round trip byte for byte. A
// header without its closing bracket still opens section "a", while a key before any header cannot
// be reached through an empty section name.
TEST(IniFile, ParseAndSerializeKeepEveryLine) {
  const std::string text = "x\r\n[a]\r\nk=v\r\n\r\n;c\r\n";
  EXPECT_EQ(platform::IniFile::Parse(text).Serialize(), text);
  EXPECT_EQ(platform::IniFile::Parse("[a\nk=v").Get("a", "k"), "v");  // unclosed header
  EXPECT_FALSE(platform::IniFile::Parse("k=v\n[a]").Get("", "k"));  // keys before any section
}

}  // namespace
