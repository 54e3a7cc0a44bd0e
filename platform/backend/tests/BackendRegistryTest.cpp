// The backend in force and the clock: the first backend made while a test's virtual clock is
// installed would put its own clock in that clock's place; it is refused, saying what to do.
#include "platform/backend/Backend.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(BackendRegistry, TheFirstBackendIsNotMadeOverATestsVirtualClock) {
  platform::SetBackend(nullptr);  // no backend in force: the next use makes one
  {
    platform::ScopedVirtualClock clock(5000);
    try {
      platform::CurrentBackend();
      ADD_FAILURE() << "a backend was made over the test's clock";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find("make the backend"), std::string::npos) << e.what();
    }
    EXPECT_EQ(&platform::CurrentClock(), &clock.clock());
    EXPECT_EQ(timeGetTime(), 5000u);
  }
  // Made first, the backend's clock is in force, and a test's clock may then stand in for it.
  platform::Backend& backend = platform::CurrentBackend();
  platform::ScopedVirtualClock clock(7000);
  EXPECT_EQ(&platform::CurrentBackend(), &backend);
  EXPECT_EQ(timeGetTime(), 7000u);
}

}  // namespace
