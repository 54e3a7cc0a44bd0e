// The introduction movie on its own, as a program: module 500001 from the CD image's
// D:\Data\Plaza.elf with its clip D:\Data\Extra\500001.avi, in a 640 by 480 window, its sound
// through the mixing stage. A key, a click or the clip's end asks for the Plaza, which ends
// the demo (this build has no Plaza yet). A developer's demo, not part of the product.
//   intro_demo   on the SDL backend (the default), or headless with NEBRIX_BACKEND=headless
//                (with NEBRIX_SCRIPT an input script; without one it runs to the clip's end)
#include "framework/core/XPath.h"
#include "framework/demokit/DemoFrame.h"
#include "framework/demokit/DemoRun.h"
#include "framework/demokit/DemoShell.h"
#include "framework/display/XApplication.h"
#include "plaza/modules/PMovieModule.h"
#include "plaza/modules/PlazaModules.h"
#include "shell/application/FModuleFactory.h"
#include "sound/CMciAvi.h"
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
  const demokit::DemoRun demo("intro_demo", kArchive);
  if (!demo.Begin()) return 1;
  // The main view as the shell's is: the movie router sees every message first.
  demokit::DemoFrame frame;
  frame.SetMessageFilter([&frame](UINT msg, WPARAM wParam, LPARAM lParam) {
    return sound::RouteWindowMessage(&frame, msg, wParam, lParam) != 0;
  });
  demokit::DemoShell shell(frame, "intro_demo");
  if (!demo.OpenMainFrame(frame, shell, "nebrix introduction")) return 1;
  IntroDemoApp app(frame);
  int code = demo.Run(app, frame, plaza::kIntroModule, {.refused = "the introduction could not be asked for"});
  return demokit::DemoRun::End(code, shell.GetReportCount());
}
