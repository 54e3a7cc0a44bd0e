/*
 * Runs the application object through start-up and shutdown on a simulated machine and checks what
 * the settings, the resource fetchers, the user list and the framework's global questions then
 * answer. Tests store their settings before Start, which loads the preferences and hands them to
 * Startup. Several shell answers are cached, so a test that changes a stored value afterwards
 * calls RefreshCachedSettings before it expects the new answer. Volume, host memory and cursor are
 * shared by the whole process, so the fixture sets or resets them around each test.
 */
#include "framework/core/XPurgeable.h"
#include "framework/display/XModule.h"
#include "framework/graphics/XCursorSaver.h"
#include "framework/resources/XResourceManager.h"
#include "platform/base/Exceptions.h"
#include "platform/machine/SystemInfo.h"
#include "shell/users/Activities.h"
#include "shell/application/FApplication.h"
#include "framework/services/XMachineServices.h"
#include "framework/services/XUserServices.h"
#include "shell/system/MemoryStatus.h"
#include "shell/users/Progress.h"
#include "sound/MovieFolder.h"
#include "sound/SoundSettings.h"
#include "shell/settings/ShellSettings.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/system/SystemVersion.h"
#include "shell/settings/WPrefs.h"
#include "shell/tests/ShellFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

using shell_tests::ShellFixture;

constexpr std::uint64_t kMB = 1024 * 1024;

// Adds nothing to XModule but a public way to make one, so the factory test can tell by the id
// which maker ran.
class ProbeModule : public XModule {
 public:
  ProbeModule(XWindow* window, ModuleId id) : XModule(window, id) {}
};

class ApplicationTest : public ShellFixture {
 protected:
  // The volume of 70 differs from the 100 that a test later applies, so a restored volume can be
  // told from an applied one. With 256 MB the machine is not in low-memory mode unless a test
  // changes that.
  ApplicationTest() {
    sound::SetMasterVolume(70);
    platform::SetHostMemoryForTesting(platform::HostMemory{256 * kMB, 128 * kMB, 0, 0});
    prefs_.SetDefaults();
  }
  // Start-up changes the default cursor to 5000, and the memory override outlives the fixture;
  // without these resets the next test would inherit both.
  ~ApplicationTest() override {
    platform::SetHostMemoryForTesting(std::nullopt);
    SetDefaultCursorId(kArrowCursorId);
    SetCursorById(kArrowCursorId);
  }
  // Start-up as the program runs it: the preferences, then the framework's Startup.
  void Start(FApplication& app) {
    // Load comes first because Startup acts on the loaded values. The application gets the address
    // of prefs_, which as a fixture member outlives an application local to a test body.
    prefs_.Load();
    app.SetStartupPrefs(&prefs_);
    app.Startup();
  }

  WPrefs prefs_;
  // An alias of the main window's own list of requested module ids, so clearing it here clears the
  // window's list.
  std::vector<LONG>& requested_ = mainWindow_.requested;
};

TEST_F(ApplicationTest, TheFirstModuleIsTheIntroductionUnlessSkipped) {
  {
    FApplication app;
    Start(app);
    EXPECT_EQ(requested_, std::vector<LONG>{kIntroMovieModuleId});
    app.Shutdown();
  }
  // The list belongs to the fixture and not to the application; the first run's id would still be
  // in it and break the comparison below.
  requested_.clear();
  StoreInt(ids::kSectionSpecial, ids::kSkipIntroMovie, 1);
  FApplication app;
  Start(app);
  EXPECT_EQ(requested_, std::vector<LONG>{kPlazaModuleId});
  app.Shutdown();
}

