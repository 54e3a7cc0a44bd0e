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
#include "framework/demokit/DemoEngine.h"
#include "framework/demokit/DemoFrame.h"
#include "framework/demokit/DemoRun.h"
#include "framework/demokit/DemoShell.h"
#include "framework/demokit/DemoSound.h"
#include "widgets/demo/DemoIds.h"
#include "widgets/demo/TextScreen.h"

#include <cstdio>
#include <cstring>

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
  const demokit::DemoRun demo("widgets_demo", widgetsdemo::kArchive);
  if (!demo.Begin()) return 1;
  demokit::DemoFrame frame;
  demokit::DemoShell shell(frame, "widgets_demo", {.speed = speed, .lowMemory = lowMemory});
  if (!demo.OpenMainFrame(frame, shell, "nebrix widgets demo")) return 1;
  // The sound as the shell sets it up; the clicks and the dialogs' sounds go through the sound
  // services to its device.
  const demokit::DemoSoundStart sound = demokit::StartDemoSound();
  demokit::InstallDemoEngine();
  std::printf("sound on the %s device; speed class %d%s\n", sound.device.c_str(), speed,
              lowMemory ? ", low memory" : "");
  widgetsdemo::WidgetsDemoApp app;
  int code = demo.Run(app, frame, widgetsdemo::kTextScreen, {.unscriptedRunMs = 3000});
  demokit::RemoveDemoEngine();
  demokit::StopDemoSound();
  code = demokit::DemoRun::End(code, shell.GetReportCount());
  std::printf("widgets demo: the end\n");
  return code;
}
