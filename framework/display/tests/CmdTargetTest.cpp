/*
 * Checks the chain of command targets and the single current target. A command starts at one
 * target and follows the next links until a target answers that it handled it; the current role
 * changes hands by asking the new target and then the old one, and passes down the chain when its
 * holder is deleted. Probes write each question and notification to a shared log under their own
 * name, so the tests compare exact order, and clearing the log marks where the part under test
 * begins.
 */
#include "framework/display/XCmdTarget.h"
#include "framework/display/XPostedCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

// A target that records what it is asked and told, answering as configured.
class Probe : public XCmdTarget {
 public:
  // With the defaults a probe takes and gives up the role when asked and passes each command on,
  // as no test sends the id -1.
  Probe(std::string name, XCmdTarget* next, int canBecome = 1, int canResign = 1, LONG handles = -1)
      : XCmdTarget(next), name_(std::move(name)), canBecome_(canBecome), canResign_(canResign),
        handles_(handles) {}
  int OnCommand(LONG id, LPARAM) override {
    g_log.push_back(name_ + ":cmd" + std::to_string(id));
    // After delete this no member may be read, so the branch returns at once instead of reaching
    // the comparison with handles_. The 0 lets the command go on down the chain.
    if (deleteSelfOn_ == id) {
      delete this;
      return 0;
    }
    return id == handles_ ? 1 : 0;
  }
  int CanBecomeTarget() override {
    g_log.push_back(name_ + ":canBecome");
    return canBecome_;
  }
  int CanResignTarget(XCmdTarget*) override {
    g_log.push_back(name_ + ":canResign");
    return canResign_;
  }
  void OnBecomeTarget(XCmdTarget* previous) override {
    g_log.push_back(name_ + ":became");
    // Kept for comparing addresses only: when the role passes on because its holder is deleted,
    // this is the dying target and must not be followed.
    previousSeen_ = previous;
  }
  std::string name_;
  int canBecome_, canResign_;
  LONG handles_;
  LONG deleteSelfOn_ = -1;
  XCmdTarget* previousSeen_ = nullptr;
};

class CmdTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    SetCommandTarget(nullptr);
  }
  void TearDown() override {
    SetCommandTarget(nullptr);
    DrainPostedCallbacks();
  }
};

TEST_F(CmdTargetTest, CommandsTravelDownTheChainUntilHandled) {
  // Built from the end of the chain: app handles 7, module handles 5 and pane nothing.
  Probe app("app", nullptr, 1, 1, 7);
  Probe module("module", &app, 1, 1, 5);
  Probe pane("pane", &module, 0, 1, -1);

  EXPECT_EQ(pane.DoCommand(5, 0), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"pane:cmd5", "module:cmd5"}));
  g_log.clear();
  EXPECT_EQ(pane.DoCommand(7, 0), 1);
  EXPECT_EQ(g_log.back(), "app:cmd7");
  g_log.clear();
  EXPECT_EQ(pane.DoCommand(9, 0), 0) << "unhandled commands end at the last target";
  EXPECT_EQ(g_log.size(), 3u);
  EXPECT_EQ(pane.SendCommand(9, 0), 1) << "SendCommand answers 1 whatever the chain said";
  g_log.clear();
  EXPECT_EQ(pane.DoCommand(0, 0), 0);
  EXPECT_TRUE(g_log.empty()) << "command 0 reaches nobody";
}

TEST_F(CmdTargetTest, HandlerDeletingItsOwnTargetStillPassesTheCommandOn) {
  Probe app("app", nullptr, 1, 1, 3);
  // On the heap because it deletes itself in its handler; the test must not touch it after
  // DoCommand.
  auto* dialog = new Probe("dialog", &app);
  dialog->deleteSelfOn_ = 3;
  // The link to app has to be read before the handler runs, since the dialog no longer exists when
  // it returns.
  EXPECT_EQ(dialog->DoCommand(3, 0), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"dialog:cmd3", "app:cmd3"}));
}

TEST_F(CmdTargetTest, SetCommandTargetAsksNewThenOldAndCanBeRefused) {
  Probe a("a", nullptr);
  Probe b("b", nullptr);
  Probe plain("plain", nullptr, 0);
  ASSERT_EQ(SetCommandTarget(&a), 1);
  EXPECT_EQ(a.previousSeen_, nullptr);
  g_log.clear();

  EXPECT_EQ(SetCommandTarget(&a), 1);
  EXPECT_TRUE(g_log.empty()) << "setting the current target again asks nobody";

  EXPECT_EQ(SetCommandTarget(&plain), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"plain:canBecome"})) << "the new target is asked first";
  EXPECT_EQ(GetCommandTarget(), &a);

  g_log.clear();
  a.canResign_ = 0;
  // Both sides have to agree: b accepts but a does not let go, so b is never told that it became
  // the target.
  EXPECT_EQ(SetCommandTarget(&b), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:canBecome", "a:canResign"}));
  EXPECT_EQ(GetCommandTarget(), &a);

  a.canResign_ = 1;
  g_log.clear();
  EXPECT_EQ(SetCommandTarget(&b), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:canBecome", "a:canResign", "b:became"}))
      << "the old target is not told it lost the role";
  EXPECT_EQ(b.previousSeen_, &a);

  // Null is a valid new target and leaves the role empty; b, the old one, agrees to resign by
  // default.
  EXPECT_EQ(SetCommandTarget(nullptr), 1);
  EXPECT_EQ(GetCommandTarget(), nullptr);
}

TEST_F(CmdTargetTest, DeletingTheCurrentTargetHandsTheRoleDownTheChain) {
  Probe app("app", nullptr);
  Probe window("window", &app, 0);
  auto* pane = new Probe("pane", &window);
  ASSERT_EQ(SetCommandTarget(pane), 1);
  // Being in the chain does not mean being current: app is reached from pane through window.
  EXPECT_TRUE(app.IsInCommandChain());
  g_log.clear();

  // The search starts at the target after pane: window refuses the role and is passed over, and
  // app takes it.
  delete pane;
  EXPECT_EQ(GetCommandTarget(), &app);
  EXPECT_EQ(g_log, (std::vector<std::string>{"window:canBecome", "app:canBecome", "app:became"}))
      << "the dying target's own CanResignTarget is not asked";
  EXPECT_EQ(app.previousSeen_, pane);

  // Nobody down the chain accepts: no current target is left.
  auto* lone = new Probe("lone", &window);
  // With window refusing as well, nobody after lone can take the role.
  app.canBecome_ = 0;
  app.canResign_ = 1;
  ASSERT_EQ(SetCommandTarget(lone), 1);
  delete lone;
  EXPECT_EQ(GetCommandTarget(), nullptr);

  // Deleting a target that is not current changes nothing.
  Probe other("other", nullptr);
  ASSERT_EQ(SetCommandTarget(&other), 1);
  { Probe bystander("bystander", &other); }
  EXPECT_EQ(GetCommandTarget(), &other);
}

TEST_F(CmdTargetTest, BroadcastReachesEveryTargetDownTheChain) {
  // Takes over the base constructors so that the three can be linked by hand. Each counts its own
  // calls, one apiece for a single broadcast.
  struct Counting : XCmdTarget {
    using XCmdTarget::XCmdTarget;
    void OnBroadcast() override { ++count; }
    int count = 0;
  };
  Counting end;
  Counting mid(&end);
  Counting start(&mid);
  start.Broadcast();
  EXPECT_EQ(start.count + mid.count + end.count, 3);
}

}  // namespace
