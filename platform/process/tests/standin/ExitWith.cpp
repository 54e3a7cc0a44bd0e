// exitwith [CODE [MS]]: a program of ours that stands in for programs from outside (another
// maker's installer a setup script runs). Started from a program file, it notes in its trace how
// it was started, waits MS milliseconds of real time and ends with the 32-bit exit code CODE
// (decimal, a minus sign allowed; 0 without one).
#include "platform/base/Trace.h"
#include "platform/machine/Machine.h"
#include "platform/process/CommandLine.h"
#include "platform/process/Process.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const long long code = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 0;
  const long ms = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (const char* trace = std::getenv("NEBRIX_TRACE"); trace && *trace) platform::Trace::OpenFile(trace);
  platform::Trace::Line("exitwith", {{"command", GetCommandLine()},
                                     {"program", platform::CurrentMachine().ProgramPath()},
                                     {"folder", platform::CurrentMachine().CurrentDirectory()},
                                     {"code", std::to_string(code)}});
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  ExitProcess(static_cast<UINT>(code));
}
