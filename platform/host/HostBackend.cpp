// The platform library's own part: the backend a program runs on, made on first use from
// NEBRIX_BACKEND ("sdl", the default, or "headless", which follows NEBRIX_SCRIPT). Every
// program that links `platform` gets it (the library's link options keep this file in), and
// with it the stand-ins of the sound libraries in the table of libraries.
#include "platform/audio/DirectSound.h"
#include "platform/audio/WaveMix.h"
#include "platform/backend/Backend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/HeadlessScript.h"
#ifdef NEBRIX_HAVE_SDL
#include "platform/backend/sdl/SdlBackend.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

std::unique_ptr<Backend> MakeHeadless() {
  auto b = std::make_unique<HeadlessBackend>();
  const char* script = std::getenv("NEBRIX_SCRIPT");
  if (script && *script) {
    try {
      HeadlessScript::Load(script).Install(*b);
    } catch (const ScriptError& e) {
      // A run that cannot follow its script would only do something nobody asked for. It ends
      // here without the exit handlers: the backend is being made with its registry locked,
      // maybe inside a window call, and the handlers (the screen's watch of the backend, the
      // windows left to static objects) would wait on that lock for ever.
      std::fprintf(stderr, "NEBRIX_SCRIPT: %s\n", e.what());
      std::fflush(nullptr);
      std::_Exit(2);
    }
  }
  return b;
}

std::unique_ptr<Backend> MakeFromEnvironment() {
  const char* env = std::getenv("NEBRIX_BACKEND");
  const std::string_view name = env ? env : "";
  if (name == "headless") return MakeHeadless();
#ifdef NEBRIX_HAVE_SDL
  if (name.empty() || name == "sdl") {
    if (auto sdl = MakeSdlBackend()) return sdl;
    std::fprintf(stderr, "The SDL backend could not start; using headless\n");
    return std::make_unique<HeadlessBackend>();
  }
#endif
  if (!name.empty() && name != "sdl") {
    std::fprintf(stderr, "NEBRIX_BACKEND: unknown backend \"%.*s\"; using headless\n",
                 static_cast<int>(name.size()), name.data());
  } else {
    std::fprintf(stderr, "This build has no SDL backend; using headless\n");
  }
  return std::make_unique<HeadlessBackend>();
}

const bool g_makerSet = (SetBackendMaker(&MakeFromEnvironment), true);
// The sound libraries the program finds by name are the platform's own stand-ins.
const bool g_soundLibraries = (InstallDirectSoundLibrary(), InstallWaveMixLibrary(), true);

}  // namespace
}  // namespace platform

// Named by the platform library's link options, so that every program keeps this file.
extern "C" const int nebrix_host_backend_anchor = 1;
