/*
 * Drives an application through start-up, module switches, quitting and shutdown, with scripted
 * modules and a shell double in place of real windows. A request does not switch by itself: it
 * posts an id that lands in the fixture's queue, and DeliverSwitches hands the id back to
 * OpenModule, so each test decides when a switch happens. The modules write what they are asked to
 * a shared log, and the expected logs pin the order of calls as well as the outcome. The log, the
 * command target and the shell services are global, so the fixture resets them around each test.
 */
#include "AppDoubles.h"
#include "framework/services/tests/ShellDouble.h"
#include "framework/display/XPostedCallback.h"
#include "framework/services/XSoundServices.h"
#include "framework/resources/XElfColorsInitter.h"
#include "framework/resources/XImageResource.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

using Log = std::vector<std::string>;

// A shell whose main window queues the switch messages for the test to hand over.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLog().clear();
    // Stands in for the message queue: the id is only remembered, and the 1 returned tells the
    // application that the post worked.
    shell.postOpenModule = [this](LONG id) {
      posted.push_back(id);
      return BOOL{1};
    };
    shell.postAppExit = [this] { ++exitsPosted; };
    SetShellServices(&shell);
    SetCommandTarget(nullptr);
    // Whether a module is the first of the run is static state of XModule. Without the reset a
    // test would inherit it from the one before and log ":open" where ":open first" is expected.
    XModule::ResetFirstModuleOfRun();
    // Default scripts: may open, may close, does not throw, registers no fetcher. Tests change an
    // entry before the switch is delivered, because CreateModule copies the script into the new
    // module.
    app.modules = {{500000, {}}, {500001, {}}, {600000, {}}};
  }
  void TearDown() override {
    // Comes first, while the shell double is still installed. Tests that shut down themselves run
    // it a second time here, so Shutdown has to bear being repeated.
    app.Shutdown();
    SetShellServices(nullptr);
    SetCommandTarget(nullptr);
    DrainPostedCallbacks();
  }
  // What the main window does with each queued switch message, oldest first.
  void DeliverSwitches() {
    // The id leaves the queue before OpenModule runs, so when an open throws, the failed message
    // is already gone and a later call goes on with the next one.
    while (!posted.empty()) {
      const LONG id = posted.front();
      posted.pop_front();
      app.OpenModule(nullptr, 0, id);
    }
  }
  // The cast holds because TestApp's factory builds nothing but LoggingModule; with no module open
  // the result is null.
  LoggingModule* Current() { return static_cast<LoggingModule*>(GetCurrentModule()); }

  ShellDouble shell;
  std::deque<LONG> posted;
  int exitsPosted = 0;
  // Declared last and so destroyed first, while the shell double and the queue still exist.
  TestApp app;
};

TEST_F(ApplicationTest, TheFirstRequestAtStartUpOpensItsModuleOnlyFromTheLoop) {
  // The request is made inside Init, while Startup is still running, and has to be accepted even
  // then.
  app.onInit = [this] { EXPECT_EQ(app.RequestModule(500001), 1); };
  app.Startup();
  EXPECT_EQ(GetApplication(), &app);
  EXPECT_EQ(GetCommandTarget(), &app);
  EXPECT_EQ(GetCurrentModule(), nullptr);  // nothing switched inside the request
  ASSERT_EQ(posted, std::deque<LONG>{500001});

  DeliverSwitches();
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->GetModuleId(), 500001);
  EXPECT_TRUE(Current()->IsOpened());
  EXPECT_EQ(GetCommandTarget(), Current());
  // A command the module does not handle therefore goes on to the application.
  EXPECT_EQ(Current()->GetNextTarget(), &app);
  EXPECT_EQ(AppLog(), (Log{"500001:resources", "500001:open first"}));
}

TEST_F(ApplicationTest, TwoRequestsInARowSwitchTwiceClosingBeforeOpeningDeletingAfter) {
  app.Startup();
  EXPECT_EQ(app.RequestModule(500001), 1);
  // No module is open yet at either request, so neither logs canClose: the current module is asked
  // when the request is made, not when the switch is delivered.
  EXPECT_EQ(app.RequestModule(500000), 1);
  EXPECT_EQ(posted.size(), 2u);
  DeliverSwitches();
  // The old module is closed before the new one opens but deleted only afterwards, so it is still
  // there to go back to if the new one fails.
  EXPECT_EQ(Current()->GetModuleId(), 500000);
  // Only the first module of the run opens without a screen to fade from.
  EXPECT_EQ(AppLog(), (Log{"500001:resources", "500001:open first", "500001:close",
                           "500000:resources", "500000:open", "500001:deleted"}));
}

