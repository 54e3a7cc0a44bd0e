// A demo's main frame: the framework's main frame, whose messages the demo may see first, as
// the program's view gives them to what it hosts (the movie router, the sound's activation).
#pragma once
#include "framework/display/XMainFrame.h"

#include <functional>
#include <utility>

namespace demokit {

class DemoFrame : public XMainFrame {
 public:
  // Sees every message before the frame does; true takes it (the frame answers 0).
  using MessageFilter = std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam)>;

  void SetMessageFilter(MessageFilter filter) { filter_ = std::move(filter); }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (filter_ && filter_(msg, wParam, lParam)) return 0;
    return XMainFrame::WindowProc(msg, wParam, lParam);
  }

 private:
  MessageFilter filter_;
};

}  // namespace demokit
