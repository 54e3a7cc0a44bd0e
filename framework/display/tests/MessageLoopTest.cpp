// The real message loop on the headless backend and its virtual clock.
#include "AppDoubles.h"
#include "framework/services/tests/ShellDouble.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "framework/display/XPostedCallback.h"
#include "framework/display/XTimer.h"
#include "platform/base/Clock.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/MessageQueue.h"
#include "platform/base/Trace.h"
#include "platform/windows/VirtualKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class CountingTimer : public XTimer {
 public:
  explicit CountingTimer(int interval) { Init(nullptr, interval); }
  void Fire() override { fires.push_back(timeGetTime()); }
  std::vector<DWORD> fires;
};

class CallbackProbe : public XPostedCallback {
 public:
  explicit CallbackProbe(std::function<void()> f) : f_(std::move(f)) {}
  void Run() override { f_(); }

 private:
  std::function<void()> f_;
};

// An application whose idle hooks are logged.
class IdleApp : public TestApp {
 public:
  void OnIdleStart() override { AppLog().push_back("idle start"); }
  void OnIdleEnd() override { AppLog().push_back("idle end"); }
  void OnIdle() override { ++idlePasses; }
  int idlePasses = 0;
};

class MessageLoopTest : public platform::testing::HeadlessTest {
 protected:
  MessageLoopTest() : HeadlessTest({.quitWhenIdle = false}) {}
  void SetUp() override {
    HeadlessTest::SetUp();
    backend = &HeadlessTest::backend();
    AppLog().clear();
    SetCommandTarget(nullptr);
    XModule::ResetFirstModuleOfRun();
    // The shell's main-window services go to the frame, as the program's shell does it.
    shell.postOpenModule = [this](LONG id) { return frame.PostOpenModule(id); };
    shell.postAppExit = [this] { frame.PostAppExit(); };
    SetShellServices(&shell);
    app.modules = {{500000, {}}, {500001, {}}, {600000, {}}};
    ASSERT_TRUE(frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix"));
    loop = std::make_unique<XMessageLoop>(frame);
  }
  void TearDown() override {
    app.Shutdown();
    if (frame.IsCreated()) frame.Destroy();
    SetShellServices(nullptr);
    SetCommandTarget(nullptr);
    DrainPostedCallbacks();
    HeadlessTest::TearDown();
  }
  LoggingModule* Current() { return static_cast<LoggingModule*>(GetCurrentModule()); }
  // What the modules were asked, without the idle hooks.
  static Log ModuleLog() {
    Log out;
    for (const std::string& s : AppLog()) {
      if (s.rfind("idle", 0) != 0) out.push_back(s);
    }
    return out;
  }
  platform::HeadlessBackend* backend = nullptr;
  ShellDouble shell;
  XMainFrame frame;
  IdleApp app;
  std::unique_ptr<XMessageLoop> loop;
};

TEST_F(MessageLoopTest, TimersRunOnlyWhileTheMainWindowIsActive) {
  app.Startup();
  CountingTimer every(0);
  CountingTimer second(1000);
  ASSERT_TRUE(loop->RunFor(3000));
  // Frame timer 0 and the idle passes keep a zero-interval timer going all the time.
  ASSERT_GT(every.fires.size(), 60u);
  for (size_t i = 1; i < every.fires.size(); ++i) {
    EXPECT_LE(every.fires[i] - every.fires[i - 1], XMessageLoop::kIdleTickMs + 1) << i;
  }
  EXPECT_GE(second.fires.size(), 2u);
  EXPECT_LE(second.fires.size(), 3u);

  platform::WindowSystem::SetActive(nullptr);
  const size_t before = every.fires.size();
  const size_t beforeSecond = second.fires.size();
  ASSERT_TRUE(loop->RunFor(5000));
  EXPECT_EQ(every.fires.size(), before);
  EXPECT_EQ(second.fires.size(), beforeSecond);

  // Back in front: no catch-up, the one-second timer fires once.
  platform::WindowSystem::SetActive(&frame);
  ASSERT_TRUE(loop->RunFor(100));
  EXPECT_EQ(second.fires.size(), beforeSecond + 1);
  EXPECT_GT(every.fires.size(), before);
}

TEST_F(MessageLoopTest, IdlePassesTickAtMostEvery40Milliseconds) {
  app.Startup();
  // Without frame timer 0 only the idle passes tick; a faster timer of the thread keeps the
  // loop waking up every 5 ms.
  KillTimer(&frame, XMainFrame::kFrameTimer);
  SetTimer(nullptr, 0, 5, nullptr);
  CountingTimer every(0);
  ASSERT_TRUE(loop->RunFor(1000));
  ASSERT_GT(every.fires.size(), 15u);
  for (size_t i = 1; i < every.fires.size(); ++i) {
    const DWORD gap = every.fires[i] - every.fires[i - 1];
    EXPECT_GT(gap, XMessageLoop::kIdleTickMs) << i;
    EXPECT_LE(gap, XMessageLoop::kIdleTickMs + 12) << i;
  }
}

TEST_F(MessageLoopTest, PostedCallbacksRunBeforeTheNextMessageAndAtIdle) {
  app.Startup();
  Log seen;
  auto* first = new CallbackProbe([&seen] { seen.push_back("callback"); });
  first->Post();
  // A message already waiting: the callback still runs before it is handled.
  struct Probe : platform::Window {
    Log* seen;
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
      if (msg == WM_USER + 1) seen->push_back("message");
      return DefWindowProc(msg, w, l);
    }
  } probe;
  probe.seen = &seen;
  ASSERT_TRUE(probe.Create(nullptr, RECT{0, 0, 10, 10}, 0));
  PostMessage(&probe, WM_USER + 1, 0, 0);
  loop->Step();
  EXPECT_EQ(seen, (Log{"callback", "message"}));

