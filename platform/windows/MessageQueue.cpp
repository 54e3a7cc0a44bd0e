/*
 * Gathers a thread's work from several sources and hands it out one message at a time. Posts,
 * input, quit requests and sends from other threads are stored under mutex_ and signalled through
 * cv_; the owning thread collects them in Peek. Peek first runs waiting sends, then looks for a
 * posted message, quit, input, a paint and finally a due timer. Get alternates Peek with Wait
 * until something matches. Timers and the last message are used without the lock during pumping,
 * so they belong to the owning thread. The free functions at the end choose the queue from the
 * window or the calling thread.
 */
#include "platform/windows/MessageQueue.h"

#include "platform/backend/Backend.h"
#include "platform/base/Clock.h"
#include "platform/windows/Input.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/Window.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace platform {
namespace {

thread_local std::unique_ptr<MessageQueue> t_queue;
std::atomic<MessageQueue*> g_inputQueue{nullptr};
// One finder serves all queues and is read without a lock, so it must not be replaced while
// another thread is pumping.
MessageQueue::PaintFinder g_paintFinder;

constexpr UINT kMinTimer = 10;

bool WindowMatches(HWND filter, HWND hwnd) { return filter == nullptr || filter == hwnd; }

bool IsInputMessage(UINT m) {
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST);
}

}  // namespace

MessageQueue& MessageQueue::Current() {
  if (!t_queue) t_queue = std::make_unique<MessageQueue>();
  return *t_queue;
}

MessageQueue* MessageQueue::InputQueue() { return g_inputQueue.load(std::memory_order_acquire); }
void MessageQueue::SetInputQueue(MessageQueue* queue) { g_inputQueue.store(queue, std::memory_order_release); }
void MessageQueue::SetPaintFinder(PaintFinder finder) { g_paintFinder = std::move(finder); }

namespace {
MessageQueue::IdleWork g_idleWork;
}  // namespace

void MessageQueue::SetIdleWork(IdleWork work) { g_idleWork = std::move(work); }

MessageQueue::MessageQueue() : thread_(std::this_thread::get_id()) {}

MessageQueue::~MessageQueue() {
  MessageQueue* self = this;
  // Clears the registration only if it still names this queue; another queue registered since then
  // stays in place.
  g_inputQueue.compare_exchange_strong(self, nullptr);
  // Release senders still waiting on this thread.
  std::lock_guard lock(mutex_);
  for (Sent* s : sent_) s->done = true;
  cv_.notify_all();
}

void MessageQueue::Post(const MSG& msg) {
  std::lock_guard lock(mutex_);
  posted_.push_back(msg);
  cv_.notify_all();
}

void MessageQueue::PostInput(const MSG& msg) {
  std::lock_guard lock(mutex_);
  // Only the last entry is compared, so order against clicks is kept: moves to (10,10) and (12,10)
  // leave just (12,10), but move, button down, move stays three messages.
  if (msg.message == WM_MOUSEMOVE && !input_.empty() && input_.back().message == WM_MOUSEMOVE &&
      input_.back().hwnd == msg.hwnd) {
    input_.back() = msg;
  } else {
    input_.push_back(msg);
  }
  cv_.notify_all();
}

// Only sets a flag, so messages already posted still come out before WM_QUIT. A second call before
// it is taken replaces the exit code.
void MessageQueue::PostQuit(int exitCode) {
  std::lock_guard lock(mutex_);
  quit_ = true;
  quitCode_ = exitCode;
  cv_.notify_all();
}

LRESULT MessageQueue::SendFromOtherThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The record lives on the sender's stack and the queue holds only its address. That works
  // because the sender stays blocked here until done is set.
  Sent s{hwnd, msg, wParam, lParam};
  std::unique_lock lock(mutex_);
  sent_.push_back(&s);
  cv_.notify_all();
  cv_.wait(lock, [&] { return s.done; });
  return s.result;
}

