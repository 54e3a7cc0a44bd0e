// Every GoogleTest program of the project checks after each test that the test gave back what
// it changed of the process-wide window system: the program has the user (a test that lets
// another program take the user must bring them back). A test that leaves it changed fails,
// by name, and the state is put back, so that the tests after it run as they would in a
// process of their own. Pulled into each test program by nebrix_tests (the anchor below).
#include "platform/windows/Window.h"

#include <gtest/gtest.h>

extern "C" {
// Referenced at link time by every test program (cmake/Nebrix.cmake), so that the guard below is
// linked in.
int nebrix_test_state_guard_anchor = 0;
}

namespace {

class WindowStateGuard : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!platform::WindowSystem::IsAppActive()) {
      ADD_FAILURE() << "the test left the program inactive: another program took the user and never gave them back";
      platform::WindowSystem::SetAppActive(true);
    }
  }
};

[[maybe_unused]] const bool g_installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WindowStateGuard);
  return true;
}();

}  // namespace
