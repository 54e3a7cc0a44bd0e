// Running programs and waiting for them, as Windows starts them (docs/programs.md).
//
// A command line names a file of the machine: the quoted first word, or else the shortest run
// of its words that names a file ("C:\Program Files\Orvane\x.exe" is found without quotes);
// ".exe" is added to a name without an extension, and a name without a folder is looked for in
// the running program's folder, the current folder, the system folder and the Windows folder.
// The file must be a program file (platform/version/block/ProgramFile.h); it names a program
// of this build, which is started from the folder of the running program's own binary (never
// from PATH) with the rest of the command line as its arguments (read as the C runtime reads
// them). A command line that names no file fails with ERROR_FILE_NOT_FOUND (or
// ERROR_PATH_NOT_FOUND for a missing folder), a file that is no program file with
// ERROR_BAD_EXE_FORMAT, as on Windows.
//
// The started program runs on the same machine folder and CD image, with the parent's
// environment (its backend settings among it), its own Windows program path
// (NEBRIX_PROGRAM_PATH), the command line it was given (NEBRIX_COMMAND_LINE, GetCommandLine)
// and the current folder (NEBRIX_CURRENT_DIRECTORY). Its trace is the parent's trace file with
// the program's name before the extension (trace.txt -> trace.register.txt), and its input
// script the parent's script named so when there is one (install.txt -> install.register.txt);
// otherwise it has none. Each start is a trace line of the parent: `process event=start file=...
// program=... command=... pid=N backend=... trace=...`, or `process event=refused command=...
// error=N`.
#pragma once
#include "platform/base/WinTypes.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct STARTUPINFO {
  DWORD cb = sizeof(STARTUPINFO);
  LPSTR lpReserved = nullptr;
  LPSTR lpDesktop = nullptr;
  LPSTR lpTitle = nullptr;
  DWORD dwX = 0, dwY = 0, dwXSize = 0, dwYSize = 0, dwXCountChars = 0, dwYCountChars = 0, dwFillAttribute = 0;
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
  WORD cbReserved2 = 0;
  BYTE* lpReserved2 = nullptr;
  HANDLE hStdInput = nullptr, hStdOutput = nullptr, hStdError = nullptr;
};
struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Starts the program (applicationName, when given, names the file; the command line is then
// its arguments' source too). The handles are closed with CloseHandle.
BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, void* processAttributes, void* threadAttributes,
                   BOOL inheritHandles, DWORD creationFlags, void* environment, LPCSTR currentDirectory,
                   STARTUPINFO* startupInfo, PROCESS_INFORMATION* processInformation);
// Starts a command line without waiting: above 31 when it started; 2 no such file, 3 no such
// folder, 11 not a program file, 0 anything else.
UINT WinExec(LPCSTR commandLine, UINT show);
// STILL_ACTIVE while the program runs, then its exit code: the 32-bit code it gave ExitProcess,
// else its exit status; a program ended by a signal gives 0xC0000000 plus the signal.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Waits in real time for the program's end (a process or its thread handle).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Ends the running program with a 32-bit exit code, which the program that started it reads
// whole (the host's exit status holds its low byte).
[[noreturn]] void ExitProcess(UINT exitCode);

namespace platform {

// Where the programs of the build are found: the folder of the running binary.
std::filesystem::path BuiltProgramFolder();
// Tests run from other folders than the programs: they name the programs' folder (empty: the
// running binary's again).
void SetBuiltProgramFolderForTesting(const std::filesystem::path& folder);

// What a command line starts.
struct ProgramStart {
  std::string file;                    // the program file's Windows path
  std::string program;                 // the built program it stands for
  std::filesystem::path binary;        // that program on the host
  std::vector<std::string> arguments;  // the rest of the command line
};
// ERROR_SUCCESS and the start, or the error a start of it fails with.
LONG ResolveProgram(LPCSTR applicationName, std::string_view commandLine, ProgramStart& start);

// The file a child program gets for `file` (the parent's trace or script): the program's name
// before the extension.
std::string ChildFileName(std::string_view file, std::string_view program);

}  // namespace platform
