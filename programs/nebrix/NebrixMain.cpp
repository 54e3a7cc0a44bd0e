// nebrix, the main program. The application object (FApplication, which keeps the system's
// wave volume to give it back last) comes first, then the main program's class-library
// application (WApp), which checks the machine, finds the data disc, opens the full-screen
// frame and starts the framework on the first module. Without a display it runs headless
// (NEBRIX_BACKEND=headless) on an input script (NEBRIX_SCRIPT), writing the run's trace to
// NEBRIX_TRACE (docs/headless.md, docs/shell.md).
#include "engine3d/REngine3DServices.h"
#include "platform/backend/Backend.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/Messages.h"
#include "programs/nebrix/NebrixModules.h"
#include "shell/application/FApplication.h"
#include "shell/startup/WApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The program's own pointer.
constexpr int kProgramPointer = 5000;
// A headless run without a script has nobody to end it: it is closed after this much virtual
// time.
constexpr UINT kUnscriptedRunMs = 5000;

bool IsHeadlessWithoutScript() {
  const char* script = std::getenv("NEBRIX_SCRIPT");
  return std::strcmp(platform::CurrentBackend().Name(), "headless") == 0 && (script == nullptr || *script == 0);
}

void CloseUnscriptedRun(HWND, UINT, UINT_PTR, DWORD) {
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

int Usage(const char* program, FILE* to, int code) {
  std::fprintf(to,
               "usage: %s\n"
               "The main program takes no options. NEBRIX_BACKEND=headless runs it without a display,\n"
               "on the input script NEBRIX_SCRIPT names (docs/headless.md); NEBRIX_TRACE=file writes\n"
               "what it did.\n",
               program);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return Usage(argv[0], std::strcmp(argv[1], "--help") == 0 ? stdout : stderr,
                             std::strcmp(argv[1], "--help") == 0 ? 0 : 2);
  FApplication application;
  WApp app(&application);
  RegisterProgramModules(application.GetModules());
  InstallEngine3DServices();
  platform::RegisterCursorResource(kProgramPointer);
  if (IsHeadlessWithoutScript()) SetTimer(nullptr, 0, kUnscriptedRunMs, &CloseUnscriptedRun);
  const int code = AfxWinMain(app);
  RemoveEngine3DServices();
  return code;
}