TEST_F(ApplicationTest, AModuleThatRefusesToCloseKeepsTheProgramWhereItIs) {
  app.modules[500000].canClose = 0;
  app.Startup();
  app.RequestModule(500000);
  DeliverSwitches();
  AppLog().clear();

  // The refusal comes back from the request itself, before anything is posted, so no queued switch
  // has to be taken back.
  EXPECT_EQ(app.RequestModule(600000), 0);
  EXPECT_TRUE(posted.empty());
  // Quitting depends on the same answer as switching, so the refusal also keeps the exit from
  // being posted.
  EXPECT_EQ(app.QueryQuit(), 0);
  EXPECT_EQ(exitsPosted, 0);
  // The exit command is handled whatever the module answers.
  EXPECT_EQ(GetCommandTarget()->DoCommand(XApplication::kAppExitCommand, 0), 1);
  EXPECT_EQ(exitsPosted, 0);
  EXPECT_EQ(Current()->GetModuleId(), 500000);
  EXPECT_TRUE(Current()->IsOpened());
}

TEST_F(ApplicationTest, QuitPostsTheExitCommandWhenTheModuleAgrees) {
  app.Startup();
  app.RequestModule(500000);
  DeliverSwitches();
  // The module is the current target, so the command starts there, passes on down the chain and is
  // handled by the application.
  EXPECT_EQ(GetCommandTarget()->DoCommand(XApplication::kAppExitCommand, 0), 1);
  EXPECT_EQ(exitsPosted, 1);
  EXPECT_EQ(app.DoCommand(4711, 0), 0);
}

TEST_F(ApplicationTest, AModuleThatRefusesToOpenIsDeletedAndTheOldOneStays) {
  app.modules[600000].canOpen = 0;
  app.Startup();
  app.RequestModule(500000);
  DeliverSwitches();
  // Kept to compare addresses: staying means the very same object, not a new module with the same
  // id.
  LoggingModule* before = Current();
  AppLog().clear();

  app.RequestModule(600000);
  DeliverSwitches();
  EXPECT_EQ(Current(), before);
  EXPECT_TRUE(before->IsOpened());
  // CanOpen is not logged, but the missing 500000:close shows that it is asked before the old
  // module is touched, so a refusal leaves nothing to roll back.
  EXPECT_EQ(AppLog(), (Log{"500000:canClose", "600000:deleted"}));
}

TEST_F(ApplicationTest, AFailingOpenRollsBackToTheOldModuleWithoutRegisteringItTwice) {
  app.modules[600000].throwInOpen = true;
  app.Startup();
  app.RequestModule(500000);
  DeliverSwitches();
  LoggingModule* before = Current();
  AppLog().clear();

  app.RequestModule(600000);
  // The rollback is complete before the exception leaves OpenModule, so a handler finds the state
  // checked below.
  EXPECT_THROW(DeliverSwitches(), CFileException);
  EXPECT_EQ(Current(), before);
  EXPECT_TRUE(before->IsOpened());
  EXPECT_EQ(GetCommandTarget(), before);
  // The new module's failed Open closed it; the old module opens again without its
  // resource sources being registered a second time.
  EXPECT_EQ(AppLog(), (Log{"500000:canClose", "500000:close", "600000:resources", "600000:open",
                           "600000:close", "600000:deleted", "500000:open"}));
}

TEST_F(ApplicationTest, TheOldModuleReopenedAfterAFailedSwitchHasItsArchiveRegisteredOnce) {
  app.modules[500000].registersArchive = true;
  // Both modules register a fetcher. The failing one adds its own in OpenResources, before OnOpen
  // throws, and its destructor takes it out again, so the count goes from 1 to 2 and back to 1.
  app.modules[600000] = {.registersArchive = true};
  // Has to follow the line above, which replaces the whole script and would set this back to
  // false.
  app.modules[600000].throwInOpen = true;
  app.Startup();
  app.RequestModule(500000);
  DeliverSwitches();
  ASSERT_EQ(GetFetcherCount(), 1);
  XResourceFetcher* archive = GetFetcherAt(0);

  app.RequestModule(600000);
  EXPECT_THROW(DeliverSwitches(), CFileException);
  EXPECT_EQ(GetFetcherCount(), 1);
  // The same pointer as well as the same count: reopening neither added a second archive nor
  // replaced the first.
  EXPECT_EQ(GetFetcherAt(0), archive);
  app.Shutdown();
  EXPECT_EQ(GetFetcherCount(), 0);
}

TEST_F(ApplicationTest, ShutdownUnregistersEveryFetcher) {
  app.Startup();
  // These two belong to no module, so no module destructor takes them out; Shutdown itself has to.
  RegisterFetcher(new EmptyFetcher);
  RegisterFetcher(new EmptyFetcher);
  app.Shutdown();
  EXPECT_EQ(GetFetcherCount(), 0);
}

