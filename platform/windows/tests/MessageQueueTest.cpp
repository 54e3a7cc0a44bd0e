/*
 * Exercises the message queue through the calls a program makes: posting, peeking with filters,
 * waiting, dispatching and sending. A posted message waits in the queue until DispatchMessage
 * hands it to the window's onMessage handler, while SendMessage reaches the handler directly.
 * Timers run on the fixture's virtual clock, which a test moves with Advance and which GetMessage
 * moves forward itself when it has to wait, so due times can be compared exactly. The last test
 * runs the whole message loop with its idle and pre-translate hooks.
 */
#include "platform/windows/Input.h"
#include "platform/windows/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using platform::testing::HeadlessTest;
using platform::testing::RecordingWindow;

// The window is made without WS_VISIBLE, so no paint request mixes with the messages the tests
// compare.
class MessageQueueTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // A fatal failure here keeps the test body from running, so the tests can take the window as
    // given.
    ASSERT_TRUE(win.Create(nullptr, RECT{0, 0, 100, 100}, WS_POPUP));
  }
  // Drains everything posted, in order, without waiting.
  std::vector<UINT> Drain(UINT min = 0, UINT max = 0) {
    // With both limits 0 nothing is filtered out. The messages are taken but not dispatched, so
    // the window's handler does not see them.
    std::vector<UINT> got;
    MSG m;
    while (PeekMessage(&m, nullptr, min, max, PM_REMOVE)) got.push_back(m.message);
    return got;
  }
  RecordingWindow win;
};

TEST_F(MessageQueueTest, PeekWithARangeFindsOnlyThatRangeAndRemovesOnlyWhatItReturns) {
  // The list includes both neighbours of the button range: WM_MOUSEMOVE (0x200) just below
  // WM_LBUTTONDOWN (0x201), and WM_LBUTTONDBLCLK (0x203) just above WM_LBUTTONUP (0x202).
  const UINT order[] = {WM_USER + 1, WM_MOUSEMOVE, WM_KEYDOWN, WM_LBUTTONDOWN, WM_CHAR,
                        WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_KEYLAST, WM_USER + 2};
  for (UINT m : order) PostMessage(&win, m, 0, 0);

  MSG m;
  // The left-button class is exactly down..up: the double click beyond it is not in range.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_LBUTTONDOWN);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_LBUTTONDOWN) << "a peek without removal leaves the message";
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE));
  EXPECT_EQ(m.message, WM_LBUTTONDOWN);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE));
  EXPECT_EQ(m.message, WM_LBUTTONUP);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_NOREMOVE));

  // The key class WM_KEYDOWN..0x108 includes both ends.
  EXPECT_EQ(Drain(WM_KEYDOWN, WM_KEYLAST), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYLAST}));
  // Everything else is still there in its order.
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER + 1, WM_MOUSEMOVE, WM_LBUTTONDBLCLK, WM_USER + 2}));
}

TEST_F(MessageQueueTest, PeekForOneWindowSkipsTheOthers) {
  RecordingWindow other;
  ASSERT_TRUE(other.Create(nullptr, RECT{0, 0, 10, 10}, WS_POPUP));
  // The older message belongs to the other window, so taking simply the first in the queue would
  // give wParam 1 instead of 2.
  PostMessage(&other, WM_USER, 1, 0);
  PostMessage(&win, WM_USER, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, &win, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, &win);
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, &other);
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  PostMessage(&win, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  // GetMessage returns FALSE for WM_QUIT but still fills in the message, with the exit code in
  // wParam.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageQueueTest, DispatchReachesTheHandlerAndSendIsImmediate) {
  PostMessage(&win, WM_USER + 5, 7, 9);
  EXPECT_EQ(win.Count(WM_USER + 5), 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));
  DispatchMessage(&m);
  ASSERT_EQ(win.Count(WM_USER + 5), 1);
  EXPECT_EQ(win.seen.back().wParam, 7u);
  // Returning true makes r the answer to the message; false leaves it to the window's own
  // handling. Here 21 * 2 gives 42.
  win.onMessage = [](UINT msg, WPARAM w, LPARAM, LRESULT& r) {
    if (msg != WM_USER + 6) return false;
    r = static_cast<LRESULT>(w * 2);
    return true;
  };
  EXPECT_EQ(SendMessage(&win, WM_USER + 6, 21, 0), 42);
}

TEST_F(MessageQueueTest, ALateTimerMakesOneMessageAndRestartsFromWhenItWasTaken) {
  SetTimer(&win, 7, 100, nullptr);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  clock().Advance(1000);  // ten intervals late
  // Looking without removing must neither use up the tick nor restart the interval, or the next
  // peek would find nothing.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.hwnd, &win);
  EXPECT_EQ(m.wParam, 7u);
  const std::uint64_t taken = clock().NowMs();
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "one message however late";
  // The next one is due an interval after the message was taken.
  ASSERT_TRUE(GetMessage(&m, nullptr, WM_TIMER, WM_TIMER));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(clock().NowMs(), taken + 100);
  EXPECT_TRUE(KillTimer(&win, 7));
  EXPECT_FALSE(KillTimer(&win, 7));
  clock().Advance(1000);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(MessageQueueTest, GetMessageWaitsOnTheVirtualClockForTheEarliestTimer) {
  SetTimer(&win, 1, 250, nullptr);
  SetTimer(&win, 2, 90, nullptr);
  SetTimer(&win, 2, 40, nullptr);  // setting an existing timer again restarts it
  // The timers are now due at t0 + 250 and, for timer 2, at t0 + 40, since its 90 was replaced.
  const std::uint64_t t0 = clock().NowMs();
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_EQ(clock().NowMs(), t0 + 40);
  // A zero interval counts as the 10 ms minimum.
  SetTimer(&win, 0, 0, nullptr);
  // Set at t0 + 40, timer 0 is due at t0 + 50, ahead of timer 2 at t0 + 80 and timer 1 at t0 +
  // 250.
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 0u);
  EXPECT_EQ(clock().NowMs(), t0 + 50);
}