// Each send is removed from the list before its handler runs, so a handler that pumps messages
// itself cannot deliver it twice. The lock is released during the handler because mutex_ is not
// recursive and the handler may post to this same queue.
void MessageQueue::DeliverSent() {
  for (;;) {
    Sent* s = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (sent_.empty()) return;
      s = sent_.front();
      sent_.pop_front();
    }
    LRESULT r = 0;
    // The window may have gone while the send was waiting; the sender then gets 0.
    if (WindowSystem::IsLive(s->hwnd)) r = s->hwnd->Send(s->msg, s->wParam, s->lParam);
    std::lock_guard lock(mutex_);
    // The result must be written before done, and both under the lock. Once the lock is released
    // the sender may return and its record is gone.
    s->result = r;
    s->done = true;
    cv_.notify_all();
  }
}

bool MessageQueue::TakeFrom(std::deque<MSG>& list, MSG& out, HWND hwnd, UINT min, UINT max,
                            bool remove) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (WindowMatches(hwnd, it->hwnd) && InMessageRange(it->message, min, max)) {
      // Copied before the erase, which invalidates the iterator. Entries that do not match keep
      // their place for a later call with another filter.
      out = *it;
      if (remove) list.erase(it);
      return true;
    }
  }
  return false;
}

bool MessageQueue::HasPostedOrInput() const {
  std::lock_guard lock(mutex_);
  return !posted_.empty() || !input_.empty() || quit_ || !sent_.empty();
}

bool MessageQueue::Peek(MSG& out, HWND hwnd, UINT min, UINT max, UINT flags) {
  DeliverSent();
  if (InputQueue() == nullptr) SetInputQueue(this);  // the first loop is the UI's
  if (InputQueue() == this) Input::Pump();
  const bool remove = (flags & PM_REMOVE) != 0;
  bool found = false;
  {
    std::lock_guard lock(mutex_);
    found = TakeFrom(posted_, out, hwnd, min, max, remove);
    // Quit belongs to no window, so a call filtered by window never sees it. With PM_NOREMOVE the
    // flag stays set and the next call finds it again.
    if (!found && quit_ && hwnd == nullptr && InMessageRange(WM_QUIT, min, max)) {
      out = MSG{};
      out.message = WM_QUIT;
      out.wParam = static_cast<WPARAM>(quitCode_);
      out.time = timeGetTime();
      if (remove) quit_ = false;
      found = true;
    }
    if (!found) found = TakeFrom(input_, out, hwnd, min, max, remove);
  }
  // The lock is released by now, so the finder can call back into this queue without deadlock.
  if (!found && InMessageRange(WM_PAINT, min, max) && g_paintFinder) {
    if (HWND w = g_paintFinder(*this, hwnd)) {
      out = MSG{};
      out.hwnd = w;
      out.message = WM_PAINT;
      out.time = timeGetTime();
      found = true;  // stays until the window's update region is validated
    }
  }
  if (!found && InMessageRange(WM_TIMER, min, max)) {
    const std::uint64_t now = CurrentClock().NowMs();
    Timer* best = nullptr;
    for (Timer& t : timers_) {
      // The most overdue timer wins: at 1010, one due at 990 goes before one due at 1000. On a tie
      // the earlier entry in the list is kept.
      if (WindowMatches(hwnd, t.hwnd) && t.due <= now && (!best || t.due < best->due)) best = &t;
    }
    if (best) {
      out = MSG{};
      out.hwnd = best->hwnd;
      out.message = WM_TIMER;
      out.wParam = best->id;
      out.lParam = reinterpret_cast<LPARAM>(best->proc);
      out.time = static_cast<DWORD>(now);
      // However late the timer is, it makes one message; the next is one interval from now.
      if (remove) best->due = now + best->elapse;
      found = true;
    }
  }
  if (found) {
    // Fills in a missing time only. Paint, timer and quit messages were stamped above, and input
    // keeps the time it came with.
    if (out.message != WM_PAINT && out.message != WM_TIMER && out.message != WM_QUIT &&
        !IsInputMessage(out.message) && out.time == 0) {
      out.time = timeGetTime();
    }
    if (remove) {
      // GetMessageTime and GetMessagePos read this, so a peek that leaves the message queued must
      // not change it.
      last_ = out;
      if (IsInputMessage(out.message)) Input::MessageTaken(out);
    }
  }
  return found;
}

