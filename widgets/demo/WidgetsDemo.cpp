// The widgets on their own, as a program: the activity bases, the overlay background and the
// bitmap fonts of the rich-text engine on the demo's archive (WidgetsDemo.elf) and the shared
// Win.elf of the CD image (drive D:), then the program-drawn dialog with its buttons, groups
// and menu. Tab goes from one screen to the other; Escape quits. A developer's demo, not part
// of the product; later widgets join its screens.
//   widgets_demo [--speed N] [--low-memory]
//                  on the SDL backend (the default), or headless with NEBRIX_BACKEND=headless
//                  and an input script in NEBRIX_SCRIPT (without one it ends after 3 s of
//                  virtual time); the machine's speed class (0-4, 4 by default) and low-memory
//                  mode decide whether dialogs warp and shade, as the shell's would
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "platform/backend/Backend.h"
#include "platform/base/Clock.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/windows/Input.h"
#include "sound/CSoundServices.h"
#include "sound/SoundStartup.h"
#include "widgets/demo/DemoEngine.h"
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
  int speed = 4;
  bool lowMemory = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("usage: %s [--speed N] [--low-memory]\n"
                  "Shows the widgets' activity bases, overlay background and bitmap fonts on the\n"
                  "demo archive of the CD image (D:\\Data\\WidgetsDemo.elf and Win.elf), and the\n"
                  "program-drawn dialog with its buttons, groups and menu. Tab: the other screen;\n"
                  "Escape: quit. --speed N (0-4, default 4) and --low-memory stand for the machine\n"
                  "the shell measures: dialogs warp only at speed 2 or more without low memory,\n"
                  "and shade at speed 1 or more. NEBRIX_BACKEND=headless with NEBRIX_SCRIPT=file\n"
                  "runs it on an input script (docs/headless.md).\n",
                  argv[0]);
      return 0;
    }
    if (!std::strcmp(argv[i], "--speed") && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '4' &&
        argv[i + 1][1] == 0) {
      speed = argv[++i][0] - '0';
      continue;
    }
    if (!std::strcmp(argv[i], "--low-memory")) {
      lowMemory = true;
      continue;
    }
    std::fprintf(stderr, "usage: %s [--help] [--speed N] [--low-memory]\n", argv[0]);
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
  widgetsdemo::DemoShell shell(frame, "widgets_demo", speed, lowMemory);
  SetShellServices(&shell);
  if (!frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix widgets demo")) {
    std::fprintf(stderr, "widgets_demo: the main window could not be made\n");
    SetShellServices(nullptr);
    return 1;
  }
  platform::Input::SetMainWindow(&frame);
  // The silent device stands in for the program's sound until its own devices come; the
  // clicks and the dialogs' sounds go through the sound services to it.
  SoundStartupResult sound = StartProgramSound();
  InstallSoundServices(true);
  widgetsdemo::InstallDemoEngine();
  std::printf("sound on the %s device; speed class %d%s\n", sound.device ? sound.device->ClassName() : "no", speed,
              lowMemory ? ", low memory" : "");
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
  widgetsdemo::RemoveDemoEngine();
  InstallSoundServices(false);
  StopProgramSound(sound.device);
  SetShellServices(nullptr);
  if (shell.GetReportCount() > 0 && code == 0) code = 1;
  std::printf("widgets demo: the end\n");
  return code;
}
