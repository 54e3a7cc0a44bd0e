// The 3-D engine on its own, as a program: the test scene (a textured room with boxes under a
// panorama, built in code) drawn by the painter's road into a pane of a module on the sample
// archive, walked through with the arrow keys. A developer's demo, not part of the product.
//   engine3d_demo   on the SDL backend (the default), or headless with NEBRIX_BACKEND=headless
//                   and an input script in NEBRIX_SCRIPT (without one it ends after 2 s of
//                   virtual time)
#include "engine3d/demo/WalkModule.h"
#include "framework/demokit/DemoFrame.h"
#include "framework/demokit/DemoRun.h"
#include "framework/demokit/DemoShell.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (const auto answer = demokit::AnswerHelpOnly(
          argc, argv,
          "usage: %s\n"
          "Walks through the 3-D engine's test scene, drawn in the sample archive's palette\n"
          "(D:\\Data\\Sample.elf of the CD image). Arrow keys: walk and turn (Shift: twice as\n"
          "fast); S: full size or stretched; Escape: quit. NEBRIX_BACKEND=headless with\n"
          "NEBRIX_SCRIPT=file runs it on an input script (docs/headless.md).\n"))
    return *answer;
  const demokit::DemoRun demo("engine3d_demo", e3ddemo::kArchive);
  if (!demo.Begin()) return 1;
  demokit::DemoFrame frame;
  demokit::DemoShell shell(frame, "engine3d_demo");
  if (!demo.OpenMainFrame(frame, shell, "nebrix 3-D engine demo")) return 1;
  e3ddemo::Engine3DDemoApp app;
  const int code = demokit::DemoRun::End(
      demo.Run(app, frame, e3ddemo::kWalkModule, {.refused = "the module could not be asked for", .unscriptedRunMs = 2000}),
      shell.GetReportCount());
  std::printf("engine3d demo: the end\n");
  return code;
}
