#include "platform/backend/sdl/GlProbe.h"

#include "platform/base/HelperFile.h"

#include <SDL.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

#ifndef NEBRIX_GL_PROBE
#define NEBRIX_GL_PROBE ""
#endif

namespace platform {

bool OpenGlIsSoftware() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return false;
  bool software = false;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    const std::string r = name ? name : "";
    software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
               r.find("Software Rasterizer") != std::string::npos || r.find("SWR") != std::string::npos;
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return software;
}

namespace {

// Starts the probe quietly, idle from its first instruction (it only takes a processor the
// program leaves free), and waits for its end; false when it cannot be started.
bool RunProbe(const std::string& program) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&files) != 0) return false;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&files);
    return false;
  }
  // What the probe's libraries say is none of the program's output.
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const sched_param lowest{};
  posix_spawnattr_setschedpolicy(&attributes, SCHED_IDLE);
  posix_spawnattr_setschedparam(&attributes, &lowest);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSCHEDULER);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), &files, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (started != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace

bool StartGlProbe() {
  // Started from a thread of its own, which also reaps it: the display does not wait even for
  // the probe's start.
  try {
    std::thread([program = HelperFile("nebrix_glprobe", NEBRIX_GL_PROBE)] { RunProbe(program); }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace platform
