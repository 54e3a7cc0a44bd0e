// The widgets on their own, as a program: the activity bases, the overlay background and the
// bitmap fonts of the rich-text engine on the demo's archive (WidgetsDemo.elf) and the shared
// Win.elf of the CD image (drive D:). Escape quits. A developer's demo, not part of the
// product; later widgets join its screens.
//   widgets_demo   on the SDL backend (the default), or headless with NEBRIX_BACKEND=headless
//                  and an input script in NEBRIX_SCRIPT (without one it ends after 3 s of
//                  virtual time)
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "platform/backend/Backend.h"
#include "platform/base/Clock.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/windows/Input.h"
#include "widgets/demo/DemoIds.h"
#include "widgets/demo/DemoShell.h"
#include "widgets/demo/TextScreen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kUnscriptedRunMs = 3000;

bool IsHeadlessWithoutScript() {
  const char* script = std::getenv("NEBRIX_SCRIPT");
  return std::strcmp(platform::CurrentBackend().Name(), "headless") == 0 && (script == nullptr || *script == 0);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("usage: %s\n"
                  "Shows the widgets' activity bases, overlay background and bitmap fonts on the\n"
                  "demo archive of the CD image (D:\\Data\\WidgetsDemo.elf and Win.elf). Escape:\n"
                  "quit. NEBRIX_BACKEND=headless with NEBRIX_SCRIPT=file runs it on an input script\n"
                  "(docs/headless.md).\n",
                  argv[0]);
      return 0;
    }
    std::fprintf(stderr, "usage: %s [--help]\n", argv[0]);
    return 2;
  }
  std::printf("widgets demo on the %s backend\n", platform::CurrentBackend().Name());
  if (GetFileAttributes(widgetsdemo::kArchive) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr,
                 "widgets_demo: %s is missing: drive D: is %s; build the cdimage target, or set "
                 "NEBRIX_CD to a built CD image.\n",
                 widgetsdemo::kArchive, platform::CurrentMachine().DriveHost('D').string().c_str());
    return 1;
  }

  XMainFrame frame;
  widgetsdemo::DemoShell shell(frame);
  SetShellServices(&shell);
  if (!frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix widgets demo")) {
    std::fprintf(stderr, "widgets_demo: the main window could not be made\n");
    SetShellServices(nullptr);
    return 1;
  }
  platform::Input::SetMainWindow(&frame);
  widgetsdemo::WidgetsDemoApp app;
  int code = 0;
  {
    XMessageLoop loop(frame);
    app.Startup();
    if (app.RequestModule(widgetsdemo::kTextScreen) != 1) {
      std::fprintf(stderr, "widgets_demo: the first module could not be asked for\n");
      code = 1;
    } else {
      if (IsHeadlessWithoutScript()) {
        while (!loop.HasQuit() && timeGetTime() < kUnscriptedRunMs) loop.RunFor(100);
        if (!loop.HasQuit()) PostMessage(&frame, WM_CLOSE, 0, 0);
      }
      code = loop.HasQuit() ? loop.GetExitCode() : loop.Run();
    }
    app.Shutdown();
  }
  SetShellServices(nullptr);
  if (shell.GetReportCount() > 0 && code == 0) code = 1;
  std::printf("widgets demo: the end\n");
  return code;
}