bool MessageQueue::Get(MSG& out, HWND hwnd, UINT min, UINT max) {
  for (;;) {
    // Wait can return with nothing that passes the filter, hence the loop. Taking WM_QUIT clears
    // the flag, so a further call waits again.
    if (Peek(out, hwnd, min, max, PM_REMOVE)) return out.message != WM_QUIT;
    Wait();
  }
}

DWORD MessageQueue::TimeToNextTimer() const {
  if (timers_.empty()) return INFINITE_WAIT;
  const std::uint64_t now = CurrentClock().NowMs();
  std::uint64_t best = UINT64_MAX;
  for (const Timer& t : timers_) best = std::min(best, t.due);
  if (best <= now) return 0;
  const std::uint64_t d = best - now;
  // A very distant timer is capped one below INFINITE_WAIT, so that it is not mistaken for having
  // no timer.
  return d >= INFINITE_WAIT ? INFINITE_WAIT - 1 : static_cast<DWORD>(d);
}

// Returning does not promise a message: callers must peek again. The checks run from ready work to
// idle work, and only then does the thread sleep.
void MessageQueue::Wait() {
  DeliverSent();
  Screen& screen = TheScreen();
  screen.Flush();  // what was drawn is shown before the program waits
  if (HasPostedOrInput()) return;
  if (g_paintFinder && g_paintFinder(*this, nullptr)) return;
  if (InputQueue() == this && g_idleWork && g_idleWork()) return;
  // A frame held back for the display's next refresh is shown when its slot comes, so the
  // wait ends then at the latest.
  const DWORD timeout = std::min(TimeToNextTimer(), screen.TimeToPendingFrame());
  if (timeout == 0) return;
  Clock& clock = CurrentClock();
  if (InputQueue() == this) {
    // The backend wakes us for input; posts from other threads are seen at the next slice.
    DWORD slice = timeout;
    // This wait is not on cv_, so a post does not interrupt it. On a real clock the slice limits
    // that delay to about 10 ms.
    if (!clock.IsVirtual()) slice = std::min<DWORD>(timeout, 10);
    CurrentBackend().GetEvents().WaitEvent(slice);
    return;
  }
  std::unique_lock lock(mutex_);
  // Checked again under the lock, because a post arriving since the first check has already sent
  // its notification and would otherwise go unnoticed until the timeout.
  if (!posted_.empty() || !input_.empty() || quit_ || !sent_.empty()) return;
  if (clock.IsVirtual()) {
    lock.unlock();
    // Moves virtual time straight to the next deadline, or by 1 ms when there is none, with the
    // lock released so other threads can post.
    clock.Wait(timeout == INFINITE_WAIT ? 1 : timeout);
    return;
  }
  cv_.wait_for(lock, std::chrono::milliseconds(std::min<DWORD>(timeout, 50)));
}

UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  // The caller's id is ignored for a thread timer. The counter starts at 0x7FF0 and is raised
  // first, so the first id is 0x7FF1.
  if (hwnd == nullptr) id = ++nextThreadTimer_;
  const UINT elapse = std::max(elapseMs, kMinTimer);
  const std::uint64_t due = CurrentClock().NowMs() + elapse;
  for (Timer& t : timers_) {
    // Setting an existing window timer again restarts it with the new interval and procedure
    // instead of adding a second one.
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = due;
      t.proc = proc;
      // Zero would read as failure, so id 0 is reported as 1. The entry itself keeps 0, and
      // KillTimer must be given 0 to find it.
      return hwnd ? (id == 0 ? 1 : id) : id;
    }
  }
  timers_.push_back(Timer{hwnd, id, elapse, due, proc});
  // A window timer's id may be 0; the call still succeeds.
  return hwnd ? (id == 0 ? 1 : id) : id;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