TEST_F(ApplicationTest, StartUpAppliesTheMachinesSettings) {
  // With this at 0 the custom volume is applied; left at its default, the volume stays as it was,
  // as the next test shows.
  StoreInt(ids::kSectionGeneral, ids::kUseSystemVolume, 0);
  StoreInt(ids::kSectionGeneral, ids::kCustomVolume, 140);
  StoreInt(ids::kSectionGeneral, ids::kReverseStereo, 1);
  StoreInt(ids::kSectionGeneral, ids::kEnableTooltips, 0);
  StoreString(ids::kSectionPaths, ids::kResourcePath, "D:");
  {
    FApplication app;
    // The volume is recorded when the object is constructed, before Startup replaces it; otherwise
    // there would be no 70 to go back to.
    EXPECT_EQ(GetStartupVolume(), 70);
    Start(app);
    EXPECT_EQ(app.GetAppFolder().Text(), "D:\\Data\\");
    EXPECT_EQ(sound::GetMasterVolume(), 100);  // 140, clamped to 0 .. 100
    EXPECT_TRUE(sound::GetReverseStereo());
    EXPECT_EQ(sound::GetMovieFolder().Text(), "D:\\Data\\Extra");
    EXPECT_EQ(ToolTipsEnabled, 0);
    EXPECT_EQ(GetDefaultCursorId(), 5000);
    // The resource path moved the application's data to D:, but the art folder stays on C:.
    EXPECT_EQ(app.GetArtFolder().Text(), "C:\\NEBRIX");
    EXPECT_EQ(GetArtFolder().Text(), "C:\\NEBRIX");
    ASSERT_NE(GetUserList(), nullptr);
    EXPECT_EQ(GetUserList()->GetCurrentUserName(), "Guest");
    app.Shutdown();
    // The application object still exists here: Shutdown itself takes down the user list and the
    // fetchers.
    EXPECT_EQ(GetUserList(), nullptr);
    EXPECT_EQ(GetFetcherCount(), 0);
  }
  EXPECT_EQ(sound::GetMasterVolume(), 70);  // the start-up volume comes back
  EXPECT_EQ(GetFApplication(), nullptr);
}

TEST_F(ApplicationTest, TheSystemVolumeStaysByDefault) {
  FApplication app;
  Start(app);
  EXPECT_EQ(sound::GetMasterVolume(), 70);
  EXPECT_FALSE(sound::GetReverseStereo());
  app.Shutdown();
}

TEST_F(ApplicationTest, TheArtFolderIsAskedFirstForPublishedWorksOnly) {
  // 690004 lies in the Gizmoloft ring (690000 to 690019) and is served; 5000 lies in no ring, so a
  // file in the art folder cannot replace the program's own cursor.
  machine_.WriteHostFile("C:\\NEBRIX\\690004.RBT", "robot");
  machine_.WriteHostFile("C:\\NEBRIX\\5000.CUR", "not the program's pointer");
  FApplication app;
  Start(app);
  ASSERT_EQ(GetFetcherCount(), 1);
  EXPECT_TRUE(ResourceExists('RBT ', 690004));
  EXPECT_FALSE(ResourceExists('CUR ', 5000));
  app.Shutdown();
}

// When no user folder can be made there is no current user: the art folder is still the
// program folder and nothing is written to the temporary folder or its parent.
TEST_F(ApplicationTest, WithoutAnyUserFolderNothingIsWrittenElsewhere) {
  // A plain file at this path keeps a folder of the same name from being made, so no user folder
  // can be created below it.
  machine_.WriteHostFile("C:\\NEBRIX", "a file where the program folder should be");
  FApplication app;
  Start(app);
  EXPECT_FALSE(GetUserList()->IsCurrentUserValid());
  EXPECT_FALSE(::IsCurrentUserValid());
  EXPECT_EQ(app.GetArtFolder().Text(), "C:\\NEBRIX");
  EXPECT_EQ(GetAgeScore(), 106);
  LowerAgeLevel(kVertexiaModuleId);
  // is_empty throws when the folder does not exist, so this check also needs the simulated machine
  // to have a temporary folder.
  EXPECT_TRUE(std::filesystem::is_empty(machine_.Host("C:\\WINDOWS\\TEMP")));
  EXPECT_FALSE(HostExists("C:\\WINDOWS\\Guest.ini"));
  app.Shutdown();
}

TEST_F(ApplicationTest, TheLowMemoryFlag) {
  // The limit lies above 8 MB and no higher than 12 MB, and the fake setting turns the mode on
  // even with 256 MB.
  struct Case {
    std::uint64_t totalPhys;
    LONG fake;
    bool low;
  } cases[] = {{8 * kMB, 0, true}, {12 * kMB, 0, false}, {256 * kMB, 1, true}, {256 * kMB, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.totalPhys);
    platform::SetHostMemoryForTesting(platform::HostMemory{c.totalPhys, c.totalPhys / 2, 0, 0});
    // Stored in every round, zeros included: the 1 of the third case would otherwise make the
    // fourth one low as well.
    StoreInt(ids::kSectionSpecial, ids::kFakeLowMemory, c.fake);
    FApplication app;
    Start(app);
    EXPECT_EQ(shell::IsLowMemoryMode(), c.low);
    app.Shutdown();
  }
}