  // Posted from a timer: run by the next idle pass or message, within the same frame.
  struct Poster : XTimer {
    Log* seen;
    explicit Poster(Log* s) : seen(s) { Init(nullptr, 100); }
    void Fire() override {
      (new CallbackProbe([s = seen] { s->push_back("from timer"); }))->Post();
    }
  } poster(&seen);
  ASSERT_TRUE(loop->RunFor(150));
  EXPECT_EQ(seen.back(), "from timer");
  EXPECT_EQ(GetPostedCallbackCount(), 0);
  probe.Destroy();
}

TEST_F(MessageLoopTest, CommandsPostedFromATimerReachTheModuleInOrderFromTheLoop) {
  app.Startup();
  app.RequestModule(500000);
  ASSERT_TRUE(loop->RunFor(20));
  AppLog().clear();

  struct Poster : XTimer {
    Poster() { Init(nullptr, 100); }
    void Fire() override {
      AppLog().push_back("fire");
      PostCommand(GetCommandTarget(), 1);
      // Posted while the drain runs: still in the same drain, after every older one.
      (new CallbackProbe([] {
        AppLog().push_back("callback");
        PostCommand(GetCommandTarget(), 3);
      }))->Post();
      PostCommand(GetCommandTarget(), 2);
    }
  } poster;
  poster.Suspend();
  ASSERT_TRUE(loop->RunFor(500));
  EXPECT_TRUE(AppLog().empty());  // suspended: skipped

  poster.Resume();  // late by several intervals: fires once at the next tick, no catch-up
  ASSERT_TRUE(loop->RunFor(50));
  EXPECT_EQ(ModuleLog(),
            (Log{"fire", "500000:cmd1", "callback", "500000:cmd2", "500000:cmd3"}));
  EXPECT_EQ(GetPostedCallbackCount(), 0);
}

TEST_F(MessageLoopTest, ModulesSwitchFromTheLoopWithRefusalAndRollBack) {
  platform::Trace::StartCapture();
  app.modules[600000].throwInOpen = true;
  app.onInit = [this] { app.RequestModule(500001); };
  app.Startup();
  EXPECT_EQ(GetCurrentModule(), nullptr);
  ASSERT_TRUE(loop->RunFor(20));
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->GetModuleId(), 500001);
  EXPECT_EQ(ModuleLog(), (Log{"500001:resources", "500001:open first"}));

  EXPECT_EQ(app.RequestModule(500000), 1);
  EXPECT_EQ(Current()->GetModuleId(), 500001);  // only the loop switches
  ASSERT_TRUE(loop->RunFor(20));
  EXPECT_EQ(Current()->GetModuleId(), 500000);

  // A module that refuses to open: the current one stays, untouched.
  app.modules[700000].canOpen = 0;
  AppLog().clear();
  EXPECT_EQ(app.RequestModule(700000), 1);
  ASSERT_TRUE(loop->RunFor(20));
  EXPECT_EQ(Current()->GetModuleId(), 500000);
  EXPECT_EQ(ModuleLog(), (Log{"500000:canClose", "700000:deleted"}));

  // A failing open: the error reaches the shell's report and the loop goes on.
  AppLog().clear();
  app.RequestModule(600000);
  ASSERT_TRUE(loop->RunFor(20));
  EXPECT_EQ(Current()->GetModuleId(), 500000);
  EXPECT_TRUE(Current()->IsOpened());
  ASSERT_EQ(shell.reports.size(), 1u);
  EXPECT_EQ(ModuleLog(), (Log{"500000:canClose", "500000:close", "600000:resources",
                           "600000:open", "600000:close", "600000:deleted", "500000:open"}));

  app.RequestModule(4711);
  ASSERT_TRUE(loop->RunFor(20));
  const auto trace = platform::Trace::Captured();
  platform::Trace::StopCapture();
  Log switches;
  for (const std::string& line : trace) {
    if (line.rfind("module ", 0) == 0) switches.push_back(line);
  }
  EXPECT_EQ(switches, (Log{"module id=500001 result=open", "module id=500000 result=open",
                           "module id=700000 result=refused", "module id=600000 result=failed",
                           "module id=4711 result=unknown"}));
}

