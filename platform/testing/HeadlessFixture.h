// A fresh headless backend (and so a fresh virtual clock) and an empty message queue for each
// test.
#pragma once
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/windows/Input.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/MessageQueue.h"
#include "platform/windows/Window.h"

#include <gtest/gtest.h>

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

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<HeadlessBackend>(1000);
    backend_ = b.get();
    SetBackend(std::move(b));
    MessageQueue::Current().Clear();
    TheScreen().Reset();
    Input::Reset();
    ClipCursor(nullptr);
  }
  void TearDown() override {
    // Windows a test left behind go before the backend.
    while (!WindowSystem::TopLevels().empty()) WindowSystem::TopLevels().back()->Destroy();
    MessageQueue::Current().Clear();
  }
  HeadlessBackend& backend() { return *backend_; }
  // Takes and dispatches every message that is ready now (paints included), without waiting.
  int DispatchReady() {
    int n = 0;
    MSG m;
    while (n < 10000 && MessageQueue::Current().Peek(m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
      ++n;
    }
    return n;
  }
  VirtualClock& clock() { return backend_->Virtual(); }

 private:
  HeadlessBackend* backend_ = nullptr;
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
