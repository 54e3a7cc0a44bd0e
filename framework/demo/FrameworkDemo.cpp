// The framework on its own, as a program: an application whose main frame opens a module built
// from the sample archive on the CD image (drive D:), with a bouncing ball, a star to drag
// with the mouse, a sequence that plays over and over, and a second module that Space or the
// arrow button switches to and back behind the 500 ms fades. Escape quits. A developer's demo,
// not part of the product.
//   framework_demo   on the SDL backend (the default), or headless with NEBRIX_BACKEND=headless
//                    and an input script in NEBRIX_SCRIPT (without one it ends after 5 s of
//                    virtual time)
#include "framework/demo/DemoIds.h"
#include "framework/demo/DemoLog.h"
#include "framework/demo/DemoModules.h"
#include "framework/demokit/DemoFrame.h"
#include "framework/demokit/DemoRun.h"
#include "framework/demokit/DemoShell.h"
#include "framework/demokit/DemoSound.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/Window.h"

#include <string>

int main(int argc, char** argv) {
  if (const auto answer = demokit::AnswerHelpOnly(
          argc, argv,
          "usage: %s\n"
          "Shows the framework's modules, layers, sprites, trackers and sequences on the\n"
          "sample archive of the CD image. Space or the arrow button: the other module;\n"
          "drag the star with the mouse; Escape: quit. NEBRIX_BACKEND=headless with\n"
          "NEBRIX_SCRIPT=file runs it on an input script (docs/headless.md).\n"))
    return *answer;
  const demokit::DemoRun run("framework_demo", demo::kArchive);
  if (!run.Begin()) return 1;
  // The main frame passes the application's activation on to the sound, as the program's
  // main frame does; the shell stands for a machine with plenty of memory.
  demokit::DemoFrame frame;
  frame.SetMessageFilter([](UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_ACTIVATEAPP) demokit::ActivateDemoSound(wParam != 0);
    return false;
  });
  demokit::DemoShell shell(frame, "framework_demo", {.memory = 64u << 20});
  if (!run.OpenMainFrame(frame, shell, "nebrix framework demo")) return 1;
  // The sound as the shell sets it up, before the application makes its channels; the
  // application is active from the start.
  const demokit::DemoSoundStart sound = demokit::StartDemoSound();
  demo::Say("sound on the " + sound.device + " device" +
            (sound.messageId ? " (message " + std::to_string(sound.messageId) + ")" : std::string()));
  if (platform::WindowSystem::IsAppActive()) demokit::ActivateDemoSound(true);
  demo::DemoApplication app;
  int code = run.Run(
      app, frame, demo::kPlayground,
      {.unscriptedRunMs = 5000,
       .started = [] { demo::Say("Space or the arrow button: the other screen; drag the star; Escape: quit"); },
       .closing = [] { demo::Say("headless without an input script: closing"); }});
  demokit::StopDemoSound();  // the wave volume found at the start comes back last
  code = demokit::DemoRun::End(code, shell.GetReportCount());
  const demo::Tally& t = demo::GetTally();
  demo::Say("the end: " + std::to_string(t.modulesOpened) + " module openings, " + std::to_string(t.drags) +
            " drags, " + std::to_string(t.buttonPresses) + " button presses, " + std::to_string(t.bounces) +
            " bounces, " + std::to_string(t.paradesPlayed) + " parades played, " +
            std::to_string(platform::TheScreen().PresentCount()) + " frames presented");
  return code;
}
