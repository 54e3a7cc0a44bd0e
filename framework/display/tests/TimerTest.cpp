/*
 * Checks when timers fire and which changes a tick tolerates while it is walking, all on a virtual
 * clock. A call to TickAllTimers goes through the managers and fires their due timers; TestTimer
 * logs the clock reading of each firing and can run a hook from inside it. Managers register
 * themselves globally, so the tests that count them depend on earlier tests having left none
 * behind.
 */
#include "framework/display/XTimer.h"
#include "framework/display/XTimerMgr.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class TestTimer : public XTimer {
 public:
  TestTimer(XTimerMgr* mgr, int interval, int suspended = 0) { Init(mgr, interval, suspended); }
  void Fire() override {
    fires.push_back(timeGetTime());
    // The hook may delete this timer, so nothing after this call may touch a member.
    if (onFire) onFire();
  }
  std::vector<DWORD> fires;
  std::function<void()> onFire;
};

class TimerTest : public ::testing::Test {
 protected:
  // Start close to the 32-bit wrap so every comparison crosses it.
  platform::ScopedVirtualClock clock{0xFFFFFF00ull};
  // The clock moves before the tick, so steps of 30 up to 2100 give 70 ticks, at +30 to +2100. A
  // total that is no multiple of the step is overshot.
  void TickEvery(int stepMs, int totalMs) {
    for (int t = 0; t < totalMs; t += stepMs) {
      clock.clock().Advance(stepMs);
      TickAllTimers();
    }
  }
};

TEST_F(TimerTest, FiresEachIntervalMeasuredFromThePreviousFiring) {
  XTimerMgr mgr;
  TestTimer zero(&mgr, 0);
  TestTimer second(&mgr, 1000);
  const DWORD start = timeGetTime();
  TickEvery(30, 2100);
  EXPECT_EQ(zero.fires.size(), 70u) << "interval 0 fires at every tick";
  // Firings come at +1020 and +2040; a third would not be due before +3040.
  ASSERT_EQ(second.fires.size(), 2u);
  // Ticks land every 30 ms: the first tick at or after +1000 is +1020; the next firing is
  // measured from that reading, not from +1000.
  EXPECT_EQ(platform::TimeDiff(second.fires[0], start), 1020);
  EXPECT_EQ(platform::TimeDiff(second.fires[1], second.fires[0]), 1020);
}

TEST_F(TimerTest, NoCatchUpAfterALongPauseOrSuspension) {
  XTimerMgr mgr;
  TestTimer t(&mgr, 100);
  TestTimer held(&mgr, 100);
  held.Suspend();
  clock.clock().Advance(1000);  // ten intervals without a tick
  TickAllTimers();
  // No time has passed since the first tick, so the 100 ms timer must stay quiet here.
  TickAllTimers();
  EXPECT_EQ(t.fires.size(), 1u) << "one firing, not ten";
  EXPECT_TRUE(held.fires.empty());
  EXPECT_EQ(platform::TimeDiff(timeGetTime(), held.GetLastFire()), 1000) << "skipped timers keep lastFire";
  held.Resume();
  TickAllTimers();
  EXPECT_EQ(held.fires.size(), 1u) << "a resumed timer fires at the next tick";
  // Ticks come 50 and 100 ms after the late firing, and the second completes the interval.
  TickEvery(50, 100);
  EXPECT_EQ(t.fires.size(), 2u) << "the next firing is measured from the late one";
}

TEST_F(TimerTest, SuspendedManagerSkipsItsTimers) {
  XTimerMgr running;
  // A nonzero argument creates the manager suspended.
  XTimerMgr stopped(1);
  TestTimer a(&running, 0);
  TestTimer b(&stopped, 0);
  TickEvery(10, 30);
  EXPECT_EQ(a.fires.size(), 3u);
  EXPECT_TRUE(b.fires.empty());
  stopped.Resume();
  TickAllTimers();
  EXPECT_EQ(b.fires.size(), 1u);
}

TEST_F(TimerTest, TimersMayDeleteThemselvesAndOthersWhileFiring) {
  XTimerMgr mgr;
  auto* first = new TestTimer(&mgr, 0);
  auto* second = new TestTimer(&mgr, 0);
  TestTimer third(&mgr, 0);
  first->onFire = [&] {
    delete second;  // the one that follows it
    // This destroys the running lambda together with its captures, so it has to be the last
    // statement.
    delete first;
  };
  TickAllTimers();
  EXPECT_EQ(third.fires.size(), 1u);
  EXPECT_EQ(mgr.GetTimerCount(), 1);
}

TEST_F(TimerTest, TimerAddedWhileFiringRunsInTheSameTickUnlessTheFiringOneWasLast) {
  XTimerMgr mgr;
  std::unique_ptr<TestTimer> added;
  TestTimer a(&mgr, 0);
  TestTimer b(&mgr, 0);
  a.onFire = [&] {
    // The later tick for mgr2 walks mgr too and fires this hook again; the guard keeps the first
    // added timer from being replaced.
    if (!added) added = std::make_unique<TestTimer>(&mgr, 0);
  };
  TickAllTimers();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->fires.size(), 1u);

  XTimerMgr mgr2;
  std::unique_ptr<TestTimer> late;
  TestTimer last(&mgr2, 0);
  last.onFire = [&] {
    if (!late) late = std::make_unique<TestTimer>(&mgr2, 0);
  };
  TickAllTimers();
  ASSERT_TRUE(late);
  EXPECT_TRUE(late->fires.empty());
}

TEST_F(TimerTest, DefaultManagerComesAndGoesWithItsTimers) {
  XTimerMgr first;
  ASSERT_EQ(XTimerMgr::GetDefaultManager(), nullptr);
  // A null manager asks for the default one, which is created on demand and goes with its last
  // timer.
  auto* t = new TestTimer(nullptr, 0);
  XTimerMgr* dflt = XTimerMgr::GetDefaultManager();
  ASSERT_NE(dflt, nullptr);
  EXPECT_EQ(t->GetManager(), dflt);
  delete t;
  EXPECT_EQ(XTimerMgr::GetDefaultManager(), nullptr);
  XTimerMgr middle;
  TestTimer again(nullptr, 0);
  auto managers = XTimerMgr::GetManagers();
  ASSERT_EQ(managers.size(), 3u);
  EXPECT_EQ(managers.back(), XTimerMgr::GetDefaultManager()) << "a new default manager goes last";
}

TEST_F(TimerTest, ManagerDeletedByItsOwnTimer) {
  auto* mgr = new XTimerMgr;
  XTimerMgr after;
  TestTimer later(&after, 0);
  auto* t = new TestTimer(mgr, 0);
  t->onFire = [&] {
    XTimerMgr* m = mgr;  // the lambda goes with the timer
    delete t;
    // The manager goes after its timer, through the local copy, because the captured references
    // are gone by now.
    delete m;
  };
  TickAllTimers();
  EXPECT_EQ(later.fires.size(), 1u) << "the walk goes on to the next manager";
  EXPECT_EQ(XTimerMgr::GetManagers().size(), 1u);
}

TEST_F(TimerTest, BusyWaitAdvancesTheVirtualClock) {
  const DWORD start = timeGetTime();
  BusyWait(66);
  EXPECT_GE(platform::TimeDiff(timeGetTime(), start), 66);
  // Zero and negative waits must simply return.
  BusyWait(0);
  BusyWait(-5);
}

}  // namespace