// The framework's own questions about the machine and the users reach the shell while the
// application object exists.
TEST_F(ApplicationTest, TheFrameworksQuestionsReachTheShell) {
  // Available memory counts twice, so 4 MB gives 4 + 4 = 8 MB free, and a check for 9 MB answers
  // 0.
  platform::SetHostMemoryForTesting(platform::HostMemory{8 * kMB, 4 * kMB, 0, 0});
  StoreInt(ids::kSectionGeneral, ids::kSystemSpeed, 1);
  // Once the first run is over, the speed class comes from the stored setting and is not chosen
  // from the processor.
  StoreInt(ids::kSectionGeneral, ids::kFirstRun, 0);
  {
    FApplication app;
    Start(app);
    EXPECT_EQ(::GetFreeMemory(), 8 * kMB);
    EXPECT_EQ(::GetMemoryStatus(kTotalPhysical), 8 * kMB);
    EXPECT_EQ(::CheckFreeMemory(9 * kMB), 0u);
    EXPECT_EQ(::GetOSVersionWord(), 0xC3B60004u);
    EXPECT_EQ(::GetSystemSpeed(), 1);
    EXPECT_TRUE(::IsLowMemoryMode());
    EXPECT_TRUE(::GetAllowRungwayAccess());
    EXPECT_TRUE(::IsCurrentUserValid());
    EXPECT_EQ(::GetCurrentUserName(), "Guest");
    EXPECT_EQ(::GetCurrentUserFolder(), "C:\\NEBRIX\\Kid00000");
    app.Shutdown();
    EXPECT_FALSE(::IsCurrentUserValid());
  }
  EXPECT_EQ(::GetSystemSpeed(), 4);  // a program without a shell
  // The simulated machine still has 4 MB available; the 0 shows that the question no longer
  // reaches the shell once the object is destroyed.
  EXPECT_EQ(::GetFreeMemory(), 0u);
}

TEST_F(ApplicationTest, TheFactoryMakesOnlyTheModulesOfTheBuild) {
  FApplication app;
  EXPECT_EQ(app.CreateModule(nullptr, kVertexiaModuleId), nullptr);  // not in this build
  EXPECT_EQ(app.CreateModule(nullptr, kPlazaModuleId), nullptr);
  EXPECT_TRUE(app.GetModules().Register(kGizmoloftModuleId, [](XWindow* w) {
    return std::make_unique<ProbeModule>(w, kGizmoloftModuleId);
  }));
  // Registration refuses an unknown id even with a working maker, and a known id with an empty
  // maker.
  EXPECT_FALSE(app.GetModules().Register(123456, [](XWindow* w) { return std::make_unique<ProbeModule>(w, 123456); }));
  EXPECT_FALSE(app.GetModules().Register(kReelixModuleId, FModuleMaker()));
  std::unique_ptr<XModule> module = app.CreateModule(nullptr, kGizmoloftModuleId);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetModuleId(), kGizmoloftModuleId);
  EXPECT_EQ(app.CreateModule(nullptr, 123456), nullptr);
}

// Running out of memory looks to the caller like a module that is not in the build, a null; a file
// error leaves CreateModule as an exception.
TEST_F(ApplicationTest, TheFactoryAnswersNullWhenMemoryRunsOutAndPassesOtherFailuresOn) {
  FApplication app;
  app.GetModules().Register(kQuizzaraModuleId, [](XWindow*) -> std::unique_ptr<XModule> {
    throw CMemoryException();
  });
  app.GetModules().Register(kTessellationsModuleId, [](XWindow*) -> std::unique_ptr<XModule> {
    throw CFileException(CFileException::fileNotFound);
  });
  EXPECT_EQ(app.CreateModule(nullptr, kQuizzaraModuleId), nullptr);
  EXPECT_THROW(app.CreateModule(nullptr, kTessellationsModuleId), CFileException);
}