TEST_F(ApplicationTest, AFailingFirstModuleLeavesNoModuleAndTheApplicationAsTarget) {
  app.modules[500001].throwInOpen = true;
  app.Startup();
  app.RequestModule(500001);
  EXPECT_THROW(DeliverSwitches(), CFileException);
  EXPECT_EQ(GetCurrentModule(), nullptr);
  EXPECT_EQ(GetCommandTarget(), &app);
  // The screen was still never shown: the next module is the first of the run.
  AppLog().clear();
  app.RequestModule(500000);
  DeliverSwitches();
  EXPECT_EQ(AppLog(), (Log{"500000:resources", "500000:open first"}));
  // A successful open clears the flag; the failed one above had left it set.
  EXPECT_FALSE(XModule::IsFirstModuleOfRun());
}

// With no module open and no request pending nothing can draw or take input: the run ends,
// with an error, whether the module failed, refused or was unknown; a failure is reported by
// its exception, the others by the application.
TEST_F(ApplicationTest, AFirstModuleThatDoesNotOpenEndsTheRunWithAnError) {
  // One way for the first module not to open, and how it shows: as an exception out of OpenModule
  // or as a report through the shell.
  struct Case {
    const char* name;
    ModuleId id;
    ModuleScript script;
    bool throws;
    int reports;
  };
  const Case cases[] = {
      {"failing", 500001, {.throwInOpen = true}, true, 0},
      {"refusing", 500001, {.canOpen = 0}, false, 1},
      {"unknown", 123, {}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the case before. On the first pass this is a Shutdown with no Startup ahead of it,
    // which has to work too.
    app.Shutdown();
    exitsPosted = 0;
    shell.reports.clear();
    // In the unknown case this only puts 500001 back to the default script; the id requested is
    // 123, which the map lacks, so the factory returns null.
    app.modules[500001] = c.script;
    app.Startup();
    // From the second case on this also shows that the error code of the case before does not
    // survive a restart.
    EXPECT_EQ(app.GetExitCode(), 0);
    app.RequestModule(c.id);
    if (c.throws) {
      EXPECT_THROW(DeliverSwitches(), CFileException);
    } else {
      DeliverSwitches();
    }
    EXPECT_EQ(GetCurrentModule(), nullptr);
    EXPECT_EQ(exitsPosted, 1);
    EXPECT_EQ(app.GetExitCode(), XApplication::kNoModuleExitCode);
    EXPECT_EQ(static_cast<int>(shell.reports.size()), c.reports);
  }
}

// A request still waiting may open a module: a failure before it ends nothing.
TEST_F(ApplicationTest, AFailureWithARequestPendingOrAModuleOpenEndsNothing) {
  app.modules[500001].throwInOpen = true;
  app.Startup();
  app.RequestModule(500001);
  app.RequestModule(500000);
  EXPECT_THROW(app.OpenModule(nullptr, 0, posted.front()), CFileException);
  // The id was only looked at above, so it is dropped by hand; DeliverSwitches would otherwise
  // hand it over a second time.
  posted.pop_front();
  DeliverSwitches();
  ASSERT_NE(Current(), nullptr);
  // Now 500000 is open, so the failing module has something to roll back to and the run goes on.
  app.RequestModule(500001);
  EXPECT_THROW(DeliverSwitches(), CFileException);
  EXPECT_EQ(Current()->GetModuleId(), 500000);
  EXPECT_EQ(exitsPosted, 0);
  EXPECT_EQ(app.GetExitCode(), 0);
}

TEST_F(ApplicationTest, UnknownIdsAndSwitchMessagesItDidNotPostAreIgnored) {
  app.Startup();
  app.RequestModule(500000);
  DeliverSwitches();
  LoggingModule* before = Current();
  AppLog().clear();

  // Posted by someone else: never reaches the factory.
  EXPECT_FALSE(app.OpenModule(nullptr, 0, 600000));
  EXPECT_FALSE(app.OpenModule(nullptr, 7, 500000));
  // The one call is from opening 500000 at the start.
  EXPECT_EQ(app.factoryCalls, 1);

  // Requested by the program but unknown to the factory: the current module stays open.
  EXPECT_EQ(app.RequestModule(123), 1);
  DeliverSwitches();
  EXPECT_EQ(app.factoryCalls, 2);
  EXPECT_EQ(Current(), before);
  EXPECT_TRUE(before->IsOpened());
  // The module was asked when the request was made, before the factory turned out not to know the
  // id, and it was never closed.
  EXPECT_EQ(AppLog(), (Log{"500000:canClose"}));
  // A request that led nowhere is used up as well, so it cannot match a later message with the
  // same id.
  EXPECT_EQ(app.GetPendingModuleRequestCount(), 0);

  // A request is honoured once: the same message again is someone else's.
  EXPECT_EQ(app.RequestModule(600000), 1);
  DeliverSwitches();
  EXPECT_EQ(Current()->GetModuleId(), 600000);
  EXPECT_FALSE(app.OpenModule(nullptr, 0, 600000));
  EXPECT_EQ(Current()->GetModuleId(), 600000);
}

TEST_F(ApplicationTest, WithoutAMainWindowARequestFailsAndLeavesNothingPending) {
  shell.postOpenModule = nullptr;  // the shell has no main window
  shell.postAppExit = nullptr;
  app.Startup();
  EXPECT_EQ(app.RequestModule(500000), 0);
  // A request whose post failed has to be withdrawn, or a stray message for 500000 would pass as
  // requested; the next line sends just that.
  EXPECT_EQ(app.GetPendingModuleRequestCount(), 0);
  EXPECT_FALSE(app.OpenModule(nullptr, 0, 500000));
  EXPECT_EQ(app.QueryQuit(), 1);  // nothing to post to; nothing happens
}

TEST_F(ApplicationTest, ShutdownClosesAndDeletesTheModuleAndHandsBackTheTarget) {
  app.Startup();
  app.RequestModule(500000);
  DeliverSwitches();
  AppLog().clear();
  app.Shutdown();
  // There is no canClose here: Shutdown does not ask, so a module cannot refuse it.
  EXPECT_EQ(AppLog(), (Log{"500000:close", "500000:deleted"}));
  EXPECT_EQ(GetCurrentModule(), nullptr);
  EXPECT_EQ(GetApplication(), nullptr);
  EXPECT_EQ(GetCommandTarget(), nullptr);

  // Without a module it only releases and hands back.
  app.Startup();
  app.Shutdown();
  EXPECT_EQ(GetCommandTarget(), nullptr);
  EXPECT_EQ(GetApplication(), nullptr);
}

TEST_F(ApplicationTest, AFailingInitShutsDownAndPassesTheErrorOn) {
  // Thrown after XApplication::Init has run, so there is set-up to undo before the exception
  // leaves Startup.
  app.onInit = [] { throw CResourceException("no colours"); };
  EXPECT_THROW(app.Startup(), CResourceException);
  EXPECT_EQ(GetApplication(), nullptr);
  EXPECT_EQ(GetCommandTarget(), nullptr);
}

}  // namespace

