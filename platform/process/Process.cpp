/*
 * Starts programs, waits for them and passes on their full 32-bit exit codes, using Windows-style
 * calls on top of POSIX processes. A command line is resolved to a program file, that file names a
 * built program, and the built program is spawned with an environment describing the machine. Both
 * handles of a started program share one record of it, and Reap is where that record learns of the
 * end. ExitProcess in the child and Reap in the parent work together through a small file, because
 * a POSIX exit status carries only eight bits.
 */
#include "platform/process/Process.h"

#include "platform/base/Handles.h"
#include "platform/base/Trace.h"
#include "platform/base/WinError.h"
#include "platform/machine/Machine.h"
#include "platform/process/CommandLine.h"
#include "platform/version/block/ProgramFile.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace platform {
namespace {

std::mutex g_folderMutex;
// Guarded by g_folderMutex; while it is empty, BuiltProgramFolder uses the running program's own
// folder.
fs::path g_testFolder;

// One started program, shared by its process and thread handles.
struct Child {
  // Guards `ended` and `code`, which threads holding either handle may read or set.
  std::mutex mutex;
  pid_t pid = 0;
  bool ended = false;
  DWORD code = STILL_ACTIVE;
  // The file in which the child's ExitProcess leaves its whole code; Reap reads and removes it.
  fs::path exitRecord;
};

class ProcessHandle : public HandleObject {
 public:
  explicit ProcessHandle(std::shared_ptr<Child> c) : child(std::move(c)) {}
  std::shared_ptr<Child> child;
};

// Takes the child's end when it has come (`block`: waits for it).
bool Reap(Child& c, bool block) {
  std::lock_guard lock(c.mutex);
  // A child can be collected by waitpid only once, so later calls answer from the stored result.
  if (c.ended) return true;
  int status = 0;
  const pid_t r = ::waitpid(c.pid, &status, block ? 0 : WNOHANG);
  // With WNOHANG, 0 means the child is still running.
  if (r == 0) return false;
  c.ended = true;
  if (r < 0) {
    c.code = 0;
    return true;
  }
  if (WIFSIGNALED(status)) {
    // An end by signal gets a code no normal exit status can have: signal 11 gives 0xC000000B.
    c.code = 0xC0000000u + static_cast<DWORD>(WTERMSIG(status));
  } else {
    c.code = static_cast<DWORD>(WEXITSTATUS(status));
  }
  // The whole 32-bit code, when the program gave one to ExitProcess.
  std::ifstream in(c.exitRecord);
  unsigned long long whole = 0;
  // The record counts only if its low byte agrees with the exit status: 257 goes with status 1.
  // After a signal the code is larger than a byte, so a record is never taken.
  if (in >> whole && (whole & 0xFF) == c.code) c.code = static_cast<DWORD>(whole);
  std::error_code ec;
  fs::remove(c.exitRecord, ec);
  return true;
}

// The dot must come after the last separator: C:\a.b\prog has no extension.
bool HasExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The file a program name stands for; `error` why there is none.
std::string FindProgramFile(std::string name, LONG& error) {
  if (!HasExtension(name)) name += ".exe";
  std::vector<std::string> candidates;
  // A name with a path is tried only as given. A bare name is looked for in the running program's
  // folder, the current folder, the system folder and the Windows folder, in that order.
  if (name.find_first_of("\\/:") != std::string::npos) {
    candidates.push_back(name);
  } else {
    const Machine& m = CurrentMachine();
    for (const std::string& folder : {FolderOf(m.ProgramPath()), m.CurrentDirectory(), Machine::SystemFolder(),
                                      Machine::WindowsFolder()}) {
      if (!folder.empty()) candidates.push_back(folder + (folder.back() == '\\' ? "" : "\\") + name);
    }
  }
  error = ERROR_FILE_NOT_FOUND;
  for (const std::string& c : candidates) {
    const MappedPath p = CurrentMachine().Map(c);
    if (p.ok() && p.exists && !p.isDirectory) {
      error = ERROR_SUCCESS;
      return p.windowsPath;
    }
    // With a single candidate the exact reason is known, for instance a missing parent folder. A
    // search through several folders just ends as file not found.
    if (candidates.size() == 1) error = !p.ok() ? p.error : p.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  }
  return {};
}

// The built program a program file stands for.
LONG ReadProgramOf(const std::string& windowsPath, ProgramStart& start) {
  const MappedPath p = CurrentMachine().Map(windowsPath);
  std::ifstream in(p.host, std::ios::binary);
  std::string bytes;
  if (in) {
    // The first four bytes are tested before the rest is read, so a large file of another kind is
    // not loaded whole.
    char head[4] = {};
    in.read(head, 4);
    if (LooksLikeProgramFile(std::string_view(head, static_cast<std::size_t>(in.gcount())))) {
      in.seekg(0);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  try {
    start.program = ReadProgramFile(bytes).program;
  } catch (const VersionBlockError&) {
    return ERROR_BAD_EXE_FORMAT;
  }
  start.file = p.windowsPath;
  start.binary = BuiltProgramFolder() / start.program;
  // Tested here so that a missing program is refused with a clear message before anything is
  // spawned.
  if (::access(start.binary.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "nebrix: %s stands for the program %s, which is not in %s\n", start.file.c_str(),
                 start.program.c_str(), BuiltProgramFolder().c_str());
    return ERROR_FILE_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, const char* otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string(otherwise);
}

// The child's environment: the parent's, with the machine, the program and its files set.
std::vector<std::string> ChildEnvironment(const ProgramStart& start, const std::string& commandLine,
                                          const std::string& currentFolder, const fs::path& exitRecord) {
  const Machine& m = CurrentMachine();
  // These names replace the parent's entries. An empty value removes the variable from the child
  // altogether: the parent's entry is skipped below and no new one is added.
  std::map<std::string, std::string> set = {
      {"NEBRIX_MACHINE", m.Root().string()},
      {"NEBRIX_CD", m.CdImage().string()},
      {"NEBRIX_PROGRAM_PATH", start.file},
      {"NEBRIX_COMMAND_LINE", commandLine},
      {"NEBRIX_CURRENT_DIRECTORY", currentFolder},
      {"NEBRIX_EXIT_RECORD", exitRecord.string()},
  };
  const std::string trace = EnvOr("NEBRIX_TRACE", "");
  // The child gets a trace file of its own, so that it does not write into its parent's.
  set["NEBRIX_TRACE"] = trace.empty() ? std::string() : ChildFileName(trace, start.program);
  const std::string script = EnvOr("NEBRIX_SCRIPT", "");
  const std::string childScript = script.empty() ? std::string() : ChildFileName(script, start.program);
  std::error_code ec;
  // A script is passed on only when one exists for this child; it never inherits the parent's
  // script.
  set["NEBRIX_SCRIPT"] = !childScript.empty() && fs::exists(childScript, ec) ? childScript : std::string();
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    if (!set.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : set) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  return env;
}

// Together with the process id, this number gives each started child its own exit record name.
std::atomic<int> g_nextRecord{0};

}  // namespace

fs::path BuiltProgramFolder() {
  {
    // The lock covers only the look at the test folder and is released before the link is read.
    std::lock_guard lock(g_folderMutex);
    if (!g_testFolder.empty()) return g_testFolder;
  }
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(".") : self.parent_path();
}

void SetBuiltProgramFolderForTesting(const fs::path& folder) {
  std::lock_guard lock(g_folderMutex);
  g_testFolder = folder;
}

// Puts the program's name before the extension: "run/trace.log" and "setup" give
// "run/trace.setup.log".
std::string ChildFileName(std::string_view file, std::string_view program) {
  const std::string f(file);
  const std::size_t slash = f.find_last_of('/');
  const std::size_t dot = f.rfind('.');
  // A dot in a folder name is no extension: "out.d/trace" becomes "out.d/trace.setup".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return f + "." + std::string(program);
  return f.substr(0, dot) + "." + std::string(program) + f.substr(dot);
}

LONG ResolveProgram(LPCSTR applicationName, std::string_view commandLine, ProgramStart& start) {
  std::string_view rest;
  LONG error = ERROR_FILE_NOT_FOUND;
  std::string file;
  if (applicationName && *applicationName) {
    file = FindProgramFile(applicationName, error);
    // The application name decides the file; the first word of the command line is skipped and
    // only what follows becomes arguments.
    ProgramWord(commandLine, &rest);
  } else {
    std::size_t i = 0;
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
    if (i < commandLine.size() && commandLine[i] == '"') {
      file = FindProgramFile(ProgramWord(commandLine, &rest), error);
    } else {
      // The shortest run of words that names a file, as Windows tries them.
      std::size_t end = i;
      // For C:\My App\run.exe /s it tries "C:\My" first, then "C:\My App\run.exe", and leaves "
      // /s" as the rest. If nothing matches, the error is that of the last and longest try.
      for (;;) {
        end = commandLine.find_first_of(" \t", end);
        const std::string word(commandLine.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
        LONG wordError = ERROR_FILE_NOT_FOUND;
        if (!word.empty()) file = FindProgramFile(word, wordError);
        if (!file.empty() || end == std::string_view::npos) {
          if (file.empty()) error = wordError;
          rest = end == std::string_view::npos ? std::string_view{} : commandLine.substr(end);
          break;
        }
        // Steps over the blank just found; otherwise the next search would stop at it again.
        ++end;
      }
    }
  }
  if (file.empty()) return error == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : error;
  if (const LONG e = ReadProgramOf(file, start)) return e;
  start.arguments = SplitArguments(rest);
  return ERROR_SUCCESS;
}

}  // namespace platform

BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, void*, void*, BOOL, DWORD, void*,
                   LPCSTR currentDirectory, STARTUPINFO*, PROCESS_INFORMATION* info) {
  // Without a command line the application name serves as one, so the child still has a line to
  // read.
  const std::string line = commandLine ? commandLine : applicationName ? applicationName : "";
  platform::ProgramStart start;
  if (const LONG error = platform::ResolveProgram(applicationName, line, start)) {
    platform::Trace::Line("process", {{"event", "refused"}, {"command", line}, {"error", std::to_string(error)}});
    SetLastError(static_cast<DWORD>(error));
    return FALSE;
  }
  platform::Machine& m = platform::CurrentMachine();
  const std::string folder = currentDirectory && *currentDirectory ? std::string(currentDirectory) : m.CurrentDirectory();
  const fs::path exitRecord = m.Root() / "exits" /
                              (std::to_string(::getpid()) + "-" + std::to_string(platform::g_nextRecord.fetch_add(1)));
  std::error_code ec;
  fs::create_directories(exitRecord.parent_path(), ec);
  // Process ids are used again, so a record left by an earlier run could bear the same name.
  fs::remove(exitRecord, ec);
  const std::vector<std::string> env = platform::ChildEnvironment(start, line, folder, exitRecord);
  std::vector<std::string> args{start.program};
  args.insert(args.end(), start.arguments.begin(), start.arguments.end());
  std::vector<char*> argv, envp;
  // The pointers lead into `args` and `env`, which must stay unchanged until posix_spawn returns.
  // Both arrays need a null at the end.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, start.binary.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
    SetLastError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    return FALSE;
  }
  const std::string trace = platform::EnvOr("NEBRIX_TRACE", "");
  platform::Trace::Line("process", {{"event", "start"},
                                    {"file", start.file},
                                    {"program", start.program},
                                    {"command", line},
                                    {"pid", std::to_string(pid)},
                                    {"backend", platform::EnvOr("NEBRIX_BACKEND", "default")},
                                    {"trace", trace.empty() ? "none" : platform::ChildFileName(trace, start.program)}});
  auto child = std::make_shared<platform::Child>();
  child->pid = pid;
  child->exitRecord = exitRecord;
  if (info) {
    // Process and thread handle are separate objects over the same Child: each must be closed on
    // its own, and waiting on either gives the same result.
    info->hProcess = platform::AddHandle(std::make_shared<platform::ProcessHandle>(child));
    info->hThread = platform::AddHandle(std::make_shared<platform::ProcessHandle>(child));
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid);
  }
  return TRUE;
}

