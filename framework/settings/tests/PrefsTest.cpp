/*
 * Exercises XPrefs over an in-memory back end, so tests can plant exact bytes, read them through
 * XPrefs and inspect what its writes leave behind. The fixture installs the store and application
 * keys, then starts in registry mode; its destructor undoes the global settings. Tests of the
 * per-user store also install a shell double whose fields say who the current user is.
 */
#include "framework/core/XExceptions.h"
#include "framework/core/XMessageBox.h"
#include "framework/settings/XPrefs.h"
#include "framework/settings/XSettingsBackend.h"
#include "framework/core/XString.h"
#include "framework/services/tests/ShellDouble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr UINT kSection = 100, kKey = 101, kMissingSection = 102;
// Spells out the path XPrefs builds from the two application keys and the section text; it must
// change along with them.
const char kSectionKey[] = "Software\\Orvane\\Vantoro Nebrix Raverazi\\Options";

// The fields are read at each call, so a test switches users by assigning to them.
class UsersShell : public ShellDouble {
 public:
  bool valid = false;
  std::string name, folder;
  bool IsCurrentUserValid() override { return valid; }
  std::string GetCurrentUserName() override { return name; }
  std::string GetCurrentUserFolder() override { return folder; }
};

// A store of its own, the string texts the settings use, and the shell's application keys.
class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest()
      : strings_([](UINT id, XString& text) {
          static const std::map<UINT, XString> table = {
              {kSection, "Options"}, {kKey, "Level"}, {kMissingSection, "Nowhere"}};
          auto it = table.find(id);
          if (it == table.end()) return false;
          text = it->second;
          return true;
        }) {
    SetSettingsBackend(&store_);
    SetPrefsApplicationKeys("Orvane", "Vantoro Nebrix Raverazi");
    prefs_.Init(XPrefs::kRegistry, nullptr, nullptr);
  }
  // This body runs before the members are destroyed, so the global back end pointer is cleared
  // while store_ still exists. Shell doubles are locals of the test bodies, so that pointer must
  // not stay set either.
  ~PrefsTest() override {
    SetPrefsApplicationKeys("", "nebrix.ini");
    SetShellServices(nullptr);
    SetSettingsBackend(nullptr);
  }

  // Goes straight to the store, so types and sizes that XPrefs would not write can be tried.
  void Store(DWORD type, std::vector<BYTE> data) {
    ASSERT_TRUE(store_.WriteValue(kRegRootLocalMachine, kSectionKey, "Level", type, data));
  }
  void StoreDword(LONG v) {
    const DWORD u = static_cast<DWORD>(v);
    // Lowest byte first: 300 is 0x12C and is stored as 2C 01 00 00. The cast to unsigned makes -2
    // come out as FE FF FF FF.
    Store(kRegDword, {BYTE(u), BYTE(u >> 8), BYTE(u >> 16), BYTE(u >> 24)});
  }
  // The extra byte is the terminating zero.
  void StoreText(const char* s) { Store(kRegSz, std::vector<BYTE>(s, s + std::strlen(s) + 1)); }

  XMemorySettingsBackend store_;
  XScopedStringSource strings_;
  XPrefs prefs_;
};

TEST_F(PrefsTest, IntegersAreClampedToTheirRange) {
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 9, 0, 5), 5);  // missing: the default, clamped
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 3, 0, 5), 3);
  const struct {
    // Values above, below, inside and on both bounds of 0 to 5.
    LONG stored, want;
  } cases[] = {{7, 5}, {-2, 0}, {4, 4}, {5, 5}, {0, 0}};
  for (const auto& c : cases) {
    StoreDword(c.stored);
    EXPECT_EQ(prefs_.GetInt(kSection, kKey, 3, 0, 5), c.want) << c.stored;
  }
  StoreDword(2);
  // A nonzero value other than 1 still reads as 1.
  EXPECT_EQ(prefs_.GetBool(kSection, kKey, 0), 1);
}

