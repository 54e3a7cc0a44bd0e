#include "platform/backend/sdl/DisplayConnection.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Xlib's handler of a broken connection and the call that sets it, found in the Xlib that SDL
// has loaded: this build needs no X headers and links no Xlib of its own. The handler is
// given the connection (a Display*), which it does not touch.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

int OnBrokenConnection(void*) { EndOnLostDisplayConnection(); }

SetIoErrorHandler FindSetIoErrorHandler() {
  if (void* f = dlsym(RTLD_DEFAULT, "XSetIOErrorHandler")) return reinterpret_cast<SetIoErrorHandler>(f);
  // An SDL that loads Xlib itself may keep its symbols to itself.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return nullptr;
  void* f = dlsym(xlib, "XSetIOErrorHandler");
  dlclose(xlib);  // SDL still holds it
  return reinterpret_cast<SetIoErrorHandler>(f);
}

}  // namespace

void WatchDisplayConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  if (SetIoErrorHandler set = FindSetIoErrorHandler()) set(&OnBrokenConnection);
}

void EndOnLostDisplayConnection() {
  const char* where = std::getenv("DISPLAY");
  std::fprintf(stderr, "%s: the display connection was lost%s%s%s; the program ends\n",
               program_invocation_short_name, where ? " (DISPLAY=" : "", where ? where : "", where ? ")" : "");
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace platform