UINT WinExec(LPCSTR commandLine, UINT) {
  // A copy, because CreateProcess takes writable text.
  std::string line = commandLine ? commandLine : "";
  PROCESS_INFORMATION info;
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    switch (static_cast<LONG>(GetLastError())) {
      // WinExec reports failure as a number below 32, so the error codes are mapped to its own
      // small values.
      case ERROR_FILE_NOT_FOUND: return 2;
      case ERROR_PATH_NOT_FOUND: return 3;
      case ERROR_BAD_EXE_FORMAT: return 11;
      default: return 0;
    }
  }
  // Closing the handles does not end the program; it only gives up the means to wait for it.
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  // Any value above 31 means success to WinExec's callers.
  return 33;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  const auto h = platform::FindHandleAs<platform::ProcessHandle>(process);
  if (!h || !exitCode) {
    SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
    return FALSE;
  }
  if (!platform::Reap(*h->child, false)) {
    // A caller that polls in a loop gives the program a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  // Reap has let go of the lock by now, so it is taken again to read the code.
  std::lock_guard lock(h->child->mutex);
  *exitCode = h->child->code;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  const auto h = platform::FindHandleAs<platform::ProcessHandle>(handle);
  if (!h) {
    SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
    return WAIT_FAILED;
  }
  if (milliseconds == INFINITE) {
    platform::Reap(*h->child, true);
    return WAIT_OBJECT_0;
  }
  // The steady clock keeps the limit right when the system time is changed.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The child is checked before the time, so a limit of 0 asks once and returns without sleeping.
  while (!platform::Reap(*h->child, false)) {
    if (std::chrono::steady_clock::now() >= until) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WAIT_OBJECT_0;
}

void ExitProcess(UINT exitCode) {
  if (const char* record = std::getenv("NEBRIX_EXIT_RECORD"); record && *record) {
    // Holds the whole code for the parent's Reap. The stream is a temporary, so the file is
    // written and closed before the program exits.
    std::ofstream(record) << exitCode << "\n";
  }
  std::fflush(nullptr);
  // Only the low byte fits the exit status: 256 leaves as 0, and the record still says 256.
  std::exit(static_cast<int>(exitCode & 0xFF));
}