TEST_F(PrefsTest, BytesCompareUnsigned) {
  StoreDword(300);
  // The clamp comes before the cut to 8 bits: the low byte of 300 is 44, which would have passed
  // as in range.
  EXPECT_EQ(prefs_.GetByte(kSection, kKey, 50, 10, 200), 200);
  StoreDword(-1);
  EXPECT_EQ(prefs_.GetByte(kSection, kKey, 50, 10, 200), 200);
  // The same stored -1 read as a signed integer falls to the lower bound.
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 50, 10, 200), 10);
  StoreDword(77);
  EXPECT_EQ(prefs_.GetByte(kSection, kKey, 50, 10, 200), 77);
  store_.Clear();
  // The default takes another way than a stored value: 0x132 is 306, and clamping it would give
  // 200, not 0x32.
  EXPECT_EQ(prefs_.GetByte(kSection, kKey, 0x132, 10, 200), 0x32);  // the default cut to 8 bits
}

TEST_F(PrefsTest, IntegersAreReadByTheirType) {
  StoreText("2");  // read from its first bytes this would be 50
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, -1000, 1000), 2);
  // Blanks around the number are accepted.
  StoreText(" -17 ");
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, -1000, 1000), -17);
  // Trailing letters, no text, a number beyond 32 bits and no digits each give the default, not a
  // partial result.
  for (const char* bad : {"12abc", "", "99999999999", "x"}) {
    StoreText(bad);
    EXPECT_EQ(prefs_.GetInt(kSection, kKey, 9, -1000, 1000), 9) << bad;
  }
  // Four bytes that would make 1 as a DWORD are still refused, because the type is binary.
  Store(kRegBinary, {1, 0, 0, 0});
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 9, -1000, 1000), 9);
  Store(kRegDword, {5, 0});  // a short DWORD
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 9, -1000, 1000), 9);
}

TEST_F(PrefsTest, ReadsCreateNoKeys) {
  EXPECT_EQ(prefs_.GetInt(kMissingSection, kKey, 4, 0, 10), 4);
  EXPECT_EQ(prefs_.GetString(kMissingSection, kKey, "none"), "none");
  EXPECT_FALSE(prefs_.HasValue("Nowhere", "Level"));
  EXPECT_FALSE(prefs_.HasAppKey());
  EXPECT_EQ(prefs_.QueryAppString("Install Path", "d"), "d");
  // The memory store counts the root and each parent as keys, so zero means no read created even a
  // part of a path.
  EXPECT_EQ(store_.KeyCount(), 0u);
  // Writes do create them.
  prefs_.SetInt(kSection, kKey, 3);
  EXPECT_TRUE(store_.KeyExists(kRegRootLocalMachine, kSectionKey));
  EXPECT_TRUE(prefs_.HasValue("Options", "Level"));
  EXPECT_TRUE(prefs_.HasAppKey());
}

TEST_F(PrefsTest, StringsAndIntegersRoundTripThroughTheRegistry) {
  prefs_.SetString(kSection, kKey, "hello");
  DWORD type = 0;
  std::vector<BYTE> data;
  // Reads from the store itself, since a round trip through XPrefs alone would not show the type
  // or the zero.
  ASSERT_TRUE(store_.ReadValue(kRegRootLocalMachine, kSectionKey, "Level", type, data));
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(data.size(), 6u);  // with its terminating zero
  EXPECT_EQ(prefs_.GetString(kSection, kKey, "x"), "hello");
  EXPECT_EQ(prefs_.GetStringByName(kSection, "level", "x"), "hello");  // names ignore case
  prefs_.SetStringByName(kSection, "Other", "two");
  EXPECT_EQ(prefs_.GetStringByName(kSection, "Other", "x"), "two");
  prefs_.SetInt(kSection, kKey, -123456);
  ASSERT_TRUE(store_.ReadValue(kRegRootLocalMachine, kSectionKey, "Level", type, data));
  // The write replaces the type along with the data, so no text is left under the name.
  EXPECT_EQ(type, kRegDword);
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, INT32_MIN, INT32_MAX), -123456);
  // 0x101 is 257, and its low byte is 1.
  prefs_.SetBool(kSection, kKey, 0x101);  // its low byte
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, -1000, 1000), 1);
  // Values under the maker's key, as text whatever their type.
  store_.WriteValue(kRegRootLocalMachine, "Software\\Orvane", "Install Path", kRegSz,
                    {'C', ':', '\\', 0});
  // Application values sit one level above the key that holds the sections.
  EXPECT_EQ(prefs_.QueryAppString("Install Path", "d"), "C:\\");
  // The key exists here and only the value is missing; that is enough for the default.
  EXPECT_EQ(XPrefs::QueryRegString(kRegRootLocalMachine, kSectionKey, "Absent", "d"), "d");
}

