// The end of a program whose display connection broke, on SDL's dummy video driver (no
// display): one line that says why, a failure code, and neither the exit handlers nor the
// static teardown (the SDL backend's teardown on a dead X connection waited for ever for the
// server to answer). Written files are flushed first.
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/DisplayConnection.h"
#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// An SDL backend with its window open, on the dummy driver with the window's own pixels (no
// OpenGL probe), away from the host's display and message buses (SDL starts D-Bus, which
// would otherwise look for its session bus through the X display).
std::unique_ptr<platform::Backend> OpenSdlBackend() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("NEBRIX_RENDERER", "surface", 1);
  auto backend = platform::MakeSdlBackend();
  if (backend && !backend->GetDisplay().OpenDisplay(640, 480, false, "lost")) backend.reset();
  return backend;
}

// A file the child writes and the test reads, its name chosen by the test's first run (the
// child runs the test again, with the environment it was given).
std::string WrittenFile() {
  if (!std::getenv("NEBRIX_LOST_TEST_FILE")) {
    const std::string path = testing::TempDir() + "nebrix-lost-" + std::to_string(getpid()) + ".txt";
    setenv("NEBRIX_LOST_TEST_FILE", path.c_str(), 1);
  }
  return std::getenv("NEBRIX_LOST_TEST_FILE");
}

TEST(SdlDisplayConnection, ABrokenConnectionEndsTheProgramAtOnceSayingWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string written = WrittenFile();
  std::remove(written.c_str());
  EXPECT_EXIT(
      {
        auto backend = OpenSdlBackend();
        if (!backend) {
          std::fprintf(stderr, "SDL did not start on its dummy driver: %s\n", SDL_GetError());
          std::_Exit(3);
        }
        // The backend in force would go with the static teardown, as in a real run.
        platform::SetBackend(std::move(backend));
        std::atexit([] { std::fputs("the exit handlers ran\n", stderr); });
        std::FILE* f = std::fopen(written.c_str(), "w");
        if (f) std::fputs("kept", f);  // still in the file's buffer
        platform::EndOnLostDisplayConnection();
      },
      testing::ExitedWithCode(1),
      AllOf(HasSubstr("the display connection was lost; the program ends\n"), Not(HasSubstr("exit handlers"))));
  std::ifstream in(written);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "kept") << "the open file was not flushed";
  std::remove(written.c_str());
}

}  // namespace