TEST_F(MessageLoopTest, OnlyTheSwitchMessagesThatTheProgramPostedAreHonoured) {
  app.Startup();
  app.RequestModule(500000);
  ASSERT_TRUE(loop->RunFor(20));
  LoggingModule* before = Current();

  // Sent instead of posted, even with an id the program asked for: ignored.
  app.RequestModule(600000);
  SendMessage(&frame, XApplication::kSwitchModuleMessage, 0, 600000);
  EXPECT_EQ(Current(), before);
  // Posted by someone else: ignored; the factory is not even asked.
  const int calls = app.factoryCalls;
  PostMessage(&frame, XApplication::kSwitchModuleMessage, 0, 500001);
  ASSERT_TRUE(loop->RunFor(20));
  EXPECT_EQ(app.factoryCalls, calls + 1);  // the program's own request only
  EXPECT_EQ(Current()->GetModuleId(), 600000);
}

TEST_F(MessageLoopTest, AMissingResourceIsAlertedWhileTheApplicationRuns) {
  app.Startup();
  EXPECT_THROW(FetchResource('PCX ', 4242), CResourceException);
  EXPECT_EQ(app.alerts, std::vector<std::string>{MissingResourceText('PCX ', 4242)});
  EXPECT_EQ(app.alertAnswers, std::vector<int>{IDOK});

  app.Shutdown();
  EXPECT_THROW(FetchResource('PCX ', 4242), CResourceException);
  EXPECT_EQ(app.alerts.size(), 1u);
}

TEST_F(MessageLoopTest, QuitEndsTheLoopButTheCloseAsksTheModuleAgain) {
  app.Startup();
  app.RequestModule(500000);
  ASSERT_TRUE(loop->RunFor(20));

  EXPECT_EQ(app.QueryQuit(), 1);
  Current()->script_.canClose = 0;  // changes its mind before the exit command arrives
  ASSERT_TRUE(loop->RunFor(50));
  EXPECT_TRUE(frame.IsCreated());

  Current()->script_.canClose = 1;
  EXPECT_EQ(app.QueryQuit(), 1);
  EXPECT_FALSE(loop->RunFor(50));
  EXPECT_TRUE(loop->HasQuit());
  EXPECT_EQ(loop->GetExitCode(), 0);
  EXPECT_FALSE(frame.IsCreated());
}

TEST_F(MessageLoopTest, AnIdlePhaseEndsWithInputButNotWithTimersOrMoves) {
  app.Startup();
  ASSERT_TRUE(loop->RunFor(100));
  EXPECT_EQ(AppLog(), Log{"idle start"});
  EXPECT_GT(app.idlePasses, 5);

  platform::BackendEvent move;
  move.type = platform::BackendEvent::Type::MouseMove;
  move.x = 10;
  move.y = 10;
  backend->Inject(move);
  ASSERT_TRUE(loop->RunFor(50));
  EXPECT_EQ(AppLog(), Log{"idle start"});

  platform::BackendEvent key;
  key.type = platform::BackendEvent::Type::KeyDown;
  key.vk = VK_SPACE;
  backend->Inject(key);
  ASSERT_TRUE(loop->RunFor(50));
  EXPECT_EQ(AppLog(), (Log{"idle start", "idle end", "idle start"}));
}

}  // namespace