TEST_F(PrefsTest, PrivateIniModeWritesIntegersAsDecimalText) {
  prefs_.Init(XPrefs::kPrivateIni, nullptr, "C:\\P\\ANN.INI");
  prefs_.SetInt(kSection, kKey, -42);
  XString text;
  // The entry is found under the ini path given to Init, with the section and key texts as its
  // names.
  ASSERT_TRUE(store_.ReadProfile("C:\\P\\ANN.INI", "Options", "Level", text));
  EXPECT_EQ(text, "-42");
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, -100, 100), -42);
  prefs_.SetString(kSection, kKey, "word");
  EXPECT_EQ(prefs_.GetString(kSection, kKey, "d"), "word");
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 6, -100, 100), 6);  // not a number: the default
  EXPECT_EQ(prefs_.GetString(kMissingSection, kKey, "d"), "d");
  prefs_.SetString(kSection, kKey, std::string(300, 'x'));
  // The store holds all 300 characters; the read returns 255 and leaves one place for the
  // terminating zero.
  EXPECT_EQ(prefs_.GetString(kSection, kKey, "d").size(), 255u);  // a 256-character buffer
  EXPECT_EQ(store_.KeyCount(), 0u);
}

TEST_F(PrefsTest, InitRules) {
  prefs_.Init(XPrefs::kRegistry, HKEY_CURRENT_USER, nullptr);
  // Registry mode asked for with the current user as root turns into kAppProfile.
  EXPECT_EQ(prefs_.GetMode(), XPrefs::kAppProfile);
  prefs_.Init(XPrefs::kPrivateIni, HKEY_CURRENT_USER, "C:\\X.INI");
  // The same root does not change the private ini mode.
  EXPECT_EQ(prefs_.GetMode(), XPrefs::kPrivateIni);
  EXPECT_EQ(prefs_.GetIniPath(), "C:\\X.INI");
  prefs_.SetDirty();
  // A null root means the local machine, and a new Init also drops the dirty mark and the ini
  // path.
  prefs_.Init(XPrefs::kRegistry, nullptr, nullptr);
  EXPECT_FALSE(prefs_.IsDirty());
  EXPECT_EQ(prefs_.GetRootKey(), kRegRootLocalMachine);
  EXPECT_EQ(prefs_.GetIniPath(), "");
  // Mode 0 keeps its settings under the current user.
  prefs_.Init(XPrefs::kAppProfile, HKEY_CURRENT_USER, nullptr);
  prefs_.SetInt(kSection, kKey, 8);
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, 0, 100), 8);
  EXPECT_TRUE(store_.KeyExists(kRegRootCurrentUser, kSectionKey));
  prefs_.Init(XPrefs::kRegistry, nullptr, nullptr);
  // The 8 was written under the current user; the same path under the local machine has no value,
  // so the default 0 comes back.
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, 0, 100), 0);
}

TEST_F(PrefsTest, WithoutARegistryKeyTheProfileFileIsUsed) {
  // An empty first key turns the registry off, even though the fixture chose registry mode.
  SetPrefsApplicationKeys("", "nebrix.ini");
  prefs_.SetInt(kSection, kKey, 12);
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, 0, 100), 12);
  EXPECT_TRUE(prefs_.HasValue("Options", "Level"));
  XString text;
  ASSERT_TRUE(store_.ReadProfile("nebrix.ini", "Options", "Level", text));
  EXPECT_EQ(text, "12");
  prefs_.SetStringByName(kSection, "Empty", "");
  EXPECT_FALSE(prefs_.HasValue("Options", "Empty"));  // an empty entry counts as none
  // Both writes went to the profile file, so no key was created.
  EXPECT_EQ(store_.KeyCount(), 0u);
}

