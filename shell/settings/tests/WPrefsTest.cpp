/*
 * Exercises the start-up preferences against the fixture's simulated machine. A test plants
 * registry values or an ini file, runs Load, and then reads the results through the getters, the
 * free functions that Load feeds, and the stored strings. The preferences object lives for one
 * whole test, so a loop of cases reloads the same object each time. The last test leaves
 * preferences aside and checks how a packed version number is sorted into a system kind.
 */
#include "sound/SoundFormat.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/system/SystemVersion.h"
#include "shell/settings/WPrefs.h"
#include "shell/tests/ShellFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using shell_tests::ShellFixture;

class WPrefsTest : public ShellFixture {
 protected:
  // Start-up's order: defaults, then the store.
  void Load() {
    // Defaults must come first: a setting the store lacks keeps its default, and a second Load in
    // the same test does not inherit values from the first.
    prefs_.SetDefaults();
    prefs_.Load();
  }
  // A value directly under the maker's key, as older set-ups wrote it.
  void StoreMakersValue(const char* name, const char* text) {
    HKEY key = nullptr;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Orvane", &key), ERROR_SUCCESS);
    // The size counts the terminating zero, so "off" is stored as 4 bytes.
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(strlen(text) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  WPrefs prefs_;
};

TEST_F(WPrefsTest, AFreshMachineHasTheBuiltInValues) {
  Load();
  EXPECT_FALSE(prefs_.FullAccess());
  EXPECT_TRUE(prefs_.FullScreen());
  EXPECT_TRUE(prefs_.DisplayResolutionSwitcher());
  EXPECT_FALSE(prefs_.SkipIntroMovie());
  EXPECT_FALSE(prefs_.IgnoreDirectSound());
  EXPECT_FALSE(prefs_.IgnoreMemoryRequirements());
  EXPECT_EQ(prefs_.ResourcePath(), "C:");
  EXPECT_EQ(prefs_.ResourceDirectory(), "\\Data\\");
  // The data path is the resource path followed directly by the resource directory: "C:" and
  // "\Data\" give "C:\Data\".
  EXPECT_EQ(prefs_.DataPath(), "C:\\Data\\");
  EXPECT_EQ(prefs_.InstallPath(), "C:\\NEBRIX\\");
  EXPECT_EQ(prefs_.MemoryCeiling(), 0x1000000);
  EXPECT_EQ(prefs_.SubAllocThreshold(), 272);
  EXPECT_TRUE(GetDirectSoundAllowed());
  EXPECT_EQ(GetHelpFilePath(), "C:\\NEBRIX\\NEBRIX4.HLP");
  EXPECT_EQ(StoredString("1.02", "Resource Path"), std::nullopt);  // loading writes nothing
}

TEST_F(WPrefsTest, TheSwitchesComeFromSpecial) {
  StoreInt(ids::kSectionSpecial, ids::kFullAccess, 1);
  StoreInt(ids::kSectionSpecial, ids::kFullScreen, 0);
  StoreInt(ids::kSectionSpecial, ids::kSkipIntroMovie, 5);  // a boolean: clamped to 1
  StoreInt(ids::kSectionSpecial, ids::kIgnoreDirectSound, 1);
  StoreInt(ids::kSectionSpecial, ids::kIgnoreMemoryRequirements, 1);
  StoreInt(ids::kSectionSpecial, ids::kDisplayResolutionSwitcher, 0);
  Load();
  EXPECT_TRUE(prefs_.FullAccess());
  EXPECT_FALSE(prefs_.FullScreen());
  EXPECT_TRUE(prefs_.SkipIntroMovie());
  EXPECT_TRUE(prefs_.IgnoreDirectSound());
  EXPECT_TRUE(prefs_.IgnoreMemoryRequirements());
  EXPECT_FALSE(prefs_.DisplayResolutionSwitcher());
  // Loading also sets the sound side's permission, which is the opposite of the ignore setting.
  EXPECT_FALSE(GetDirectSoundAllowed());
}

// What the registry lacks comes from the program's ini file in the Windows folder.
TEST_F(WPrefsTest, TheIniFileStandsBehindTheRegistry) {
  // Full Screen stands in both places with different values, to show which one wins. The ini file
  // gives no Resource Path, so the built-in "C:" is joined with its "\CD\".
  machine_.WriteHostFile("C:\\WINDOWS\\nebrix.ini",
                         "[Special]\r\nSkip Intro Movie=1\r\nFull Screen=0\r\n[1.02]\r\nResourceDirectory=\\CD\\\r\n");
  StoreInt(ids::kSectionSpecial, ids::kFullScreen, 1);
  Load();
  EXPECT_TRUE(prefs_.SkipIntroMovie());
  EXPECT_TRUE(prefs_.FullScreen());  // the registry's value wins
  EXPECT_EQ(prefs_.DataPath(), "C:\\CD\\");
}

TEST_F(WPrefsTest, MemoryTuningIsKeptInItsRange) {
  struct Case {
    // The ceiling has a floor of 8388608 (0x800000, 8 MB) and no lower cap than the largest LONG,
    // while the threshold is held to 0..1024. So 1000 rises to 8388608, 5000 falls to 1024, and
    // negative values end at the lower bound instead of wrapping to large unsigned ones.
    LONG ceiling, expectedCeiling, threshold, expectedThreshold;
  } cases[] = {
      {1000, 8388608, 5000, 1024},
      {-5, 0x800000, -3, 0},
      {0x2000000, 0x2000000, 512, 512},
      {INT32_MAX, INT32_MAX, INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ceiling);
    StoreInt(ids::kSectionSpecial, ids::kMemoryCeiling, c.ceiling);
    StoreInt(ids::kSectionSpecial, ids::kSubAllocThreshold, c.threshold);
    Load();
    EXPECT_EQ(prefs_.MemoryCeiling(), c.expectedCeiling);
    EXPECT_EQ(prefs_.SubAllocThreshold(), c.expectedThreshold);
  }
}

TEST_F(WPrefsTest, TheMakersOnOffValuesCountOnlyWithoutTheSettings) {
  StoreMakersValue("AutoResize", "off");
  // This value has the opposite sense to the setting it feeds: DirectSound "OFF" turns
  // IgnoreDirectSound on. The capitals show that case does not matter.
  StoreMakersValue("DirectSound", "OFF");
  Load();
  EXPECT_FALSE(prefs_.DisplayResolutionSwitcher());
  EXPECT_TRUE(prefs_.IgnoreDirectSound());
  EXPECT_FALSE(GetDirectSoundAllowed());

  // Both maker's values still say off, so the results below can come only from the settings just
  // stored.
  StoreInt(ids::kSectionSpecial, ids::kDisplayResolutionSwitcher, 1);
  StoreInt(ids::kSectionSpecial, ids::kIgnoreDirectSound, 0);
  Load();
  EXPECT_TRUE(prefs_.DisplayResolutionSwitcher());
  EXPECT_FALSE(prefs_.IgnoreDirectSound());
}

TEST_F(WPrefsTest, OnOffValuesAnswerOnlyForOnAndOff) {
  struct Case {
    const char* text;
    int answer, value;
  } cases[] = {{"On", 1, 1}, {"oN", 1, 1}, {"Off", 1, 0}, {"yes", 0, 7}, {"", 0, 7}, {"On ", 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StoreMakersValue("AutoResize", c.text);
    int value = 7;
    EXPECT_EQ(prefs_.ReadOnOff("AutoResize", value), c.answer);
    EXPECT_EQ(value, c.value);
  }
  int value = 7;
  EXPECT_EQ(prefs_.ReadOnOff("Missing", value), 0);
  EXPECT_EQ(value, 7);
}

TEST_F(WPrefsTest, OnTheNtFamilyThePathsComeOnceFromTheIniFile) {
  // The override lasts until the end of the scope, so later tests see the usual version again.
  ScopedSystemVersion nt(0x05650004);  // NT 4.0: top bit clear
  machine_.WriteHostFile("C:\\WINDOWS\\nebrix.ini",
                         "[1.02]\r\nInstall Path=E:\\NEBRIX\\\r\nResource Path=E:\r\nResourceDirectory=\\CD\\\r\n");
  StoreMakersValue("AutoResize", "off");  // read on the 95 family only
  Load();
  EXPECT_EQ(prefs_.DataPath(), "E:\\CD\\");
  EXPECT_TRUE(prefs_.DisplayResolutionSwitcher());
  // On this branch loading does write: the paths read from the ini file are copied into the
  // registry, which is what makes the second Load below independent of the file.
  EXPECT_EQ(StoredString("1.02", "Install Path"), "E:\\NEBRIX\\");
  EXPECT_EQ(StoredString("1.02", "Resource Path"), "E:");
  EXPECT_EQ(StoredString("1.02", "ResourceDirectory"), "\\CD\\");
  EXPECT_EQ(prefs_.InstallPath(), "C:\\NEBRIX\\");  // always the program's own folder
  // The help file follows the stored install path, not InstallPath(), and its name differs from
  // the NEBRIX4.HLP of the 95 family.
  EXPECT_EQ(GetHelpFilePath(), "E:\\NEBRIX\\NEBRIX3.HLP");
  // The shared store must be back on the registry after the ini file was read, or later reads and
  // writes would go to the wrong place.
  EXPECT_EQ(GetMachinePrefs().GetMode(), XPrefs::kRegistry);

  // Once the registry has them, the ini file is not read again.
  machine_.WriteHostFile("C:\\WINDOWS\\nebrix.ini", "[1.02]\r\nInstall Path=X:\\\r\nResource Path=X:\r\n");
  Load();
  EXPECT_EQ(prefs_.DataPath(), "E:\\CD\\");
}

TEST_F(WPrefsTest, TheDataDiscDriveReplacesTheResourceDrive) {
  struct Case {
    const char* path;
    char letter;
    const char* expected;
  } cases[] = {{"D:", 'F', "F:"}, {"", 'F', "F:"}, {"D:\\sub", 'G', "G:\\sub"}, {"X", 'E', "E:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    StoreString(ids::kSectionPaths, ids::kResourcePath, c.path);
    Load();
    prefs_.SetResourceDrive(c.letter);
    EXPECT_EQ(prefs_.ResourcePath(), c.expected);
    EXPECT_EQ(prefs_.DataPath(), std::string(c.expected) + "\\Data\\");
    EXPECT_EQ(StoredString("1.02", "Resource Path"), c.path);  // not written here
  }
  // The object still holds the last case, drive E, and this call is what brings it into the store.
  prefs_.SaveResourcePaths();
  EXPECT_EQ(StoredString("1.02", "Resource Path"), "E:");
  EXPECT_EQ(StoredString("1.02", "ResourceDirectory"), "\\Data\\");
}

TEST(SystemVersionTest, KindsFromThePlainVersionNumber) {
  struct Case {
    DWORD version;
    // The lowest byte is the major version, the next the minor, and a set top bit means not NT.
    // 0x80000A03 is thus 3.10 without NT: major 3 is below 4, which makes it Windows3.
    SystemKind kind;
  } cases[] = {
      {0xC3B60004, SystemKind::Windows95},  // what the machine reports: 95, 4.0
      {0x80000A03, SystemKind::Windows3},   // Win32s on 3.10
      {0x05650004, SystemKind::WindowsNT},
      {0x00003303, SystemKind::WindowsNT},  // NT 3.51
      {0x80000005, SystemKind::Windows95},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemKindOf(c.version), c.kind) << std::hex << c.version;
  EXPECT_EQ(GetSystemKind(), SystemKind::Windows95);
  EXPECT_EQ(GetOSVersionInfo().extended.dwOSVersionInfoSize, sizeof(OSVERSIONINFO));
  {
    ScopedSystemVersion win3(0x80000A03, PROCESSOR_INTEL_486);
    EXPECT_TRUE(IsWindows3());
    EXPECT_EQ(GetOSVersionInfo().MinorVersion(), 10u);
    EXPECT_EQ(GetOSVersionInfo().systemInfo.dwProcessorType, PROCESSOR_INTEL_486);
  }
  EXPECT_TRUE(IsWindows95Family());
}

}  // namespace
