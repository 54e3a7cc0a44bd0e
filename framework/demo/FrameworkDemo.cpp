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
#include "framework/demo/DemoShell.h"
#include "framework/demo/DemoSound.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "platform/backend/Backend.h"
#include "platform/base/Clock.h"
#include "platform/machine/FileSystem.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "platform/machine/Machine.h"
#include "platform/gdi/Screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kUnscriptedRunMs = 5000;

// The main frame, which passes the application's activation on to the sound, as the
// program's main frame does.
class DemoFrame : public XMainFrame {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_ACTIVATEAPP) demo::ActivateDemoSound(wParam != 0);
    return XMainFrame::WindowProc(msg, wParam, lParam);
  }
};

bool IsHeadlessWithoutScript() {
  const char* script = std::getenv("NEBRIX_SCRIPT");
  return std::strcmp(platform::CurrentBackend().Name(), "headless") == 0 && (script == nullptr || *script == 0);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("usage: %s\n"
                  "Shows the framework's modules, layers, sprites, trackers and sequences on the\n"
                  "sample archive of the CD image. Space or the arrow button: the other module;\n"
                  "drag the star with the mouse; Escape: quit. NEBRIX_BACKEND=headless with\n"
                  "NEBRIX_SCRIPT=file runs it on an input script (docs/headless.md).\n",
                  argv[0]);
      return 0;
    }
    std::fprintf(stderr, "usage: %s [--help]\n", argv[0]);
    return 2;
  }
  std::printf("framework demo on the %s backend\n", platform::CurrentBackend().Name());
  if (GetFileAttributes(demo::kArchive) == INVALID_FILE_ATTRIBUTES && !platform::CurrentMachine().HasDrive('D')) {
    // The drive table's own report said which line was left out.
    std::fprintf(stderr, "framework_demo: %s is missing: drive D: is not in the drive table (see above)\n",
                 demo::kArchive);
    return 1;
  }
  if (GetFileAttributes(demo::kArchive) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr,
                 "framework_demo: %s is missing: drive D: is %s; build the cdimage target, or set "
                 "NEBRIX_CD to a built CD image.\n",
                 demo::kArchive, platform::CurrentMachine().DriveHost('D').string().c_str());
    return 1;
  }

  DemoFrame frame;
  DemoShell shell(frame);
  SetShellServices(&shell);
  if (!frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix framework demo")) {
    std::fprintf(stderr, "framework_demo: the main window could not be made\n");
    SetShellServices(nullptr);
    return 1;
  }
  platform::Input::SetMainWindow(&frame);
  // The sound as the shell sets it up, before the application makes its channels; the
  // application is active from the start.
  const demo::DemoSoundStart sound = demo::StartDemoSound();
  demo::Say("sound on the " + sound.device + " device" +
            (sound.messageId ? " (message " + std::to_string(sound.messageId) + ")" : std::string()));
  if (platform::WindowSystem::IsAppActive()) demo::ActivateDemoSound(true);
  demo::DemoApplication app;
  int code = 0;
  {
    XMessageLoop loop(frame);
    app.Startup();
    if (app.RequestModule(demo::kPlayground) != 1) {
      std::fprintf(stderr, "framework_demo: the first module could not be asked for\n");
      code = 1;
    } else {
      demo::Say("Space or the arrow button: the other screen; drag the star; Escape: quit");
      if (IsHeadlessWithoutScript()) {
        // Nobody can end a headless run without a script, and the frame's timer never lets
        // the virtual clock run dry: a few seconds of it, then the user's close.
        while (!loop.HasQuit() && timeGetTime() < kUnscriptedRunMs) loop.RunFor(100);
        if (!loop.HasQuit()) {
          demo::Say("headless without an input script: closing");
          PostMessage(&frame, WM_CLOSE, 0, 0);
        }
      }
      code = loop.HasQuit() ? loop.GetExitCode() : loop.Run();
    }
    app.Shutdown();
  }
  demo::StopDemoSound();  // the wave volume found at the start comes back last
  SetShellServices(nullptr);
  const demo::Tally& t = demo::GetTally();
  demo::Say("the end: " + std::to_string(t.modulesOpened) + " module openings, " + std::to_string(t.drags) +
            " drags, " + std::to_string(t.buttonPresses) + " button presses, " + std::to_string(t.bounces) +
            " bounces, " + std::to_string(t.paradesPlayed) + " parades played, " +
            std::to_string(platform::TheScreen().PresentCount()) + " frames presented");
  if (shell.GetReportCount() > 0) code = code != 0 ? code : 1;
  return code;
}
