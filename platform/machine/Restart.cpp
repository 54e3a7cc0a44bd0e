/*
 * Carries out the deletions and moves listed in the Windows folder's WININIT.INI when the machine
 * boots, and keeps a small file in the machine's root that records a restart request.
 * ExitWindowsEx writes the record, RestartIsRecorded tests for it, and BootMachine removes it
 * after working through the list. A line that fails is traced and does not stop the rest. The
 * token functions at the end let a program go through the usual steps of enabling the shutdown
 * privilege before it calls ExitWindowsEx.
 */
#include "platform/machine/Restart.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/StringHelpers.h"
#include "platform/base/Trace.h"
#include "platform/base/WinError.h"
#include "platform/machine/Machine.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline splits at LF only, so a CR LF file leaves a CR at the end of each line, which would
    // otherwise end up in file names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A path of a [rename] line on the machine's host; an empty path when it cannot be used.
fs::path HostPath(const Machine& m, const std::string& windowsPath, LONG& error) {
  const MappedPath p = m.Map(windowsPath);
  // Always set, so callers test `error` and not the path.
  error = p.ok() ? ERROR_SUCCESS : p.error;
  return p.ok() ? p.host : fs::path();
}

LONG DeleteHostFile(const fs::path& host) {
  std::error_code ec;
  if (!fs::exists(host, ec)) return ERROR_FILE_NOT_FOUND;
  // fs::remove would also take away an empty folder, so folders are refused first.
  if (fs::is_directory(host, ec)) return ERROR_ACCESS_DENIED;
  return fs::remove(host, ec) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

void DeleteLine(const Machine& m, const std::string& path) {
  LONG error = ERROR_SUCCESS;
  const fs::path host = HostPath(m, path, error);
  if (error == ERROR_SUCCESS) error = DeleteHostFile(host);
  if (error == ERROR_SUCCESS) Trace::Line("boot", {{"event", "delete"}, {"path", path}});
  else Trace::Line("boot", {{"event", "delete"}, {"path", path}, {"error", std::to_string(error)}});
}

// Each step runs only while `error` is still ERROR_SUCCESS, so the trace shows the first failure.
void MoveLine(const Machine& m, const std::string& target, const std::string& source) {
  LONG error = ERROR_SUCCESS;
  const fs::path to = HostPath(m, target, error);
  fs::path from;
  if (error == ERROR_SUCCESS) from = HostPath(m, source, error);
  std::error_code ec;
  // The source is checked before the target is deleted; otherwise a missing source would cost the
  // old target as well.
  if (error == ERROR_SUCCESS && !fs::is_regular_file(from, ec)) error = ERROR_FILE_NOT_FOUND;
  if (error == ERROR_SUCCESS && fs::exists(to, ec)) error = DeleteHostFile(to);
  if (error == ERROR_SUCCESS) {
    // A rename cannot cross file systems; that failure is reported as ERROR_ACCESS_DENIED like the
    // others.
    fs::rename(from, to, ec);
    if (ec) error = ERROR_ACCESS_DENIED;
  }
  if (error == ERROR_SUCCESS) Trace::Line("boot", {{"event", "move"}, {"from", source}, {"to", target}});
  else Trace::Line("boot", {{"event", "move"}, {"from", source}, {"to", target}, {"error", std::to_string(error)}});
}

// Expects a trimmed line and looks only at its start; a lone "[" does not count.
bool IsSectionLine(const std::string& trimmed) { return trimmed.size() >= 2 && trimmed.front() == '['; }

}  // namespace

fs::path RestartRecordFile(const Machine& machine) { return machine.Root() / "restart.txt"; }

void RecordRestart(Machine& machine, const std::string& reason) {
  WriteFileAtomically(RestartRecordFile(machine), "restart asked for by " + machine.ProgramPath() + ": " + reason + "\n");
  Trace::Line("machine", {{"event", "restart"}, {"program", machine.ProgramPath()}});
}

bool RestartIsRecorded(const Machine& machine) {
  std::error_code ec;
  // Only the file's presence counts; its text is never read back here.
  return fs::exists(RestartRecordFile(machine), ec);
}

void BootMachine(Machine& machine) {
  std::error_code ec;
  const MappedPath winInit = machine.Map(Machine::WindowsFolder() + "\\WININIT.INI");
  int done = 0;
  if (winInit.ok() && winInit.exists && !winInit.isDirectory) {
    std::ifstream in(winInit.host, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::vector<std::string> kept;
    bool inRename = false;
    for (const std::string& line : Lines(text)) {
      const std::string trimmed = Trim(line, " \t");
      // A section line switches the state. The [rename] header itself is not kept and, having no
      // equals sign, is skipped below; any other header ends the list and is kept.
      if (IsSectionLine(trimmed)) inRename = EqualsNoCase(trimmed, "[rename]");
      if (!inRename) {
        kept.push_back(line);
        continue;
      }
      const std::size_t eq = trimmed.find('=');
      if (eq == std::string::npos) continue;
      // The target stands on the left: "C:\A.DLL=C:\B.TMP" moves B.TMP to A.DLL, and
      // "NUL=C:\B.TMP" deletes B.TMP.
      const std::string key = Trim(std::string_view(trimmed).substr(0, eq), " \t");
      const std::string value = Trim(std::string_view(trimmed).substr(eq + 1), " \t");
      if (EqualsNoCase(key, "NUL")) DeleteLine(machine, value);
      else MoveLine(machine, key, value);
      // Counts the lines tried, failed ones included.
      ++done;
    }
    bool anything = false;
    std::string out;
    for (const std::string& line : kept) {
      anything = anything || !Trim(line, " \t").empty();
      out += line + "\r\n";
    }
    // The [rename] lines are gone from what is written back, so each is tried at one boot only,
    // whether it worked or not. If nothing but blank lines remains, the file is removed.
    if (anything) WriteFileAtomically(winInit.host, out);
    else fs::remove(winInit.host, ec);
  }
  // Comes after the file work, so a boot that is cut short leaves the restart still recorded.
  fs::remove(RestartRecordFile(machine), ec);
  Trace::Line("boot", {{"event", "done"}, {"lines", std::to_string(done)}});
}

}  // namespace platform

BOOL ExitWindowsEx(UINT flags, DWORD) {
  // Only records the request and returns; flags with none of these bits do nothing and still
  // succeed. With several bits set, EWX_REBOOT decides the reason.
  if ((flags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) != 0) {
    platform::RecordRestart(platform::CurrentMachine(), (flags & EWX_REBOOT) ? "reboot" : "shutdown");
  }
  return TRUE;
}

namespace {
// Fixed marks that are only compared, never opened or closed. They must differ, so that a process
// handle is not taken for a token.
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
HANDLE const kProcessToken = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-5));
}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE* token) {
  if (process != kCurrentProcess || !token) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *token = kProcessToken;
  return TRUE;
}

BOOL LookupPrivilegeValue(LPCSTR, LPCSTR name, LUID* luid) {
  // Only the shutdown privilege is known, and its name must match in case.
  if (!name || !luid || std::string(name) != SE_SHUTDOWN_NAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *luid = LUID{19, 0};
  return TRUE;
}

BOOL AdjustTokenPrivileges(HANDLE token, BOOL, TOKEN_PRIVILEGES*, DWORD, TOKEN_PRIVILEGES*, DWORD* returnLength) {
  if (token != kProcessToken) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (returnLength) *returnLength = 0;
  // Windows programs check GetLastError even after TRUE, because a privilege that was not granted
  // is reported only there. An old error left standing would look like a refusal.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
