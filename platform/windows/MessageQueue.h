// The message queue of one thread: posted messages, input messages made from the backend's
// events, the quit flag, and the synthesised WM_PAINT and WM_TIMER messages. The free functions
// of Messages.h work on the calling thread's queue; this class is their engine.
#pragma once
#include "platform/windows/Messages.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class MessageQueue {
 public:
  // The calling thread's queue, made on first use.
  static MessageQueue& Current();
  // The queue of the thread that pumps the backend's input: the thread of the first window,
  // or the first to look at its queue.
  static MessageQueue* InputQueue();
  static void SetInputQueue(MessageQueue* queue);

  MessageQueue();
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  std::thread::id Thread() const { return thread_; }

  // Safe from any thread.
  void Post(const MSG& msg);
  // Input messages (mouse and keys) go after posted ones; a mouse move replaces a mouse move
  // for the same window still waiting at the end of the input queue.
  void PostInput(const MSG& msg);
  void PostQuit(int exitCode);
  // Runs `hwnd`'s handler on this queue's thread and waits for the answer (cross-thread send).
  LRESULT SendFromOtherThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // The calling thread must own the queue.
  bool Peek(MSG& out, HWND hwnd, UINT min, UINT max, UINT flags);
  bool Get(MSG& out, HWND hwnd, UINT min, UINT max);  // false on WM_QUIT
  void Wait();

  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  // Milliseconds until the next timer is due (0 when one is due now), or INFINITE_WAIT.
  DWORD TimeToNextTimer() const;

  // Forgets every message, timer and the quit flag of `hwnd` (its window is going away).
  void ForgetWindow(HWND hwnd);
  // Empties the queue (tests).
  void Clear();

  const MSG& LastMessage() const { return last_; }
  bool HasPostedOrInput() const;

  // Called by Peek before it answers WM_PAINT; the window layer installs its search for the
  // first window with an update region. Returns the window or null.
  using PaintFinder = std::function<HWND(MessageQueue&, HWND filter)>;
  static void SetPaintFinder(PaintFinder finder);
  // Work done on the UI thread before a wait, when nothing else is ready (the class
  // library's scripted dialog commands); true: it did something, so the wait ends at once.
  using IdleWork = std::function<bool()>;
  static void SetIdleWork(IdleWork work);

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    std::uint64_t due;
    TIMERPROC proc;
  };
  struct Sent {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
  };

  void DeliverSent();
  bool TakeFrom(std::deque<MSG>& list, MSG& out, HWND hwnd, UINT min, UINT max, bool remove);

  std::thread::id thread_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<MSG> posted_;
  std::deque<MSG> input_;
  std::deque<Sent*> sent_;
  bool quit_ = false;
  int quitCode_ = 0;
  std::vector<Timer> timers_;
  UINT_PTR nextThreadTimer_ = 0x7FF0;
  MSG last_;
};

// True when message `m` passes a GetMessage/PeekMessage range (0, 0 = everything).
constexpr bool InMessageRange(UINT m, UINT min, UINT max) {
  return (min == 0 && max == 0) || (m >= min && m <= max);
}

}  // namespace platform