namespace {

// Records the calls that size and free the pool and gives neutral answers to the rest.
// SetSoundPoolSize returns what it was given, so the caller sees its full request granted.
class SoundDouble : public XSoundServices {
 public:
  std::vector<std::string> calls;
  void SetSoundChannelCount(int n) override { calls.push_back("channels " + std::to_string(n)); }
  int SetSoundPoolSize(int n) override {
    calls.push_back("pool " + std::to_string(n));
    return n;
  }
  void FreeSoundPool() override { calls.push_back("free pool"); }
  void FreeUnusedSoundRefs() override {}
  bool GetHalfSpeedLoops() override { return false; }
  void SetHalfSpeedLoops(bool) override {}
  bool HasSoundRef(LONG) override { return false; }
  bool IsSoundResourceType(DWORD) override { return false; }
  void PlayPooledSound(LONG) override {}
  void PreloadSound(LONG) override {}
  int PlayPooled(XPooledChannel&, LONG, int) override { return 0; }
  void StopPooled(XPooledChannel&) override {}
  bool IsPooledPlaying(XPooledChannel&) override { return false; }
  void SetPooledVolume(XPooledChannel&) override {}
  std::unique_ptr<XSoundRefUse> UseSoundRef(LONG) override { return nullptr; }
};

TEST_F(ApplicationTest, StartUpRegistersTheImageAndColourTableTypes) {
  app.Startup();
  // The trailing space belongs to the type: these are four-character constants, and three
  // characters would give another value.
  EXPECT_TRUE(IsImageType('PCX '));
  EXPECT_TRUE(IsImageType('IMG '));
  EXPECT_TRUE(ColorsCreators().HasType('PAL '));
}

TEST_F(ApplicationTest, StartUpSetsUpTheSoundChannelsAndShutdownFreesThePool) {
  SoundDouble sound;
  // Installed before Startup, which sets up the channels and the pool through the services in
  // place at that time.
  SetSoundServices(&sound);
  app.Startup();
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"channels 8", "pool 4"}));
  app.Shutdown();
  EXPECT_EQ(sound.calls.back(), "free pool");
  // The double is a local, so the global pointer is cleared before it goes out of scope. The
  // Shutdown in TearDown then runs without sound services.
  SetSoundServices(nullptr);
}

}  // namespace
