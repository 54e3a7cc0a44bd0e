// The 3-D engine on its own, as a program: the test scene (a textured room with boxes under a
// panorama, built in code) drawn by the painter's road into a pane of a module on the sample
// archive, walked through with the arrow keys. A developer's demo, not part of the product.
//   engine3d_demo   on the SDL backend (the default), or headless with NEBRIX_BACKEND=headless
//                   and an input script in NEBRIX_SCRIPT (without one it ends after 2 s of
//                   virtual time)
#include "engine3d/demo/WalkModule.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "platform/backend/Backend.h"
#include "platform/base/Clock.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/windows/Input.h"
#include "widgets/demo/DemoShell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kUnscriptedRunMs = 2000;

bool IsHeadlessWithoutScript() {
  const char* script = std::getenv("NEBRIX_SCRIPT");
  return std::strcmp(platform::CurrentBackend().Name(), "headless") == 0 && (script == nullptr || *script == 0);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("usage: %s\n"
                  "Walks through the 3-D engine's test scene, drawn in the sample archive's palette\n"
                  "(D:\\Data\\Sample.elf of the CD image). Arrow keys: walk and turn (Shift: twice as\n"
                  "fast); S: full size or stretched; Escape: quit. NEBRIX_BACKEND=headless with\n"
                  "NEBRIX_SCRIPT=file runs it on an input script (docs/headless.md).\n",
                  argv[0]);
      return 0;
    }
    std::fprintf(stderr, "usage: %s [--help]\n", argv[0]);
    return 2;
  }
  std::printf("engine3d demo on the %s backend\n", platform::CurrentBackend().Name());
  if (GetFileAttributes(e3ddemo::kArchive) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr,
                 "engine3d_demo: %s is missing: drive D: is %s; build the cdimage target, or set "
                 "NEBRIX_CD to a built CD image.\n",
                 e3ddemo::kArchive, platform::CurrentMachine().DriveHost('D').string().c_str());
    return 1;
  }
  XMainFrame frame;
  widgetsdemo::DemoShell shell(frame, "engine3d_demo");
  SetShellServices(&shell);
  if (!frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix 3-D engine demo")) {
    std::fprintf(stderr, "engine3d_demo: the main window could not be made\n");
    SetShellServices(nullptr);
    return 1;
  }
  platform::Input::SetMainWindow(&frame);
  e3ddemo::Engine3DDemoApp app;
  int code = 0;
  {
    XMessageLoop loop(frame);
    app.Startup();
    if (app.RequestModule(e3ddemo::kWalkModule) != 1) {
      std::fprintf(stderr, "engine3d_demo: the module could not be asked for\n");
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
  std::printf("engine3d demo: the end\n");
  return code;
}
