// What every developer's demo program does around its own parts: it says which backend it runs
// on, finds the archive it shows on drive D: (the CD image), opens its 640 by 480 main frame
// with its stand-in for the shell, runs its application on the first module through the
// message loop and ends with an exit code that also counts the exceptions reported.
// Headless without an input script nobody can end a run, and the frame's timer never lets the
// virtual clock run dry: such a run lasts a few seconds of virtual time, then the user's close.
#pragma once
#include "framework/display/XModule.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <optional>
#include <string>

class XApplication;
class XMainFrame;
class XShellServices;

namespace demokit {

// The arguments of a demo without options: "--help" prints `help` (its one %s the program's
// path) and answers 0; any other argument prints the usage and answers 2; no arguments answer
// nothing, and the demo goes on.
std::optional<int> AnswerHelpOnly(int argc, char** argv, const char* help);

// How a demo runs its application.
struct RunOptions {
  // What the standard error stream says when the first module cannot be asked for.
  std::string refused = "the first module could not be asked for";
  // How long a headless run without an input script lasts, in ms of virtual time; 0: it runs
  // until it ends by itself.
  DWORD unscriptedRunMs = 0;
  // Called once the first module is asked for; and before the close of an unscripted run.
  std::function<void()> started = {};
  std::function<void()> closing = {};
};

class DemoRun {
 public:
  // `program` leads the demo's messages on the standard error stream ("engine3d_demo"); its
  // lines on the standard output name it with a space ("engine3d demo").
  DemoRun(std::string program, std::string archive);

  // Says which backend the demo runs on; false, saying what to do, when the archive is missing.
  bool Begin() const;
  // Installs the shell's services and opens the frame as the main window; false, the services
  // taken away again, when the window cannot be made.
  bool OpenMainFrame(XMainFrame& frame, XShellServices& shell, const std::string& title) const;
  // Starts the application, asks for its first module and runs the message loop until the
  // quit, then shuts the application down; answers the exit code (1 when the module could not
  // be asked for).
  int Run(XApplication& app, XMainFrame& frame, ModuleId first, const RunOptions& options) const;
  // Takes the shell's services away; answers the exit code, 1 for a run that ended well yet
  // reported exceptions.
  static int End(int code, int reports);

  // The demo's name in its lines on the standard output.
  std::string Name() const;

 private:
  std::string program_;
  std::string archive_;
};

}  // namespace demokit
