// The introduction movie on its own, as a program: module 500001 from the CD image's
// D:\Data\Plaza.elf with its clip D:\Data\Extra\500001.avi, in a 640 by 480 window, its sound
// through the mixing stage. A key, a click or the clip's end asks for the Plaza, which ends
// the demo (this build has no Plaza yet). A developer's demo, not part of the product.
//   intro_demo   on the SDL backend (the default), or headless with NEBRIX_BACKEND=headless
//                (with NEBRIX_SCRIPT an input script; without one it runs to the clip's end)
#include "framework/core/XPath.h"
#include "framework/display/XApplication.h"
#include "framework/display/XMessageLoop.h"
#include "platform/backend/Backend.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/windows/Input.h"
#include "plaza/PMovieModule.h"
#include "plaza/PlazaModules.h"
#include "plaza/demo/IntroShell.h"
#include "shell/FModuleFactory.h"
#include "sound/MovieFolder.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kAppFolder = "D:\\Data\\";
constexpr const char* kArchive = "D:\\Data\\Plaza.elf";

class IntroDemoApp : public XApplication {
 public:
  explicit IntroDemoApp(XMainFrame& frame) : frame_(frame) { plaza::RegisterPlazaModules(factory_); }
  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override {
    if (id == plaza::kPlazaModule) {
      std::printf("intro demo: the Plaza is asked for; the end\n");
      PostMessage(&frame_, WM_CLOSE, 0, 0);
    }
    return factory_.Create(window, id);
  }
  void InitPaths() override {
    SetAppFolder(XFolderPath(kAppFolder));
    sound::SetMovieFolder(XFolderPath(GetAppFolder(), "Extra"));
  }

 private:
  XMainFrame& frame_;
  FModuleFactory factory_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = !std::strcmp(argv[1], "--help");
    std::fprintf(help ? stdout : stderr,
                 "usage: %s\nPlays the introduction movie (module 500001) of the CD image (D:\\Data\\Plaza.elf and\n"
                 "D:\\Data\\Extra\\500001.avi); a key or a click ends it. NEBRIX_BACKEND=headless with\n"
                 "NEBRIX_SCRIPT=file runs it on an input script (docs/headless.md).\n",
                 argv[0]);
    return help ? 0 : 2;
  }
  std::printf("intro demo on the %s backend\n", platform::CurrentBackend().Name());
  if (GetFileAttributes(kArchive) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr, "intro_demo: %s is missing: drive D: is %s; build the cdimage target, or set NEBRIX_CD to a built CD image.\n",
                 kArchive, platform::CurrentMachine().DriveHost('D').string().c_str());
    return 1;
  }
  plazademo::IntroFrame frame;
  plazademo::IntroShell shell(frame);
  SetShellServices(&shell);
  if (!frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix introduction")) {
    std::fprintf(stderr, "intro_demo: the main window could not be made\n");
    SetShellServices(nullptr);
    return 1;
  }
  platform::Input::SetMainWindow(&frame);
  IntroDemoApp app(frame);
  int code = 0;
  {
    XMessageLoop loop(frame);
    app.Startup();
    if (app.RequestModule(plaza::kIntroModule) != 1) {
      std::fprintf(stderr, "intro_demo: the introduction could not be asked for\n");
      code = 1;
    } else {
      code = loop.Run();
    }
    app.Shutdown();
  }
  SetShellServices(nullptr);
  for (const std::string& r : shell.reports) std::fprintf(stderr, "intro_demo: %s\n", r.c_str());
  if (!shell.reports.empty() && code == 0) code = 1;
  return code;
}
