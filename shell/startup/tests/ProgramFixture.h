// The main program run in the test's own process: a fresh machine (ShellFixture) with the data
// disc's "Plaza.elf" under the default data path, a fresh headless backend, the run's trace
// captured, and the program's two application objects made as its main makes them. Modules
// the test gives are registered in the factory; the run ends when the script's events do.
#pragma once
#include "framework/display/XModule.h"
#include "framework/display/XWindow.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/Input.h"
#include "platform/windows/MessageQueue.h"
#include "platform/windows/Window.h"
#include "shell/application/FApplication.h"
#include "shell/startup/WApp.h"
#include "shell/tests/ShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell_tests {

// A module that draws nothing and asks for a view of its size.
class SizedModule : public XModule {
 public:
  SizedModule(XWindow* window, ModuleId id, XSize size) : XModule(window, id), size_(size) {}
  XSize GetLayoutSize(const XSize&) override { return size_; }

 private:
  XSize size_;
};

class ProgramFixture : public ShellFixture {
 protected:
  ProgramFixture() {
    XModule::ResetFirstModuleOfRun();
    machine_.WriteHostFile("C:\\Data\\Plaza.elf", "disc");
  }

  platform::HeadlessBackend& backend() { return headless_.backend(); }

  // The user closes the program at `ms`.
  void CloseAt(std::uint64_t ms) {
    platform::BackendEvent quit;
    quit.type = platform::BackendEvent::Type::Quit;
    backend().InjectAt(ms, quit);
  }
  void KeyAt(std::uint64_t ms, int vk, bool down) {
    platform::BackendEvent e;
    e.type = down ? platform::BackendEvent::Type::KeyDown : platform::BackendEvent::Type::KeyUp;
    e.vk = vk;
    backend().InjectAt(ms, e);
  }
  void AnswerAt(std::uint64_t ms, std::string answer) {
    backend().ScheduleAt(ms, [this, answer] { backend().PushAnswer(answer); });
  }

  // Runs the program as its main does, with the program's application object of the given
  // class; `before` sees the two objects before the run.
  template <typename Application = FApplication>
  int Run(std::function<void(FApplication&, WApp&)> before = {}) {
    Application application;
    WApp app(&application);
    for (auto& [id, size] : modules) {
      const XSize s = size;
      application.GetModules().Register(id, [id = id, s](XWindow* window) {
        return std::make_unique<SizedModule>(window, id, s);
      });
    }
    if (before) before(application, app);
    return AfxWinMain(app);
  }

  // The captured trace lines of a kind (with their fields).
  static std::vector<std::string> Lines(const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& l : platform::Trace::Captured()) {
      if (l.rfind(kind + " ", 0) == 0) out.push_back(l);
    }
    return out;
  }
  static bool Traced(const std::string& line) {
    const auto lines = platform::Trace::Captured();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The position of the first line that begins so, or -1.
  static int IndexOf(const std::string& prefix) {
    const auto lines = platform::Trace::Captured();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }

  std::vector<std::pair<ModuleId, XSize>> modules;

 private:
  platform::testing::ScopedHeadless headless_{{.startMs = 0, .captureTrace = true}};
};

}  // namespace shell_tests
