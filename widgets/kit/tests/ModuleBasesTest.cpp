// The module bases end to end on a window: the layers of an activity screen, the text
// environment handed to the main pane, the archives named after the module and "Win.elf", the
// settings saved while open, and the input thrown away after the fade-in.
#include "KitFixture.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XApplication.h"
#include "framework/display/XTopPane.h"
#include "framework/formats/ElfFormat.h"
#include "framework/core/XFile.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "platform/base/Exceptions.h"
#include "platform/windows/MessageBox.h"
#include "platform/testing/TestMachine.h"
#include "widgets/kit/SBackgroundLayer.h"
#include "widgets/kit/SBaseModule.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/CTextFontList.h"

#include <gtest/gtest.h>

namespace {

using namespace kittest;

// The tests expect the module's default font at this id plus 99999, so SetUp adds the tiny font as
// 399999.
constexpr ModuleId kModule = 300000;

// The application: the archives live in C:\APP; the resource manager's messages are noted;
// the tests' own fetchers stay registered when it shuts down.
class TestApp : public XApplication {
 public:
  // Tests build their Activity in Make, so the application has no module of its own to offer.
  std::unique_ptr<XModule> CreateModule(XWindow*, ModuleId) override { return nullptr; }
  void InitPaths() override { SetAppFolder(XFolderPath("C:\\APP")); }
  void ReleaseResources() override {}
  // Answers IDOK at once, with no box to wait for, and keeps the text so that a test can count the
  // messages of a failed open.
  int Alert(const XString& text) override {
    alerts.push_back(text);
    return IDOK;
  }
  std::vector<std::string> alerts;
};

// The smallest activity that reaches the base class's opening and closing steps. One flag gives it
// a main pane, the other lets the base open its archives, so each test brings in only the part it
// checks.
class Activity : public SBaseModule {
 public:
  Activity(XWindow* window, bool withPane, bool archives) : SBaseModule(window, kModule), withPane_(withPane),
                                                             archives_(archives) {}
  std::string GetName() override { return "Kit"; }
  // Without the flag the base call is skipped and no file has to exist; with it, a missing Kit.elf
  // makes Open throw.
  void OpenResources() override {
    if (archives_) SBaseModule::OpenResources();
  }
  // The pane is both recorded with SetPane and returned. A null result means a module without a
  // main pane, which then gets no text environment.
  XLayerPane* GetLayerPane(XTopPane* top) override {
    if (!withPane_) return nullptr;
    auto* pane = new SKindaPane(top, XRect(0, 0, 640, 480));
    SetPane(pane);
    return pane;
  }
  // The two settings change only after the base's OnOpen has run, and Close is expected to undo
  // both.
  void OnOpen() override {
    SBaseModule::OnOpen();
    // What an activity may change while it is open.
    SetHalfSpeedLoops(true);
    SetInputFilter(XMainWindowServices::kDropQueuedKeys, true);
  }

 private:
  bool withPane_;
  bool archives_;
};

class ModuleBasesTest : public KitTest {
 protected:
  // The base SetUp comes first because the font goes into its fetcher. The font must be there
  // before a module with a main pane opens, or Open throws.
  void SetUp() override {
    KitTest::SetUp();
    XModule::ResetFirstModuleOfRun();
    AddTinyFont(*fetcher, kModule + 99999);
    app.Startup();
  }
  // A test may end with its module open, closed or already deleted. The module goes first, while
  // the application, window and services still exist; KitTest::TearDown clears the service
  // pointers and so comes last. The static resets keep one test's state out of the next.
  void TearDown() override {
    if (module && module->IsOpened()) module->Close();
    module.reset();
    app.Shutdown();
    XModule::ResetFirstModuleOfRun();
    SetImageColorRemap(false);
    KitTest::TearDown();
  }
  // Replaces any earlier module, and the reference is good until the next Make or module.reset().
  // The module is not opened yet, so a test can still prepare settings or files.
  Activity& Make(bool withPane = true, bool archives = false) {
    module = std::make_unique<Activity>(window.get(), withPane, archives);
    return *module;
  }
  static void WriteArchive(const char* path, std::vector<XElfItem> items) {
    const std::vector<BYTE> bytes = BuildElfArchive(std::move(items), false);
    XFile::SaveWholeFile(XFilePath(path), bytes.data(), bytes.size());
  }
  // Copies the characters without the closing zero: "module only" becomes 11 bytes.
  static std::vector<BYTE> Text(const char* s) { return std::vector<BYTE>(s, s + std::strlen(s)); }

