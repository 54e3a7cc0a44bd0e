/*
 * Carries a demo from its arguments to its exit code. The caller goes through Begin,
 * OpenMainFrame, Run and End in that order, since OpenMainFrame installs the shell's services that
 * the application runs with and End takes them away. Failures go to the standard error stream and
 * come back as false or a non-zero code.
 */
#include "framework/demokit/DemoRun.h"

#include "framework/display/XApplication.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "framework/services/XShellServices.h"
#include "platform/backend/Backend.h"
#include "platform/base/Clock.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/windows/Input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace demokit {

namespace {

bool IsHeadlessWithoutScript() {
  const char* script = std::getenv("NEBRIX_SCRIPT");
  // A script variable that is set but empty counts as no script.
  return std::strcmp(platform::CurrentBackend().Name(), "headless") == 0 && (script == nullptr || *script == 0);
}

// A few seconds of virtual time, then the user's close.
void CloseUnscriptedRun(XMessageLoop& loop, XMainFrame& frame, const RunOptions& options) {
  while (!loop.HasQuit() && timeGetTime() < options.unscriptedRunMs) loop.RunFor(100);
  // A run that quit by itself within the time gets neither the closing call nor a second close.
  if (loop.HasQuit()) return;
  if (options.closing) options.closing();
  PostMessage(&frame, WM_CLOSE, 0, 0);
}

}  // namespace

std::optional<int> AnswerHelpOnly(int argc, char** argv, const char* help) {
  if (argc < 2) return std::nullopt;
  if (!std::strcmp(argv[1], "--help")) {
    // The help text is itself the format, so a literal percent sign in it must be doubled.
    std::printf(help, argv[0]);
    return 0;
  }
  std::fprintf(stderr, "usage: %s [--help]\n", argv[0]);
  return 2;
}

DemoRun::DemoRun(std::string program, std::string archive) : program_(std::move(program)), archive_(std::move(archive)) {}

std::string DemoRun::Name() const {
  std::string name = program_;
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

bool DemoRun::Begin() const {
  std::printf("%s on the %s backend\n", Name().c_str(), platform::CurrentBackend().Name());
  if (GetFileAttributes(archive_.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const platform::Machine& machine = platform::CurrentMachine();
  if (!machine.HasDrive('D')) {
    // The drive table's own report said which line was left out.
    std::fprintf(stderr, "%s: %s is missing: drive D: is not in the drive table (see above)\n", program_.c_str(),
                 archive_.c_str());
  } else {
    std::fprintf(stderr,
                 "%s: %s is missing: drive D: is %s; build the cdimage target, or set NEBRIX_CD to a built CD "
                 "image.\n",
                 program_.c_str(), archive_.c_str(), machine.DriveHost('D').string().c_str());
  }
  return false;
}

bool DemoRun::OpenMainFrame(XMainFrame& frame, XShellServices& shell, const std::string& title) const {
  // Comes before CreateFrame, so that code run while the window is made already finds the
  // services.
  SetShellServices(&shell);
  if (!frame.CreateFrame(RECT{0, 0, 640, 480}, title)) {
    std::fprintf(stderr, "%s: the main window could not be made\n", program_.c_str());
    SetShellServices(nullptr);
    return false;
  }
  platform::Input::SetMainWindow(&frame);
  return true;
}

int DemoRun::Run(XApplication& app, XMainFrame& frame, ModuleId first, const RunOptions& options) const {
  int code = 0;
  XMessageLoop loop(frame);
  app.Startup();
  // Any answer but 1 skips the loop, yet still reaches Shutdown below.
  if (app.RequestModule(first) != 1) {
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), options.refused.c_str());
    code = 1;
  } else {
    if (options.started) options.started();
    if (options.unscriptedRunMs > 0 && IsHeadlessWithoutScript()) CloseUnscriptedRun(loop, frame, options);
    // CloseUnscriptedRun may have met the quit already, and then its code is taken. Otherwise the
    // close it posted is still waiting, and Run handles it.
    code = loop.HasQuit() ? loop.GetExitCode() : loop.Run();
  }
  app.Shutdown();
  return code;
}

int DemoRun::End(int code, int reports) {
  SetShellServices(nullptr);
  // A failure code is kept: code 0 with 2 reports gives 1, code 2 with 2 reports stays 2.
  return reports > 0 && code == 0 ? 1 : code;
}

}  // namespace demokit
