// A restart of the machine, recorded and not performed. ExitWindowsEx with EWX_REBOOT (or
// EWX_SHUTDOWN) writes "restart.txt" in the machine folder and answers TRUE; the program that
// asked goes on and ends as it would (nothing is closed for it). The first program that then
// starts on the machine while no other program holds it boots the machine: it works through
// the [rename] section of "WinInit.ini" in the Windows folder as Windows does at its start, line
// by line ("NUL=<path>" deletes the file, "<target>=<source>" moves the source over the target),
// takes the section out of the file (the file goes when nothing else is left in it) and clears
// the record, so that the lines run once.
//
// To boot a machine without a program's restart question, record the restart by hand: any file
// "restart.txt" in the machine folder does (`touch <machine>/restart.txt`), and the next start
// boots.
#pragma once
#include "platform/base/WinTypes.h"

#include <filesystem>
#include <string>

namespace platform {

class Machine;

std::filesystem::path RestartRecordFile(const Machine& machine);
// Records a restart asked for by the running program (`reason` is written into the record).
void RecordRestart(Machine& machine, const std::string& reason);
bool RestartIsRecorded(const Machine& machine);
// The boot: WinInit.ini's [rename] lines, then the record cleared. Each line done is a trace
// line (`boot event=delete path=...`, `boot event=move from=... to=...`, with `error=N` when it
// failed); `boot event=done lines=N` ends it.
void BootMachine(Machine& machine);

}  // namespace platform

// ExitWindowsEx's flags.
constexpr UINT EWX_LOGOFF = 0;
constexpr UINT EWX_SHUTDOWN = 1;
constexpr UINT EWX_REBOOT = 2;
constexpr UINT EWX_FORCE = 4;
constexpr UINT EWX_POWEROFF = 8;
// Records the restart (a shutdown or reboot; a log-off changes nothing) and answers TRUE.
BOOL ExitWindowsEx(UINT flags, DWORD reserved);

// The shutdown privilege of the Windows NT family: a program may always shut the machine down,
// so the token calls succeed and change nothing.
struct LUID {
  DWORD LowPart = 0;
  LONG HighPart = 0;
};
struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes = 0;
};
struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount = 0;
  LUID_AND_ATTRIBUTES Privileges[1];
};
constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;
constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD SE_PRIVILEGE_ENABLED = 0x0002;
constexpr const char* SE_SHUTDOWN_NAME = "SeShutdownPrivilege";
HANDLE GetCurrentProcess();
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
BOOL LookupPrivilegeValue(LPCSTR system, LPCSTR name, LUID* luid);
BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* newState, DWORD bufferLength,
                           TOKEN_PRIVILEGES* previousState, DWORD* returnLength);
