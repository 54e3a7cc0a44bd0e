// The platform layer on its own: a window with a palette-animated picture, a message box when
// asked. Run it on the SDL backend (the default) to see the layer work on a real display:
//   platform_demo [--turns N] [--messagebox]
#include "platform/backend/Backend.h"
#include "platform/demokit/PaletteDemoWindow.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  int turns = -1;
  bool box = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--turns") && i + 1 < argc) {
      turns = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--messagebox")) {
      box = true;
    } else {
      std::fprintf(stderr, "usage: %s [--turns N] [--messagebox]\n", argv[0]);
      return 2;
    }
  }
  std::printf("backend: %s\n", platform::CurrentBackend().Name());
  platform::demo::PaletteDemoWindow win;
  win.maxTurns = turns;
  win.verbose = true;
  if (!win.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE, "nebrix platform")) {
    std::fprintf(stderr, "the window could not be made\n");
    return 1;
  }
  if (box) {
    platform::SetMessageBoxTitle("nebrix platform");
    const int r = AfxMessageBox("The palette turns when this box closes.\nGo on?", MB_YESNO | MB_ICONQUESTION);
    std::printf("message box: %s\n", platform::MessageBoxResultName(r));
    if (r != IDYES) return 0;
  }
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  std::printf("turns: %d, frames presented: %llu\n", win.Turns(),
              static_cast<unsigned long long>(platform::TheScreen().PresentCount()));
  return 0;
}
