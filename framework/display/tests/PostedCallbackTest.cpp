/*
 * Posts callbacks and commands to one process-wide queue, drains it by hand and checks what ran,
 * in what order, and what was freed. Each callback appends its name to a shared log when it runs
 * and raises a shared count when it is destroyed; both are reset before every test. Nothing runs
 * at the time of posting, so a test can repost, delete a callback or delete a command's target
 * before the drain. The last test covers callbacks that throw, with and without a shell to report
 * to.
 */
#include "framework/display/XCmdTarget.h"
#include "framework/display/XPostedCallback.h"
#include "framework/services/XShellServices.h"
#include "framework/services/tests/ShellDouble.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_runs;
int g_deleted = 0;

class Step : public XPostedCallback {
 public:
  explicit Step(std::string name, std::function<void()> body = {})
      : name_(std::move(name)), body_(std::move(body)) {}
  ~Step() override { ++g_deleted; }
  void Run() override {
    g_runs.push_back(name_);
    if (body_) body_();
  }
  std::string name_;
  std::function<void()> body_;
};

class PostedCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_runs.clear();
    g_deleted = 0;
  }
  // A shell local to a test is already destroyed here, so the pointer is cleared before the drain
  // can use it. Draining keeps leftover callbacks out of the next test.
  void TearDown() override {
    SetShellServices(nullptr);
    DrainPostedCallbacks();
  }
};

// A2 is posted while A runs, when B and C are already waiting, so it joins behind them and runs
// last.
TEST_F(PostedCallbackTest, OldestFirstAndPostsDuringADrainRunInTheSameDrain) {
  (new Step("A", [] { (new Step("A2"))->Post(); }))->Post();
  (new Step("B"))->Post();
  (new Step("C"))->Post();
  DrainPostedCallbacks();
  EXPECT_EQ(g_runs, (std::vector<std::string>{"A", "B", "C", "A2"}));
  EXPECT_EQ(g_deleted, 4);
  EXPECT_EQ(GetPostedCallbackCount(), 0);
}

TEST_F(PostedCallbackTest, ACallbackIsQueuedAtMostOnce) {
  auto* once = new Step("once");
  once->Post();
  once->Post();  // already queued: stays where it is
  (new Step("other"))->Post();
  once->Post();
  EXPECT_EQ(GetPostedCallbackCount(), 2);
  DrainPostedCallbacks();
  EXPECT_EQ(g_runs, (std::vector<std::string>{"once", "other"}));
  EXPECT_EQ(g_deleted, 2) << "run and freed once";
}

TEST_F(PostedCallbackTest, KeptCallbacksSurviveAndMayRepostThemselves) {
  int rounds = 0;
  Step kept("kept");
  // This callback lives on the stack, so automatic deletion must be off before the drain reaches
  // it.
  kept.SetAutoDelete(false);
  kept.body_ = [&] {
    if (++rounds < 3) kept.Post();
  };
  kept.Post();
  DrainPostedCallbacks();
  EXPECT_EQ(rounds, 3) << "a callback that posts itself keeps the drain going";
  EXPECT_EQ(g_deleted, 0);

  // An auto-deleting one that reposts itself is freed only after its last run.
  auto* again = new Step("again");
  // The counter lives in the closure, which the callback owns. The first run makes n 1 and
  // reposts, the second makes it 2 and stops, so freeing after the first run would destroy the
  // closure still needed.
  again->body_ = [again, n = 0]() mutable {
    if (++n < 2) again->Post();
  };
  again->Post();
  DrainPostedCallbacks();
  EXPECT_EQ(g_deleted, 1);

  // Deleting a queued callback takes it off the queue.
  auto* dropped = new Step("dropped");
  dropped->Post();
  delete dropped;
  DrainPostedCallbacks();
  EXPECT_EQ(g_runs.back(), "again");
}

TEST_F(PostedCallbackTest, PostedCommandsArriveInOrderWithTheTargetAsData) {
  struct Target : XCmdTarget {
    int OnCommand(LONG id, LPARAM data) override {
      got.push_back(id);
      self = data;
      return 1;
    }
    std::vector<LONG> got;
    LPARAM self = 0;
  } target;
  PostCommand(&target, 'A');
  PostCommand(&target, 'B');
  // A command without a target is accepted and reaches nobody, and C behind it still arrives.
  PostCommand(nullptr, 'X');
  PostCommand(&target, 'C');
  EXPECT_TRUE(target.got.empty()) << "nothing is delivered before the drain";
  DrainPostedCallbacks();
  EXPECT_EQ(target.got, (std::vector<LONG>{'A', 'B', 'C'}));
  EXPECT_EQ(target.self, reinterpret_cast<LPARAM>(&target));

  // A target deleted before the drain receives nothing (its commands go nowhere), and the
  // others' commands still arrive.
  struct Logged : XCmdTarget {
    explicit Logged(std::string n) : name(std::move(n)) {}
    int OnCommand(LONG id, LPARAM) override {
      g_runs.push_back(name + " " + std::to_string(id));
      return 1;
    }
    std::string name;
  };
  g_runs.clear();
  auto* gone = new Logged("gone");
  Logged kept("kept");
  // The doomed target's commands stand on both sides of the surviving one, so the drain has to get
  // past a dead target both before and after delivering E.
  PostCommand(gone, 'D');
  PostCommand(&kept, 'E');
  PostCommand(gone, 'F');
  EXPECT_EQ(GetPostedCallbackCount(), 3);
  delete gone;
  DrainPostedCallbacks();
  EXPECT_EQ(GetPostedCallbackCount(), 0);
  EXPECT_EQ(g_runs, (std::vector<std::string>{"kept " + std::to_string('E')}));
}

TEST_F(PostedCallbackTest, ClassLibraryExceptionGoesToTheShellAsFatal) {
  ShellDouble shell;
  SetShellServices(&shell);
  (new Step("bad", [] { throw CResourceException("missing"); }))->Post();
  (new Step("after"))->Post();
  // The drain carries on after the report: the count of 2 covers the callback that threw and the
  // one queued behind it.
  DrainPostedCallbacks();
  ASSERT_EQ(shell.reports.size(), 1u);
  EXPECT_EQ(shell.reports[0], "fatal:missing");
  EXPECT_EQ(g_deleted, 2);

  // Without a shell the exception reaches the caller, and the callback is still freed.
  SetShellServices(nullptr);
  (new Step("bad", [] { throw CUserException(); }))->Post();
  EXPECT_THROW(DrainPostedCallbacks(), CUserException);
  EXPECT_EQ(g_deleted, 3);
}

}  // namespace