// Sends still waiting are left in the list, since their senders are blocked on an answer;
// DeliverSent gives them 0 once the window is no longer live.
void MessageQueue::ForgetWindow(HWND hwnd) {
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
  std::lock_guard lock(mutex_);
  std::erase_if(posted_, [&](const MSG& m) { return m.hwnd == hwnd; });
  std::erase_if(input_, [&](const MSG& m) { return m.hwnd == hwnd; });
}

void MessageQueue::Clear() {
  timers_.clear();
  std::lock_guard lock(mutex_);
  posted_.clear();
  input_.clear();
  quit_ = false;
  quitCode_ = 0;
  last_ = MSG{};
}

}  // namespace platform

using platform::MessageQueue;
using platform::WindowSystem;

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = timeGetTime();
  if (hwnd == nullptr) {
    MessageQueue::Current().Post(m);
    return TRUE;
  }
  if (!WindowSystem::IsLive(hwnd) || hwnd->Queue() == nullptr) return FALSE;
  hwnd->Queue()->Post(m);
  return TRUE;
}

BOOL PostThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessage(nullptr, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!WindowSystem::IsLive(hwnd)) return 0;
  MessageQueue* q = hwnd->Queue();
  // A send to another thread blocks until that thread next peeks or waits. On the window's own
  // thread the handler is called directly, ahead of anything queued.
  if (q && q->Thread() != std::this_thread::get_id()) return q->SendFromOtherThread(hwnd, msg, wParam, lParam);
  return hwnd->Send(msg, wParam, lParam);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  MSG m;
  const bool more = MessageQueue::Current().Get(m, hwnd, min, max);
  // A null msg is accepted, but the message has still been taken from the queue.
  if (msg) *msg = m;
  return more ? TRUE : FALSE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags) {
  MSG m;
  if (MessageQueue::Current().Peek(m, hwnd, min, max, flags)) {
    if (msg) *msg = m;
    return TRUE;
  }
  // A pass of a polling loop costs time: under a virtual clock an empty peek moves it by 1 ms,
  // so that loops which only peek still see their timers come due.
  platform::TheScreen().Flush();
  platform::Clock& clock = platform::CurrentClock();
  if (clock.IsVirtual()) clock.Wait(1);
  return FALSE;
}

void PostQuitMessage(int exitCode) { MessageQueue::Current().PostQuit(exitCode); }

BOOL WaitMessage() {
  MessageQueue::Current().Wait();
  return TRUE;
}

DWORD GetMessageTime() { return MessageQueue::Current().LastMessage().time; }

DWORD GetMessagePos() {
  const MSG& m = MessageQueue::Current().LastMessage();
  // Each coordinate keeps its low 16 bits, so x = -5 is packed as 0xFFFB and must be read back as
  // signed.
  return MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y));
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // Peek puts the timer's procedure in lParam; when there is one it is called in place of the
  // window's handler.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!WindowSystem::IsLive(msg->hwnd)) return 0;
  // Keys and mouse messages pass their top-level window's filter first (dialog navigation).
  const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                     (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
  if (input) {
    // The filter works on a copy, so its changes do not reach the handler. It may also destroy the
    // window, hence the second IsLive check.
    MSG copy = *msg;
    if (msg->hwnd->TopLevel()->FilterMessage(copy)) return 0;
    if (!WindowSystem::IsLive(msg->hwnd)) return 0;
  }
  return msg->hwnd->Send(msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd != nullptr && !WindowSystem::IsLive(hwnd)) return 0;
  // A window's timer lives in the queue of the window's own thread, so that thread's loop is the
  // one that delivers it.
  MessageQueue& q = hwnd ? *hwnd->Queue() : MessageQueue::Current();
  return q.SetTimer(hwnd, id, elapseMs, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  if (hwnd != nullptr && !WindowSystem::IsLive(hwnd)) return FALSE;
  MessageQueue& q = hwnd ? *hwnd->Queue() : MessageQueue::Current();
  return q.KillTimer(hwnd, id) ? TRUE : FALSE;
}

UINT GetDoubleClickTime() { return 500; }

// Fixed values for a 640 by 480 screen, whatever the real display is; an index not listed answers
// 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 640;
    case SM_CYSCREEN: return 480;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 18;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}
