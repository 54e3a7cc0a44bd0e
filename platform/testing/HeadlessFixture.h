// The headless set-up of tests: a fresh headless backend (and so a fresh virtual clock) and an
// empty message queue for each test, as a fixture or as a scoped object.
#pragma once
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/base/Trace.h"
#include "platform/windows/Input.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/MessageQueue.h"
#include "platform/windows/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <utility>
#include <vector>

namespace platform::testing {

// A new, empty folder of its own under the temporary folder, so that test processes running at
// the same time never share files.
inline std::filesystem::path MakeTestFolder(const std::string& stem) {
  std::string templ = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (!::mkdtemp(templ.data())) ADD_FAILURE() << "no temporary folder for " << stem;
  return templ;
}

// What a headless set-up starts from.
struct HeadlessOptions {
  std::uint64_t startMs = 1000;  // the virtual clock's first reading
  bool quitWhenIdle = true;      // false for tests that drive the message loop themselves
  bool captureTrace = false;     // the run trace captured while the set-up lasts
};

// The headless set-up of a test, for as long as it lives: a fresh headless backend (and so a
// fresh virtual clock), the program active, an empty message queue, the screen, the input
// state and the pointer's confinement reset. When it goes, the windows a test left behind are destroyed and the queue
// emptied; the backend stays until the next one replaces it. HeadlessTest holds one; a fixture
// that derives from another holds one of its own.
class ScopedHeadless {
 public:
  explicit ScopedHeadless(HeadlessOptions options = {}) : options_(options) {
    auto b = std::make_unique<HeadlessBackend>(options.startMs);
    backend_ = b.get();
    SetBackend(std::move(b));
    backend_->SetQuitWhenIdle(options.quitWhenIdle);
    WindowSystem::SetAppActive(true);  // as a run starts, whatever the test before left
    MessageQueue::Current().Clear();
    TheScreen().Reset();
    Input::Reset();
    ClipCursor(nullptr);
    if (options.captureTrace) Trace::StartCapture();
  }
  ~ScopedHeadless() {
    if (options_.captureTrace) Trace::StopCapture();
    // Windows a test left behind go before the backend.
    while (!WindowSystem::TopLevels().empty()) WindowSystem::TopLevels().back()->Destroy();
    MessageQueue::Current().Clear();
    WindowSystem::SetAppActive(true);  // a test whose program lost the focus leaves it active
  }
  ScopedHeadless(const ScopedHeadless&) = delete;
  ScopedHeadless& operator=(const ScopedHeadless&) = delete;

  HeadlessBackend& backend() const { return *backend_; }
  VirtualClock& clock() const { return backend_->Virtual(); }
  // Takes and dispatches every message that is ready now (paints included), without waiting.
  static int DispatchReady() {
    int n = 0;
    MSG m;
    while (n < 10000 && MessageQueue::Current().Peek(m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
      ++n;
    }
    return n;
  }

 private:
  HeadlessOptions options_;
  HeadlessBackend* backend_ = nullptr;
};

// A test fixture with a headless set-up from SetUp to TearDown; fixtures that derive from it
// call both when they override them.
class HeadlessTest : public ::testing::Test {
 protected:
  explicit HeadlessTest(HeadlessOptions options = {}) : options_(options) {}
  void SetUp() override { headless_ = std::make_unique<ScopedHeadless>(options_); }
  void TearDown() override { headless_.reset(); }
  HeadlessBackend& backend() { return headless_->backend(); }
  int DispatchReady() { return ScopedHeadless::DispatchReady(); }
  VirtualClock& clock() { return headless_->clock(); }

 private:
  HeadlessOptions options_;
  std::unique_ptr<ScopedHeadless> headless_;
};

// A window that records its messages and lets a test hook any of them.
class RecordingWindow : public Window {
 public:
  struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(Seen{msg, wParam, lParam});
    if (onMessage) {
      LRESULT r = 0;
      if (onMessage(msg, wParam, lParam, r)) return r;
    }
    return DefWindowProc(msg, wParam, lParam);
  }
  int Count(UINT msg) const {
    int n = 0;
    for (const Seen& s : seen) n += s.msg == msg;
    return n;
  }
  std::vector<Seen> seen;
  // Answers true (with the result) when it handled the message itself.
  std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> onMessage;
};

}  // namespace platform::testing
