#include "platform/backend/Backend.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/HeadlessScript.h"
#include "platform/gdi/Screen.h"
#ifdef NEBRIX_HAVE_SDL
#include "platform/backend/sdl/SdlBackend.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace platform {
namespace {

std::mutex g_backendMutex;
std::unique_ptr<Backend> g_backend;

std::unique_ptr<Backend> MakeFromEnvironment() {
  const char* env = std::getenv("NEBRIX_BACKEND");
  const std::string_view name = env ? env : "";
  if (name == "headless") {
    auto b = std::make_unique<HeadlessBackend>();
    const char* script = std::getenv("NEBRIX_SCRIPT");
    if (script && *script) {
      try {
        HeadlessScript::Load(script).Install(*b);
      } catch (const ScriptError& e) {
        // A run that cannot follow its script would only do something nobody asked for.
        std::fprintf(stderr, "NEBRIX_SCRIPT: %s\n", e.what());
        std::exit(2);
      }
    }
    return b;
  }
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

void Install(std::unique_ptr<Backend> b) {
  // The clock follows the backend: a headless run lives on its virtual clock.
  if (b && b->GetClock().IsVirtual()) {
    SetClock(&b->GetClock());
  } else {
    SetClock(nullptr);
  }
  std::unique_ptr<Backend> old = std::move(g_backend);
  // The screen shows its frames on the new backend once a window opens the display there.
  if (old && TheScreen().AttachedBackend() == old.get()) TheScreen().AttachBackend(nullptr);
  g_backend = std::move(b);
  old.reset();
}

}  // namespace

Backend& CurrentBackend() {
  std::lock_guard lock(g_backendMutex);
  if (!g_backend) Install(MakeFromEnvironment());
  return *g_backend;
}

void SetBackend(std::unique_ptr<Backend> backend) {
  std::lock_guard lock(g_backendMutex);
  Install(std::move(backend));
}

}  // namespace platform
