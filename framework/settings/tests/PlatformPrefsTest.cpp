// The settings store on a real (temporary) machine: its registry and its profile files.
#include "framework/settings/XPrefs.h"
#include "framework/core/XString.h"
#include "platform/machine/Profile.h"
#include "platform/machine/Registry.h"
#include "platform/testing/TestMachine.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr UINT kSection = 200, kKey = 201, kMissingSection = 202;

// Runs XPrefs in registry mode against the machine that machine_ provides. machine_ is declared
// first, so it exists before the other members and outlives them.
class MachinePrefsTest : public ::testing::Test {
 protected:
  MachinePrefsTest()
      : strings_([](UINT id, XString& text) {
          // Ids outside the table return false and leave text alone.
          static const std::map<UINT, XString> table = {
              {kSection, "Options"}, {kKey, "Level"}, {kMissingSection, "Nowhere"}};
          auto it = table.find(id);
          if (it == table.end()) return false;
          text = it->second;
          return true;
        }) {
    SetPrefsApplicationKeys("Orvane", "Vantoro Nebrix Raverazi");
    prefs_.Init(XPrefs::kRegistry, HKEY_LOCAL_MACHINE, nullptr);
  }
  // The application keys are set through a free function and not held by prefs_, so they are put
  // back for the next test.
  ~MachinePrefsTest() override { SetPrefsApplicationKeys("", "nebrix.ini"); }

  // Writes through the registry functions, bypassing XPrefs, so a test controls the exact type and
  // size. A failed ASSERT leaves only this helper; the calling test goes on.
  void StoreRaw(DWORD type, const void* data, DWORD size) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE,
                             "Software\\Orvane\\Vantoro Nebrix Raverazi\\Options", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, "Level", 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
  // Opens rather than creates, so the check itself cannot bring the key into being.
  static bool KeyExists(const char* path) {
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }

  platform::ScopedTestMachine machine_;
  XScopedStringSource strings_;
  XPrefs prefs_;
};

TEST_F(MachinePrefsTest, RegistryIntegersByTypeAndClamped) {
  const LONG seven = 7;
  StoreRaw(REG_DWORD, &seven, 4);
  // The default 3 is not used: the stored 7 is cut to the upper bound 5.
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 3, 0, 5), 5);
  // Size 2 counts the digit and its terminating zero.
  StoreRaw(REG_SZ, "2", 2);  // the text "2", not the byte 0x32
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 3, 0, 100), 2);
  const LONG minusOne = -1;
  StoreRaw(REG_DWORD, &minusOne, 4);
  // GetByte compares unsigned, so -1 is the largest value and ends at 200; a signed comparison
  // would give 10.
  EXPECT_EQ(prefs_.GetByte(kSection, kKey, 50, 10, 200), 200);
}

// The first half must run before the first write, while the application's keys do not exist yet.
TEST_F(MachinePrefsTest, ReadsLeaveTheRegistryAsItWasAndWritesReachIt) {
  EXPECT_EQ(prefs_.GetInt(kMissingSection, kKey, 4, 0, 10), 4);
  EXPECT_EQ(prefs_.GetString(kMissingSection, kKey, "d"), "d");
  EXPECT_FALSE(prefs_.HasValue("Nowhere", "Level"));
  EXPECT_EQ(prefs_.OpenAppKey(), nullptr);
  // The check is on the parent key, so even a partly created path would be noticed.
  EXPECT_FALSE(KeyExists("Software\\Orvane"));

  prefs_.SetString(kSection, kKey, "hello");
  EXPECT_TRUE(KeyExists("Software\\Orvane\\Vantoro Nebrix Raverazi\\Options"));
  DWORD type = 0, size = 0;
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Vantoro Nebrix Raverazi\\Options", 0,
                         KEY_READ, &k),
            ERROR_SUCCESS);
  // With no data buffer the call reports only type and size.
  ASSERT_EQ(RegQueryValueEx(k, "Level", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // Five letters and the terminating zero.
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(XPrefs::QueryRegString(k, "Level", "d"), "hello");
  RegCloseKey(k);
  // Overwrites the string under the same name with an integer.
  prefs_.SetInt(kSection, kKey, 9);
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, 0, 100), 9);

  HKEY app = prefs_.OpenAppKey();
  ASSERT_NE(app, nullptr);
  // Size 5 is the four characters of C:\N and the zero. QueryAppString finds the value below, so
  // it reads the same key that OpenAppKey opened.
  ASSERT_EQ(RegSetValueEx(app, "Install Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\N"), 5),
            ERROR_SUCCESS);
  EXPECT_EQ(XPrefs::QueryRegString(app, "Install Path", "d"), "C:\\N");
  // The caller closes the handle it got from OpenAppKey.
  RegCloseKey(app);
  EXPECT_EQ(prefs_.QueryAppString("Install Path", "d"), "C:\\N");
}

TEST_F(MachinePrefsTest, PrivateIniFileHoldsDecimalText) {
  // Init may name a file whose folder does not exist yet; the folders are made before the first
  // write. CreateDirectory makes one level at a time, so the parent comes first.
  prefs_.Init(XPrefs::kPrivateIni, HKEY_LOCAL_MACHINE, "C:\\USERS\\ANN\\Ann.ini");
  ASSERT_TRUE(CreateDirectory("C:\\USERS"));
  ASSERT_TRUE(CreateDirectory("C:\\USERS\\ANN"));
  prefs_.SetInt(kSection, kKey, -42);
  // Reads the raw file, so the section and entry are checked without going back through XPrefs.
  const std::string text = machine_.ReadHostFile("C:\\USERS\\ANN\\Ann.ini");
  EXPECT_NE(text.find("[Options]"), std::string::npos);
  EXPECT_NE(text.find("Level=-42"), std::string::npos);
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, -100, 100), -42);
  EXPECT_EQ(prefs_.GetInt(kMissingSection, kKey, 5, 0, 10), 5);
  // Integers of an ini file are read as GetPrivateProfileInt reads them: the leading digits.
  prefs_.SetString(kSection, kKey, "7 apples");
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 5, 0, 10), 7);
  // The text itself is stored whole; only the integer read stops at the first non-digit.
  EXPECT_EQ(prefs_.GetString(kSection, kKey, "d"), "7 apples");
  prefs_.SetString(kSection, kKey, "-3x");
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 5, -10, 10), -3);
  prefs_.SetString(kSection, kKey, "apples");  // no digits at all: the default
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 5, -10, 10), 5);
}

TEST_F(MachinePrefsTest, WithoutARegistryKeyTheProfileNameFileIsUsed) {
  // The keys change after Init and still take effect, although prefs_ was set up for the registry.
  SetPrefsApplicationKeys("", "nebrix.ini");
  prefs_.SetInt(kSection, kKey, 12);
  char buf[16] = {};
  // Reads the entry with the system call, independently of the XPrefs read below.
  GetPrivateProfileString("Options", "Level", "", buf, sizeof buf, "nebrix.ini");
  EXPECT_STREQ(buf, "12");
  EXPECT_TRUE(prefs_.HasValue("Options", "Level"));
  EXPECT_EQ(prefs_.GetInt(kSection, kKey, 0, 0, 100), 12);
  EXPECT_FALSE(KeyExists("Software\\Orvane"));
}

}  // namespace