TEST_F(PrefsTest, WhatTheRegistryLacksComesFromTheIniPath) {
  // Planted directly in the store, because writes through prefs_ would go to the registry in this
  // mode.
  ASSERT_TRUE(store_.WriteProfile("nebrix.ini", "Options", "Level", "7"));
  ASSERT_TRUE(store_.WriteProfile("nebrix.ini", "Options", "Name", "from the file"));
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, 0, 100), 0);  // no ini path: the registry only
  prefs_.Init(XPrefs::kRegistry, nullptr, "nebrix.ini");
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, 0, 100), 7);
  EXPECT_EQ(prefs_.GetStringByName(kSection, "Name", "none"), "from the file");
  // GetInt finds 7 through the file, yet HasValue says no, so the two can disagree about one name.
  EXPECT_FALSE(prefs_.HasValue("Options", "Level"));  // the registry's own values only
  StoreText("not a number");                            // the registry has a value: no fallback
  // The result is the default 0, not the file's 7: a value that cannot be read as a number still
  // hides the file.
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, 0, 100), 0);
  StoreDword(3);
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, 0, 100), 3);
  prefs_.SetStringByName(kSection, "Name", "");
  // An empty registry string is a value and hides "from the file", unlike an empty profile entry,
  // which counts as none.
  EXPECT_EQ(prefs_.GetStringByName(kSection, "Name", "none"), "");
}

TEST_F(PrefsTest, MachineStoreStartsInRegistryMode) {
  EXPECT_EQ(GetMachinePrefs().GetMode(), XPrefs::kRegistry);
  EXPECT_EQ(GetMachinePrefs().GetRootKey(), kRegRootLocalMachine);
  EXPECT_EQ(GetMachinePrefs().GetIniPath(), "");
}

TEST_F(PrefsTest, UserStoreFollowsTheCurrentUserLazily) {
  UsersShell shell;
  // The fixture installs no shell, so this must come before SetShellServices.
  EXPECT_THROW(GetUserPrefs(), XRangeException);  // no shell, no user
  SetShellServices(&shell);
  // A shell is present now, but it reports no valid user.
  EXPECT_THROW(GetUserPrefs(), XRangeException);
  shell.valid = true;
  shell.name = "Ann";
  shell.folder = "C:\\USERS\\ANN";
  XPrefs& p = GetUserPrefs();
  EXPECT_EQ(p.GetMode(), XPrefs::kPrivateIni);
  EXPECT_EQ(p.GetIniPath(), "C:\\USERS\\ANN\\Ann.ini");
  // The mark serves as a probe: Init clears it, so finding it set below shows that the store was
  // not set up again.
  p.SetDirty();
  EXPECT_TRUE(GetUserPrefs().IsDirty());  // the same user: not reset
  shell.name = "Bo";
  // This folder ends in a backslash and the first did not; both give exactly one before the file
  // name.
  shell.folder = "C:\\USERS\\BO\\";
  EXPECT_EQ(GetUserPrefs().GetIniPath(), "C:\\USERS\\BO\\Bo.ini");
  EXPECT_FALSE(GetUserPrefs().IsDirty());
}

TEST_F(PrefsTest, AUserNameNeverLeavesTheUsersFolder) {
  UsersShell shell;
  SetShellServices(&shell);
  shell.valid = true;
  shell.folder = "C:\\USERS\\X";
  shell.name = "..\\..\\WINDOWS\\WIN";
  // Only the leading dot is escaped. The others may stay, because with each backslash turned into
  // %5C the whole name is a single path component.
  EXPECT_EQ(GetUserPrefs().GetIniPath(), "C:\\USERS\\X\\%2E.%5C..%5CWINDOWS%5CWIN.ini");
  shell.name = "a/b";
  // A changed name alone, with the same folder, is enough to rebuild the path.
  EXPECT_EQ(GetUserPrefs().GetIniPath(), "C:\\USERS\\X\\a%2Fb.ini");
}

TEST_F(PrefsTest, TooLongUserPathFailsAsPathsDo) {
  UsersShell shell;
  SetShellServices(&shell);
  shell.valid = true;
  // The folder has 253 characters and "\Ann.ini" adds 8, which makes 261 and exceeds MAX_PATH,
  // 260.
  shell.folder = "C:\\" + std::string(250, 'U');
  shell.name = "Ann";
  int boxes = 0;
  // Stands in for the real box: it counts the call and answers 1 through the comma operator.
  SetMessageBoxHandler([&](const XString&, UINT) { return ++boxes, 1; });
  try {
    GetUserPrefs();
    ADD_FAILURE() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badPath);
  }
  // The handler refers to the local counter, so it is removed before the test returns.
  SetMessageBoxHandler(nullptr);
  // The failure is both shown once and thrown.
  EXPECT_EQ(boxes, 1);
}

}  // namespace
