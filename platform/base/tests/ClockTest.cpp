/*
 * Checks the millisecond clock through the Win32-style calls, mostly under a scoped virtual clock
 * that moves only when advanced or waited on. Covered are the wrap of the 32-bit count, waits that
 * take no real time, and the return of the real clock when the scope ends.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Clock, TimeStampsCompareAcrossTheWrap) {
  platform::ScopedVirtualClock vc(0xFFFFFFF0u);
  const DWORD before = timeGetTime();
  // 0xFFFFFFF0 + 0x20 wraps to 0x10, so the unsigned order of the stamps is reversed.
  vc.clock().Advance(0x20);
  const DWORD after = timeGetTime();
  EXPECT_LT(after, before);  // the raw count wrapped...
  EXPECT_EQ(platform::TimeDiff(after, before), 0x20);  // ...the signed difference did not
  EXPECT_TRUE(platform::TimeReached(after, before));
  EXPECT_FALSE(platform::TimeReached(before, after));
}

TEST(Clock, BusyWaitUnderTheVirtualClockCostsNoRealTime) {
  platform::ScopedVirtualClock vc(1000);
  const auto real0 = std::chrono::steady_clock::now();
  const DWORD t0 = timeGetTime();
  platform::BusyWaitMs(133);
  EXPECT_EQ(platform::TimeDiff(timeGetTime(), t0), 133);
  Sleep(0);  // a zero wait still moves a virtual clock, so polling loops end
  // 133 from the busy wait plus 1 from the zero sleep.
  EXPECT_EQ(platform::TimeDiff(timeGetTime(), t0), 134);
  EXPECT_LT(std::chrono::steady_clock::now() - real0, std::chrono::milliseconds(50));
}

TEST(Clock, AdvanceToNeverGoesBack) {
  platform::VirtualClock c(500);
  c.AdvanceTo(400);
  EXPECT_EQ(c.NowMs(), 500u);
  c.AdvanceTo(900);
  EXPECT_EQ(c.NowMs(), 900u);
}

TEST(Clock, RealClockIsRestoredAfterAScope) {
  { platform::ScopedVirtualClock vc(0x7FFFFFFF); EXPECT_TRUE(platform::CurrentClock().IsVirtual()); }
  EXPECT_FALSE(platform::CurrentClock().IsVirtual());
  const DWORD t0 = timeGetTime();
  platform::BusyWaitMs(5);
  // Only a lower bound, since a real wait may overrun on a busy machine.
  EXPECT_GE(platform::TimeDiff(timeGetTime(), t0), 5);
}

}  // namespace
