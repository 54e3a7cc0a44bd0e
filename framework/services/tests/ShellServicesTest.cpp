/*
 * Checks what the free service functions answer with no shell, with a full ShellDouble and with a
 * single concern installed. Each test calls the same free functions that the framework uses, so it
 * covers the installers and the default answers together. Installed services are process-wide
 * state, which is why the fixture clears them after each test.
 */
#include "framework/services/XShellServices.h"
#include "framework/services/tests/ShellDouble.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Each case leaves nothing installed.
class ShellServicesTest : public ::testing::Test {
 protected:
  // A test's double is a local that is gone once the body returns, so the pointers must be cleared
  // before the next test calls through them.
  void TearDown() override { SetShellServices(nullptr); }
};

TEST_F(ShellServicesTest, WithoutAShellTheProgramActsAsOneWithoutAMainWindow) {
  CException e;
  EXPECT_EQ(PostOpenModule(7), 0);
  EXPECT_FALSE(ReportException(e, false)) << "the caller must let the exception pass on";
  EXPECT_FALSE(ResizeParentFrame(640, 480)) << "the caller must size its view itself";
  EXPECT_FALSE(GetInputFilter(XMainWindowServices::kCoalesceMoves));
  EXPECT_EQ(GetAppPalette(), nullptr);
  EXPECT_EQ(GetFreeMemory(), 0u);
  EXPECT_EQ(CheckFreeMemory(1), 0u);
  EXPECT_EQ(GetMemoryStatus(3), 0u);
  EXPECT_EQ(GetOSVersionWord(), 0x80000004u);
  EXPECT_EQ(GetSystemSpeed(), 4);
  EXPECT_FALSE(IsLowMemoryMode());
  EXPECT_TRUE(GetAllowRungwayAccess());
  EXPECT_FALSE(IsCurrentUserValid());
  EXPECT_EQ(GetCurrentUserName(), "");
  EXPECT_EQ(GetCurrentUserFolder(), "");
}

TEST_F(ShellServicesTest, TheShellAnswersForEveryConcernUntilItIsRemoved) {
  ShellDouble shell;
  // Answers 1 only for 7, so a result of 1 shows that the id reached the shell unchanged.
  shell.postOpenModule = [](LONG id) { return BOOL(id == 7); };
  SetShellServices(&shell);
  CException e;
  EXPECT_EQ(PostOpenModule(7), 1);
  EXPECT_TRUE(ReportException(e, true));
  EXPECT_EQ(shell.reports.size(), 1u);
  SelectAppPalette(nullptr);
  EXPECT_EQ(shell.selectPaletteCalls, 1);
  EXPECT_EQ(GetFreeMemory(), 64u << 20);
  SetShellServices(nullptr);
  EXPECT_EQ(PostOpenModule(7), 0);
  // The double is still alive and would still count, so a total that stays at 1 shows that the
  // call no longer reaches it.
  SelectAppPalette(nullptr);
  EXPECT_EQ(shell.selectPaletteCalls, 1);
  EXPECT_EQ(GetFreeMemory(), 0u);
}

TEST_F(ShellServicesTest, OneConcernInstalledAloneLeavesTheOthersAtTheirDefaults) {
  // Derives from XUserServices alone, so it can be installed only for the users concern.
  struct Users : XUserServices {
    bool IsCurrentUserValid() override { return true; }
    std::string GetCurrentUserName() override { return "Ann"; }
  } users;
  SetUserServices(&users);
  EXPECT_TRUE(IsCurrentUserValid());
  EXPECT_EQ(GetCurrentUserName(), "Ann");
  EXPECT_EQ(GetCurrentUserFolder(), "") << "not overridden: the default";
  EXPECT_EQ(GetSystemSpeed(), 4);
  EXPECT_EQ(PostOpenModule(1), 0);
  SetUserServices(nullptr);
  EXPECT_FALSE(IsCurrentUserValid());
}

}  // namespace
