/*
 * Checks the multimedia timers against a virtual clock. A callback notes the time of each firing
 * in a record the test owns; the test moves the clock or waits on the backend, then compares the
 * notes with exact times. Expected values count from a start time of 1000, so a 16 ms period first
 * fires at 1016. The fixture gathers the ids it was granted and kills them before the base fixture
 * winds down.
 */
#include "platform/audio/MultimediaTimer.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

struct Fired {
  std::mutex mutex;
  std::vector<DWORD> times;
  std::thread::id thread;
  std::atomic<int> polled{-1};  // events the UI thread had taken at the last firing
  std::atomic<int>* events = nullptr;
};

void Record(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
  auto* f = reinterpret_cast<Fired*>(user);
  std::lock_guard lock(f->mutex);
  f->times.push_back(timeGetTime());
  f->thread = std::this_thread::get_id();
  // Without a counter to sample, `polled` keeps its -1, which no real count can equal.
  if (f->events) f->polled = f->events->load();
}

class MultimediaTimerTest : public testing::HeadlessTest {
 protected:
  void TearDown() override {
    // Some ids are already killed or spent by now; killing them again only returns an error, which
    // is ignored.
    for (UINT id : ids_) timeKillEvent(id);
    HeadlessTest::TearDown();
  }
  UINT Set(UINT delay, Fired& f, UINT flags) {
    const UINT id = timeSetEvent(delay, 1, &Record, reinterpret_cast<std::uintptr_t>(&f), flags);
    if (id) ids_.push_back(id);
    return id;
  }
  std::vector<UINT> ids_;
};

TEST_F(MultimediaTimerTest, APeriodicTimerFiresOnItsOwnThreadAtExactVirtualTimes) {
  Fired f;
  ASSERT_NE(Set(16, f, TIME_PERIODIC), 0u);
  clock().AdvanceTo(1100);
  EXPECT_EQ(f.times, (std::vector<DWORD>{1016, 1032, 1048, 1064, 1080, 1096}));
  EXPECT_NE(f.thread, std::this_thread::get_id());
  // Waits of any length give the same times.
  for (int i = 0; i < 10; ++i) Sleep(3);
  // Ten sleeps of 3 ms bring the clock to 1130, so the last firing is the eighth: 1000 + 8 * 16 =
  // 1128.
  EXPECT_EQ(f.times.back(), 1128u);
}

TEST_F(MultimediaTimerTest, AOneShotTimerFiresOnceAndAKilledTimerNever) {
  Fired once, killed;
  ASSERT_NE(Set(50, once, TIME_ONESHOT), 0u);
  const UINT k = Set(20, killed, TIME_PERIODIC);
  EXPECT_EQ(ActiveMultimediaTimers(), 2);
  EXPECT_EQ(timeKillEvent(k), MMSYSERR_NOERROR);
  EXPECT_EQ(timeKillEvent(k), MMSYSERR_INVALPARAM);
  clock().AdvanceTo(1200);
  EXPECT_EQ(once.times, (std::vector<DWORD>{1050}));
  EXPECT_TRUE(killed.times.empty());
  EXPECT_EQ(ActiveMultimediaTimers(), 0);
}

TEST_F(MultimediaTimerTest, BadRequestsAreRefused) {
  Fired f;
  EXPECT_EQ(timeSetEvent(0, 1, &Record, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(2000000, 1, &Record, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, &Record, 0, 0x10), 0u);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  TIMECAPS caps;
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}

TEST_F(MultimediaTimerTest, WaitsStopAtTimersAndTimersFireBeforeInputOfTheirTime) {
  Fired f;
  std::atomic<int> taken{0};
  f.events = &taken;
  BackendEvent key;
  key.type = BackendEvent::Type::KeyDown;
  key.vk = 'A';
  // The key is due at 1032, the same instant as the second firing (1000 + 2 * 16), to force a tie.
  backend().InjectAt(1032, key);
  ASSERT_NE(Set(16, f, TIME_PERIODIC), 0u);
  backend().WaitEvent(1000);
  EXPECT_EQ(timeGetTime(), 1016u) << "the wait ends at the timer";
  BackendEvent got;
  while (!backend().PollEvent(got)) backend().WaitEvent(1000);
  // Raised only after the key is taken, so a firing that sampled 0 came before it.
  ++taken;
  EXPECT_EQ(got.time, 1032u);
  std::lock_guard lock(f.mutex);
  EXPECT_EQ(f.times, (std::vector<DWORD>{1016, 1032}));
  EXPECT_EQ(f.polled, 0) << "the timer of 1032 fired before the key of 1032 was taken";
}

TEST_F(MultimediaTimerTest, APeriodicTimerAloneDoesNotKeepAFinishedRunAlive) {
  Fired f;
  ASSERT_NE(Set(16, f, TIME_PERIODIC), 0u);
  backend().WaitEvent(INFINITE_WAIT);
  BackendEvent got;
  ASSERT_TRUE(backend().PollEvent(got));
  EXPECT_EQ(got.type, BackendEvent::Type::Quit);

  Fired once;
  ASSERT_NE(Set(300, once, TIME_ONESHOT), 0u);
  // The periodic timer still runs and may end each wait, so 300 ms can take about 19 waits of 16
  // ms; the limit of 40 keeps a failure from looping forever.
  for (int i = 0; i < 40 && once.times.empty(); ++i) backend().WaitEvent(INFINITE_WAIT);
  EXPECT_EQ(once.times, (std::vector<DWORD>{timeGetTime()})) << "a one-shot timer is worth waiting for";
}

}  // namespace
}  // namespace platform