  TestApp app;
  std::unique_ptr<Activity> module;
};

TEST_F(ModuleBasesTest, AnActivityScreenIsABackgroundLayerUnderOneAnimationLayer) {
  Activity& m = Make();
  m.Open();
  ASSERT_NE(m.GetBackground(), nullptr);
  auto* animations = dynamic_cast<XAnimationLayer*>(m.GetAnimationLayer());
  ASSERT_NE(animations, nullptr);
  EXPECT_EQ(animations->GetLower(), m.GetBackground());
  EXPECT_EQ(m.GetBackgroundLayer(), nullptr) << "only the animation layer is the module's";
  EXPECT_EQ(m.GetStaticLayer(), nullptr);
  // The offered 1024 by 768 does not matter: an activity keeps its 640 by 480 layout.
  EXPECT_EQ(m.GetLayoutSize(XSize(1024, 768)), XSize(640, 480));
  EXPECT_FALSE(GetImageColorRemap());
}

TEST_F(ModuleBasesTest, TheMainPaneGetsTheTextContextAndTheKeys) {
  Activity& m = Make();
  m.Open();
  CTextEnvironment* environment = m.GetTextEnvironment();
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(GetCurrentTextEnvironment(), environment);
  EXPECT_EQ(environment->GetDefaultFontId(), kModule + 99999);
  ASSERT_NE(GetCurrentFontList(), nullptr);
  EXPECT_EQ(GetCurrentFontList()->GetDefaultFont()->GetId(), kModule + 99999);
  EXPECT_EQ(environment->GetLayer(), m.GetAnimationLayer());
  EXPECT_EQ(GetCommandTarget(), m.GetPane());
  EXPECT_EQ(m.GetPane()->GetTextEnvironment(), environment);
  EXPECT_EQ(m.GetPane()->GetAnimationContextLayer(), m.GetAnimationLayer());
  // The current environment and font list are global, so Close has to clear them along with the
  // module's own pointer; otherwise they would outlast the module's environment.
  m.Close();
  EXPECT_EQ(GetCurrentTextEnvironment(), nullptr);
  EXPECT_EQ(GetCurrentFontList(), nullptr);
  EXPECT_EQ(m.GetTextEnvironment(), nullptr);
}

TEST_F(ModuleBasesTest, AModuleWithoutAMainPaneHasNoEnvironmentAndStaysTheTarget) {
  Activity& m = Make(false);
  m.Open();
  EXPECT_EQ(m.GetTextEnvironment(), nullptr);
  EXPECT_EQ(GetCurrentTextEnvironment(), nullptr);
  // With no pane to take the commands, the module itself is the command target.
  EXPECT_EQ(GetCommandTarget(), &m);
}

TEST_F(ModuleBasesTest, SettingsChangedWhileOpenComeBackWhenItCloses) {
  sound.halfSpeed = false;
  shell.filters[XMainWindowServices::kDropQueuedKeys] = false;
  // Starts true and is not touched by OnOpen, so closing has to keep the earlier value; a close
  // that merely switched the filters off would fail here.
  shell.filters[XMainWindowServices::kCoalesceMoves] = true;
  Activity& m = Make();
  m.Open();
  EXPECT_TRUE(sound.halfSpeed);
  EXPECT_TRUE(shell.filters[XMainWindowServices::kDropQueuedKeys]);
  m.Close();
  EXPECT_FALSE(sound.halfSpeed);
  EXPECT_FALSE(shell.filters[XMainWindowServices::kDropQueuedKeys]);
  EXPECT_TRUE(shell.filters[XMainWindowServices::kCoalesceMoves]);
}

TEST_F(ModuleBasesTest, InputQueuedWhileTheModuleWasBuiltIsThrownAwayAfterTheFadeIn) {
  Activity& m = Make();
  EXPECT_EQ(shell.flushes, 0);
  m.Open();
  EXPECT_EQ(shell.flushes, 1);
}

TEST_F(ModuleBasesTest, AFailedDefaultFontFailsTheOpenAndRestoresNothingItDidNotSave) {
  // Only the sheet's picture is removed. Its character list stays, and the font still cannot load.
  fetcher->Remove('PCX ', kModule + 99999);
  shell.filters[XMainWindowServices::kCoalesceMoves] = true;
  Activity& m = Make();
  EXPECT_THROW(m.Open(), CResourceException);
  EXPECT_EQ(GetCurrentTextEnvironment(), nullptr);
  // The open fails before the filters were saved. Writing back a never-filled false would turn
  // this one off.
  EXPECT_TRUE(shell.filters[XMainWindowServices::kCoalesceMoves]);
  EXPECT_EQ(app.alerts.size(), 1u);
}

class ArchiveTest : public ModuleBasesTest {
 protected:
  void SetUp() override {
    ModuleBasesTest::SetUp();
    machine = std::make_unique<platform::ScopedTestMachine>();
    MakeFolderTree(XFolderPath("C:\\APP"));
    WriteArchive("C:\\APP\\Kit.elf", {{'TEXT', 1, Text("from the module")}, {'TEXT', 2, Text("module only")}});
    // Counted after the base SetUp, so the fixture's own fetchers are included and the tests
    // compare only what the archives add, one for each.
    fetchersBefore = GetFetcherCount();
  }
  // The base goes first: it deletes the module, and with it the open archives, while the test
  // machine that holds their files still exists.
  void TearDown() override {
    ModuleBasesTest::TearDown();
    machine.reset();
  }
  std::unique_ptr<platform::ScopedTestMachine> machine;
  LONG fetchersBefore = 0;
};

TEST_F(ArchiveTest, WinElfIsAskedBeforeTheModulesArchive) {
  // Id 1 is in both archives and id 2 only in Kit.elf. The first read therefore shows which is
  // asked first, and the second that a miss in Win.elf passes on to the module's archive.
  WriteArchive("C:\\APP\\Win.elf", {{'TEXT', 1, Text("from Win.elf")}});
  Activity& m = Make(true, true);
  m.Open();
  EXPECT_EQ(GetFetcherCount(), fetchersBefore + 2);
  EXPECT_EQ(CTextBuffer(1, nullptr, 0).ToString(), "from Win.elf");
  EXPECT_EQ(CTextBuffer(2, nullptr, 0).ToString(), "module only");
  m.Close();
  EXPECT_EQ(GetFetcherCount(), fetchersBefore + 2) << "the archives stay until the module is deleted";
  // Deleting the module, not closing it, takes both fetchers away.
  module.reset();
  EXPECT_EQ(GetFetcherCount(), fetchersBefore);
}

// Win.elf is optional: without it one fetcher is added instead of two, and id 1 comes from
// Kit.elf.
TEST_F(ArchiveTest, WithoutWinElfTheModuleOpensWithItsOwnArchive) {
  Activity& m = Make(true, true);
  m.Open();
  EXPECT_EQ(GetFetcherCount(), fetchersBefore + 1);
  EXPECT_EQ(m.GetWinArchive(), nullptr);
  EXPECT_EQ(CTextBuffer(1, nullptr, 0).ToString(), "from the module");
}

TEST_F(ArchiveTest, AMissingModuleArchiveFailsTheOpen) {
  // Takes away the file that SetUp wrote. Unlike Win.elf this one is required, and the failed open
  // must leave no fetcher registered.
  RemoveFile(XFilePath("C:\\APP\\Kit.elf"));
  Activity& m = Make(true, true);
  EXPECT_THROW(m.Open(), CFileException);
  EXPECT_FALSE(m.IsOpened());
  EXPECT_EQ(GetFetcherCount(), fetchersBefore);
}

}  // namespace