// A timer procedure is a plain function pointer that can capture nothing, so it counts in a
// global, which the test resets first.
std::atomic<int> g_procCalls{0};
void CountingProc(HWND, UINT msg, UINT_PTR, DWORD) {
  if (msg == WM_TIMER) ++g_procCalls;
}

TEST_F(MessageQueueTest, ThreadTimersGetTheirOwnIdsAndRunTheirProcedure) {
  g_procCalls = 0;
  // Without a window SetTimer picks the id itself and returns it; KillTimer needs that value.
  const UINT_PTR a = SetTimer(nullptr, 0, 20, CountingProc);
  const UINT_PTR b = SetTimer(nullptr, 0, 20, CountingProc);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  clock().Advance(20);
  for (int i = 0; i < 2; ++i) {
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    // The message has no window to go to, so dispatching it must call the timer's procedure.
    DispatchMessage(&m);
  }
  EXPECT_EQ(g_procCalls.load(), 2);
  KillTimer(nullptr, a);
  KillTimer(nullptr, b);
}

TEST_F(MessageQueueTest, ADestroyedWindowLosesItsMessagesAndTimers) {
  auto* w = new RecordingWindow;
  ASSERT_TRUE(w->Create(nullptr, RECT{0, 0, 5, 5}, WS_POPUP));
  PostMessage(w, WM_USER, 0, 0);
  SetTimer(w, 1, 10, nullptr);
  delete w;
  // Had they outlived the window, the posted message would still be queued and the 10 ms timer due
  // by now.
  clock().Advance(100);
  EXPECT_TRUE(Drain().empty());
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0)) << "posting to a window that is gone fails";
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueueTest, AnotherThreadCanPostAndSend) {
  win.onMessage = [](UINT msg, WPARAM w, LPARAM, LRESULT& r) {
    if (msg != WM_USER + 9) return false;
    r = static_cast<LRESULT>(w + 1);
    return true;
  };
  std::atomic<LRESULT> answer{0};
  std::thread t([&] {
    PostMessage(&win, WM_USER + 8, 0, 0);
    answer = SendMessage(&win, WM_USER + 9, 41, 0);
  });
  // The send is answered by this thread while it looks at its queue.
  bool sawPost = false;
  // An answer of 0 means not yet, as the handler replies 41 + 1 = 42. The limit of 2000 passes
  // keeps a lost message from looping forever.
  for (int i = 0; i < 2000 && (answer == 0 || !sawPost); ++i) {
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) sawPost |= m.message == WM_USER + 8;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  t.join();
  EXPECT_TRUE(sawPost);
  EXPECT_EQ(answer.load(), 42);
}

TEST_F(MessageQueueTest, AHeadlessRunWithNothingLeftAsksTheMainWindowToClose) {
  // The window's default close handling destroys it; a program's main window then quits.
  win.onMessage = [](UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return false;
  };
  MSG m;
  // Stops the loop at the 100th message if no quit comes.
  int guard = 0;
  while (GetMessage(&m, nullptr, 0, 0) && ++guard < 100) DispatchMessage(&m);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(win.Count(WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(&win));
}

}  // namespace

#include "platform/windows/MessageLoop.h"

namespace {

TEST_F(MessageQueueTest, TheLoopIdlesWhenTheQueueIsEmptyAndEndsWithTheQuitCode) {
  std::vector<LONG> idleCounts;
  int handled = 0, ticks = 0;
  win.onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_USER) ++handled;
    // The first tick only wakes the loop; the second quits with 7, which RunMessageLoop returns.
    if (msg == WM_TIMER && ++ticks == 2) PostQuitMessage(7);
    return false;
  };
  PostMessage(&win, WM_USER, 0, 0);
  SetTimer(&win, 1, 100, nullptr);
  platform::MessageLoopHooks hooks;
  hooks.onIdle = [&](LONG count) {
    idleCounts.push_back(count);
    return count < 2;  // three idle passes, then wait
  };
  bool sawPre = false;
  // Returning false leaves the message to be dispatched, so WM_USER is still handled once.
  hooks.preTranslate = [&](MSG& m) {
    sawPre |= m.message == WM_USER;
    return false;
  };
  EXPECT_EQ(platform::RunMessageLoop(hooks), 7);
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(sawPre);
  // After the post an idle phase of three passes; the first tick starts another; the second
  // quits at once.
  EXPECT_EQ(idleCounts, (std::vector<LONG>{0, 1, 2, 0, 1, 2}));
}

}  // namespace