TEST_F(ApplicationTest, TheSpeedClassIsSetOnTheFirstRunOfASlowMachine) {
  {
    ScopedSystemVersion v486(0xC3B60004, PROCESSOR_INTEL_486);
    // The first question on a slow machine picks the class, stores it and ends the first run, so
    // the adult's later choice is not overwritten.
    EXPECT_EQ(shell::GetSystemSpeed(), 2);
    EXPECT_EQ(StoredString("General", "System Speed"), "2");
    EXPECT_EQ(StoredString("General", "First Run"), "0");
  }
  StoreInt(ids::kSectionGeneral, ids::kSystemSpeed, 3);  // the adult's choice
  EXPECT_EQ(shell::GetSystemSpeed(), 2);                 // cached
  RefreshCachedSettings();
  ScopedSystemVersion v386(0xC3B60004, PROCESSOR_INTEL_386);
  EXPECT_EQ(shell::GetSystemSpeed(), 3);  // not the first run any more
  // 9 is no speed class; the answer is 4, the same as on a fast machine with nothing stored.
  StoreInt(ids::kSectionGeneral, ids::kSystemSpeed, 9);
  RefreshCachedSettings();
  EXPECT_EQ(shell::GetSystemSpeed(), 4);
}

TEST_F(ApplicationTest, AFastMachinesFirstRunKeepsTheSpeedClass) {
  EXPECT_EQ(shell::GetSystemSpeed(), 4);
  EXPECT_EQ(StoredString("General", "System Speed"), std::nullopt);
  EXPECT_EQ(StoredString("General", "First Run"), "0");
}

// The records' gate is the machine's and cached; the lock that closes an open rungways dialog
// is the child's own setting, which the adult dialog writes.
TEST_F(ApplicationTest, TheRungwayGateIsTheMachinesAndTheLockTheChilds) {
  int closed = 0;
  // The closer holds a reference to the local counter, so it must be taken out before the test
  // returns; a later refresh would otherwise write to a dead variable.
  SetRungwayDialogCloser([&] { ++closed; });
  EXPECT_TRUE(shell::GetAllowRungwayAccess());
  StoreInt(ids::kSectionRungways, ids::kAllowAccess, 0);
  EXPECT_TRUE(shell::GetAllowRungwayAccess());
  RefreshCachedSettings();
  EXPECT_FALSE(shell::GetAllowRungwayAccess());
  EXPECT_EQ(closed, 0);  // the machine's gate locks no child out
  StartUsers(0);
  GetUserPrefs().SetInt(ids::kSectionRungways, ids::kAllowAccess, 1);
  StoreInt(ids::kSectionRungways, ids::kAllowAccess, 1);
  RefreshCachedSettings();
  EXPECT_TRUE(shell::GetAllowRungwayAccess());
  EXPECT_EQ(closed, 0);
  // Only the child's setting changes here while the machine's stays 1, so the one call of the
  // closer must come from the child's lock.
  GetUserPrefs().SetInt(ids::kSectionRungways, ids::kAllowAccess, 0);
  RefreshCachedSettings();
  EXPECT_TRUE(shell::GetAllowRungwayAccess());  // the records are still read and written
  EXPECT_EQ(closed, 1);
  SetRungwayDialogCloser(nullptr);
}

// A cached object that counts its purges.
class CountedCache : public XPurgeable {
 public:
  CountedCache() : XPurgeable(false) {
    Load();
    SetPriority(1);
  }
  // Counts the call, then lets the base class do the actual purge.
  void Purge() override {
    ++purges;
    XPurgeable::Purge();
  }
  int purges = 0;
};

TEST_F(ApplicationTest, BeforeTheAdultDialogLowMemoryIsPurged) {
  InstallPurgeHandler(0x40000);
  CountedCache cache;
  // Free memory counts the available physical memory twice: once itself, once in the page file.
  platform::SetHostMemoryForTesting(platform::HostMemory{64 * kMB, 3 * kMB, 0, 0});
  PurgeIfMemoryLow();  // 6 MB free: enough
  EXPECT_EQ(cache.purges, 0);
  // One byte less is counted twice: 6 MB less 2 bytes is below the limit, while exactly 6 MB was
  // not.
  platform::SetHostMemoryForTesting(platform::HostMemory{64 * kMB, 3 * kMB - 1, 0, 0});
  PurgeIfMemoryLow();
  EXPECT_EQ(cache.purges, 1);
  RemovePurgeHandler();
}

TEST_F(ApplicationTest, RefreshFollowsTheToolTipSetting) {
  // Off comes before on, so the final 1 must come from the second refresh and not from an earlier
  // test.
  StoreInt(ids::kSectionGeneral, ids::kEnableTooltips, 0);
  RefreshCachedSettings();
  EXPECT_EQ(ToolTipsEnabled, 0);
  StoreInt(ids::kSectionGeneral, ids::kEnableTooltips, 1);
  RefreshCachedSettings();
  EXPECT_EQ(ToolTipsEnabled, 1);
}

}  // namespace
