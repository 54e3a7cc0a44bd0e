// The end of a program that crashes. A crash signal (a bad memory access, a bus error, an
// illegal instruction, an arithmetic fault, an abort) writes one line to the standard error
// stream, "<program>: Internal error.  Exception code: 11 (SIGSEGV)", and one to the trace,
// "crash signal=11 name=SIGSEGV", with calls that are safe in a signal handler, and ends the
// process at once with the code 128 + the signal's number (no exit handlers run: the program's
// state is not to be trusted any more). The handlers run on a stack of their own, so that a
// stack overflow is reported too.
#pragma once

namespace platform {

// False in builds with the sanitizers, which report crashes themselves: a program installs the
// report only when this says so.
bool CrashReportWanted();
// Installs the handlers. `program` (a text that lives as long as the program) names the
// program in the line; the trace file, when there is one, is opened now.
void InstallCrashReport(const char* program);
// While set, a crash is left to the system's own handling (the signal's default action).
void LeaveCrashesToTheSystem(bool leave);

}  // namespace platform
