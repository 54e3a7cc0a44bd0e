// A program whose first use of the backend is inside a window call: its one window, made
// before anything asked for the backend, is a static object that goes with the program's
// exit handlers. Run headless with a script that cannot be read, it must end at once with
// the script's error instead of waiting for ever.
#include "platform/windows/Window.h"

namespace {
platform::Window g_window;
}  // namespace

int main() {
  if (!g_window.Create(nullptr, RECT{0, 0, 160, 120}, WS_POPUP | WS_VISIBLE, "first use")) return 1;
  UpdateWindow(&g_window);
  return 0;
}
