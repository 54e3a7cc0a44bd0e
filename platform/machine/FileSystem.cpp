/*
 * Carries out Windows-style file calls with POSIX calls on the host. A path is first mapped to a
 * MappedPath, by MapForChange where the drive must be writable; the Windows rules the host does
 * not enforce are then checked, and only after that is the host touched. Errno values are turned
 * into Windows numbers and left through Fail. A search is a snapshot made by FindFirstFile,
 * registered in g_finds under g_findMutex, stepped by FindNextFile and freed by FindClose.
 */
#include "platform/machine/FileSystem.h"

#include "platform/machine/CFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/WinError.h"
#include "platform/base/StringHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

// A letter that no drive of the machine has gives false; callers find out about such a path from
// the mapping.
bool DriveIsReadOnly(char letter) {
  for (const auto& d : CurrentMachine().Drives()) {
    if (d.letter == letter) return d.kind == DriveKind::CdRom;
  }
  return false;
}

DWORD HostAttributes(const MappedPath& path) {
  struct stat st;
  if (::stat(path.host.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  else a |= FILE_ATTRIBUTE_ARCHIVE;
  // A file on a read-only drive gets the bit whatever its host mode; a folder there gets it only
  // when its own mode lacks the owner's write bit.
  if (!(st.st_mode & S_IWUSR) || (DriveIsReadOnly(path.drive) && !S_ISDIR(st.st_mode))) {
    a |= FILE_ATTRIBUTE_READONLY;
  }
  const std::string name = path.host.filename().string();
  // The host marks hidden entries by a leading dot, so the attribute is derived from the name; a
  // root is exempt, since its host folder's name is not part of the Windows path.
  if (!path.isRoot && !name.empty() && name[0] == '.') a |= FILE_ATTRIBUTE_HIDDEN;
  return a;
}

namespace {

// Returns FALSE so that a caller can set the error and leave in one statement; callers with
// another failure value call it and then return their own.
BOOL Fail(LONG error) {
  SetLastError(static_cast<DWORD>(error));
  return FALSE;
}

// Maps a path for a change; refuses paths that cannot be used or live on a read-only drive.
bool MapForChange(LPCSTR path, MappedPath& out) {
  // A null path is mapped as an empty one. On refusal the last error is already set, so callers
  // just return.
  out = CurrentMachine().Map(path ? path : "");
  if (!out.ok()) {
    Fail(out.error);
    return false;
  }
  if (DriveIsReadOnly(out.drive)) {
    Fail(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// Tells a missing last name from a missing folder: for C:\A\B.TXT the answer is
// ERROR_PATH_NOT_FOUND when A does not exist, else ERROR_FILE_NOT_FOUND.
LONG MissingError(const MappedPath& m) {
  return m.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// True when the machine's current directory is `m` or lies inside it.
bool HoldsCurrentDirectory(const MappedPath& m) {
  const std::string cur = CurrentMachine().CurrentDirectory();
  if (cur.size() < m.windowsPath.size() || !NamesEqual(cur.substr(0, m.windowsPath.size()), m.windowsPath)) {
    return false;
  }
  // A common beginning is not enough: with C:\USERS2 current, C:\USERS matches as a prefix, but
  // the next character is '2' and not a backslash, so the folder is not held.
  return cur.size() == m.windowsPath.size() || cur[m.windowsPath.size()] == '\\';
}

// Shifts the host's seconds since 1970 to the 1601 start, then scales them: t = 0 gives
// 116444736000000000, split into a high and a low half.
FILETIME ToFileTime(std::time_t t) {
  // 100-nanosecond intervals since 1 January 1601.
  const std::uint64_t v = (static_cast<std::uint64_t>(t) + 11644473600ull) * 10000000ull;
  return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFF), static_cast<DWORD>(v >> 32)};
}

// The name must be shorter than MAX_PATH, as it is copied with its zero into cFileName unchecked;
// UsableName sees to that for names read from the host. Returns false when the entry cannot be
// examined.
bool FillFindData(const fs::path& host, const std::string& name, char drive, WIN32_FIND_DATA& d) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return false;
  d = WIN32_FIND_DATA{};
  MappedPath m;
  m.host = host;
  m.drive = drive;
  d.dwFileAttributes = HostAttributes(m);
  // For the dot entries the host path is the folder itself, so a folder whose name starts with a
  // dot would make them hidden.
  if (name == "." || name == "..") d.dwFileAttributes &= ~FILE_ATTRIBUTE_HIDDEN;
  d.ftCreationTime = ToFileTime(st.st_ctime);
  d.ftLastAccessTime = ToFileTime(st.st_atime);
  d.ftLastWriteTime = ToFileTime(st.st_mtime);
  if (!S_ISDIR(st.st_mode)) {
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
  }
  std::memcpy(d.cFileName, name.data(), name.size());
  d.cFileName[name.size()] = '\0';
  return true;
}

// Host names may hold characters that a Windows path cannot, or be too long for cFileName; such
// entries are left out of listings.
bool UsableName(const std::string& name) {
  if (name.empty() || name.size() >= static_cast<std::size_t>(MAX_PATH)) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '\\' || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' ||
        c == '?' || c == '*') {
      return false;
    }
  }
  return true;
}

// A finished listing and the index of the item to hand out next. Later changes in the folder do
// not alter it.
struct FindState {
  std::vector<WIN32_FIND_DATA> items;
  std::size_t next = 0;
};

// Guards both the set and the states in it, so a search cannot be freed by one thread while
// another copies an item from it.
std::mutex g_findMutex;
std::set<FindState*> g_finds;

// Copies a host file through the atomic writer's temporary file beside the target (a name no
// other writer uses), then puts it in place: over the target, or only where there is none.
LONG CopyHostFile(const fs::path& from, const fs::path& to, bool failIfExists) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return CFileException::ErrnoToOsError(errno);
  const fs::path temp = TemporaryPathFor(to);
  // O_EXCL makes the open fail rather than write into a file that is already there.
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    // Saved first, because close may change errno.
    const int err = errno;
    ::close(in);
    return CFileException::ErrnoToOsError(err);
  }
  int err = 0;
  char buf[65536];
  while (err == 0) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno != EINTR) err = errno;
      // An interrupted read is tried again; after a real error the loop condition ends the copy.
      continue;
    }
    if (n == 0) break;
    // A write may take only part of the block: if 40960 of 65536 bytes go out, off becomes 40960
    // and the next write asks for the remaining 24576.
    for (ssize_t off = 0; off < n && err == 0;) {
      const ssize_t w = ::write(out, buf + off, static_cast<std::size_t>(n - off));
      if (w >= 0) off += w;
      else if (errno != EINTR) err = errno;
    }
  }
  ::close(in);
  // Closing can report a write error that was held back, so it counts as a failed copy unless an
  // earlier error is already known.
  if (::close(out) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return CFileException::ErrnoToOsError(err);
  }
  // The target is touched only here, after all the bytes are written. Returning 0 for success lets
  // callers test the result directly.
  err = failIfExists ? CommitNewFile(temp, to) : CommitTemporaryFile(temp, to);
  if (err == EEXIST && failIfExists) return ERROR_FILE_EXISTS;
  return err != 0 ? CFileException::ErrnoToOsError(err) : 0;
}

}  // namespace
}  // namespace platform

using platform::Fail;
using platform::MappedPath;

BOOL CreateDirectory(LPCSTR path, void*) {
  MappedPath m;
  if (!platform::MapForChange(path, m)) return FALSE;
  if (m.exists) return Fail(ERROR_ALREADY_EXISTS);
  if (!m.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
  if (::mkdir(m.host.c_str(), 0755) != 0) return Fail(CFileException::ErrnoToOsError(errno));
  return TRUE;
}

BOOL RemoveDirectory(LPCSTR path) {
  MappedPath m;
  if (!platform::MapForChange(path, m)) return FALSE;
  if (!m.exists) return Fail(platform::MissingError(m));
  if (!m.isDirectory) return Fail(ERROR_DIRECTORY);
  if (m.isRoot) return Fail(ERROR_ACCESS_DENIED);
  // The current directory is kept by the machine as a path, so the host's rmdir would not know to
  // refuse this.
  if (platform::HoldsCurrentDirectory(m)) return Fail(ERROR_CURRENT_DIRECTORY);
  if (::rmdir(m.host.c_str()) != 0) {
    // POSIX allows either number for a folder that still has entries.
    if (errno == ENOTEMPTY || errno == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
    return Fail(CFileException::ErrnoToOsError(errno));
  }
  return TRUE;
}

BOOL DeleteFile(LPCSTR path) {
  MappedPath m;
  if (!platform::MapForChange(path, m)) return FALSE;
  if (!m.exists) return Fail(platform::MissingError(m));
  if (m.isDirectory) return Fail(ERROR_ACCESS_DENIED);
  // The host's unlink goes by the rights on the folder and also removes open files, so the
  // read-only and sharing rules have to be applied here.
  if (platform::HostAttributes(m) & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
  if (platform::IsHostFileOpen(m.host)) return Fail(ERROR_SHARING_VIOLATION);
  if (::unlink(m.host.c_str()) != 0) return Fail(CFileException::ErrnoToOsError(errno));
  return TRUE;
}

BOOL MoveFile(LPCSTR existingPath, LPCSTR newPath) {
  MappedPath from, to;
  // The source must be on a writable drive too, since a move takes it away from there.
  if (!platform::MapForChange(existingPath, from)) return FALSE;
  if (!platform::MapForChange(newPath, to)) return FALSE;
  if (!from.exists) return Fail(platform::MissingError(from));
  if (from.isRoot || to.isRoot) return Fail(ERROR_ACCESS_DENIED);
  if (!to.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
  fs::path target = to.host;
  if (to.exists) {
    // Equal host paths mean that both names stand for one entry. Renaming to to.host would then
    // change nothing, so the target is built from the caller's own spelling.
    if (to.host != from.host) return Fail(ERROR_ALREADY_EXISTS);
    // The same name in another case: rename to the spelling asked for.
    std::string wanted(newPath);
    std::replace(wanted.begin(), wanted.end(), '/', '\\');
    while (!wanted.empty() && (wanted.back() == '.' || wanted.back() == ' ')) wanted.pop_back();
    // Only the last name is taken: C:\Data\README.txt gives README.txt, and the colon covers a
    // path such as C:README.txt that has no backslash.
    const auto slash = wanted.find_last_of("\\:");
    target = from.host.parent_path() / (slash == std::string::npos ? wanted : wanted.substr(slash + 1));
  }
  if (!from.isDirectory && platform::IsHostFileOpen(from.host)) {
    return Fail(ERROR_SHARING_VIOLATION);
  }
  if (::rename(from.host.c_str(), target.c_str()) == 0) return TRUE;
  // EXDEV means that the host cannot rename across file systems; a file is then copied, and its
  // source is removed only after the copy succeeded.
  if (errno != EXDEV) return Fail(CFileException::ErrnoToOsError(errno));
  if (from.isDirectory) return Fail(ERROR_NOT_SAME_DEVICE);
  if (const LONG err = platform::CopyHostFile(from.host, target, true)) return Fail(err);
  ::unlink(from.host.c_str());
  return TRUE;
}

BOOL CopyFile(LPCSTR existingPath, LPCSTR newPath, BOOL failIfExists) {
  // The source is only read, so plain Map is used and files can be copied from a CD-ROM drive.
  const MappedPath from = platform::CurrentMachine().Map(existingPath ? existingPath : "");
  if (!from.ok()) return Fail(from.error);
  MappedPath to;
  if (!platform::MapForChange(newPath, to)) return FALSE;
  if (!from.exists) return Fail(platform::MissingError(from));
  if (from.isDirectory || to.isDirectory) return Fail(ERROR_ACCESS_DENIED);
  if (!to.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
  if (to.exists) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    // Reached only when overwriting is allowed; copying a file onto itself is refused as a sharing
    // conflict.
    if (to.host == from.host) return Fail(ERROR_SHARING_VIOLATION);
    if (platform::HostAttributes(to) & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
    if (platform::IsHostFileOpen(to.host)) return Fail(ERROR_SHARING_VIOLATION);
  }
  // Passing failIfExists on also catches a target that appears after the check above, because
  // CommitNewFile then reports EEXIST.
  if (const LONG err = platform::CopyHostFile(from.host, to.host, failIfExists)) return Fail(err);
  return TRUE;
}

DWORD GetFileAttributes(LPCSTR path) {
  const MappedPath m = platform::CurrentMachine().Map(path ? path : "");
  if (!m.ok()) {
    Fail(m.error);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (!m.exists) {
    Fail(platform::MissingError(m));
    return INVALID_FILE_ATTRIBUTES;
  }
  return platform::HostAttributes(m);
}

BOOL SetFileAttributes(LPCSTR path, DWORD attributes) {
  MappedPath m;
  if (!platform::MapForChange(path, m)) return FALSE;
  if (!m.exists) return Fail(platform::MissingError(m));
  struct stat st;
  if (::stat(m.host.c_str(), &st) != 0) return Fail(CFileException::ErrnoToOsError(errno));
  mode_t mode = st.st_mode & 07777;
  // Setting the bit takes write permission from everyone, clearing it gives it back to the owner
  // only: 0664 becomes 0444, and then 0644.
  if (attributes & FILE_ATTRIBUTE_READONLY) mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
  else mode |= S_IWUSR;
  if (::chmod(m.host.c_str(), mode) != 0) return Fail(CFileException::ErrnoToOsError(errno));
  return TRUE;
}

HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data) {
  std::string wildcard;
  const MappedPath dir = platform::CurrentMachine().MapPattern(pattern ? pattern : "", wildcard);
  if (!data) {
    Fail(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (!dir.ok()) {
    Fail(dir.error);
    return INVALID_HANDLE_VALUE;
  }
  if (!dir.exists || !dir.isDirectory) {
    Fail(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The unique_ptr frees the state on the failure return below; only a search with at least one
  // item becomes a handle.
  auto state = std::make_unique<platform::FindState>();
  if (!dir.isRoot) {
    for (const char* dot : {".", ".."}) {
      WIN32_FIND_DATA d;
      if (platform::MatchesPattern(dot, wildcard) &&
          platform::FillFindData(dir.host, dot, dir.drive, d)) {
        state->items.push_back(d);
      }
    }
  }
  std::vector<std::string> names;
  if (DIR* h = ::opendir(dir.host.c_str())) {
    while (dirent* e = ::readdir(h)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (platform::UsableName(name) && platform::MatchesPattern(name, wildcard)) {
        names.push_back(name);
      }
    }
    ::closedir(h);
  }
  // The host lists a folder in no particular order, so the names are sorted before the items are
  // built.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return platform::LessNoCase(a, b); });
  for (const auto& name : names) {
    const fs::path host = dir.host / name;
    // Links that lead out of the drive are left out, as Map would refuse them.
    const std::string winPath =
        dir.windowsPath + (dir.windowsPath.back() == '\\' ? "" : "\\") + name;
    if (!platform::CurrentMachine().Map(winPath).ok()) continue;
    WIN32_FIND_DATA d;
    // An entry that vanished since the folder was read fails its stat and is skipped.
    if (platform::FillFindData(host, name, dir.drive, d)) state->items.push_back(d);
  }
  if (state->items.empty()) {
    Fail(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = state->items[0];
  // Item 0 has just been handed out, so FindNextFile goes on with item 1.
  state->next = 1;
  // From here the registered pointer is the owner, and FindClose must be called to free it.
  platform::FindState* raw = state.release();
  std::lock_guard lock(platform::g_findMutex);
  platform::g_finds.insert(raw);
  return raw;
}

BOOL FindNextFile(HANDLE find, WIN32_FIND_DATA* data) {
  std::lock_guard lock(platform::g_findMutex);
  auto* state = static_cast<platform::FindState*>(find);
  // The handle is looked up by its pointer value before it is followed, so null or
  // INVALID_HANDLE_VALUE just fails.
  if (!platform::g_finds.count(state) || !data) return Fail(ERROR_INVALID_HANDLE);
  // The end does not close the search: further calls fail the same way until FindClose.
  if (state->next >= state->items.size()) return Fail(ERROR_NO_MORE_FILES);
  *data = state->items[state->next++];
  return TRUE;
}

int platform::OpenFindCount() {
  std::lock_guard lock(platform::g_findMutex);
  return static_cast<int>(platform::g_finds.size());
}

BOOL FindClose(HANDLE find) {
  std::lock_guard lock(platform::g_findMutex);
  auto* state = static_cast<platform::FindState*>(find);
  // Leaving the set comes before the delete, and a handle that is not in the set is not touched.
  if (!platform::g_finds.erase(state)) return Fail(ERROR_INVALID_HANDLE);
  delete state;
  return TRUE;
}

namespace {
std::atomic<UINT> g_errorMode{0};
std::atomic<UINT> g_nextTempNumber{0};
}  // namespace

// The exchange stores the new mode and fetches the old one in a single step.
UINT SetErrorMode(UINT mode) { return g_errorMode.exchange(mode); }

UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!folder || !tempFileName) {
    Fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base(folder);
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  base += std::string(prefix ? prefix : "").substr(0, 3);
  // Pads the number to four digits, so 5 gives 0005.TMP and 0x1A2B gives 1A2B.TMP.
  auto nameOf = [&](UINT number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", number & 0xFFFF);
    return base + hex + ".TMP";
  };
  auto give = [&](const std::string& name) {
    const std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(tempFileName, name.data(), n);
    tempFileName[n] = 0;
  };
  // Only the low 16 bits count: 0x12345 gives a name with 2345 and returns 0x2345. The folder is
  // not looked at.
  if (unique != 0) {
    give(nameOf(unique));
    return unique & 0xFFFF;
  }
  const MappedPath dir = platform::CurrentMachine().Map(folder);
  // The comma drops Fail's result, so the call returns 0 after the error is set.
  if (!dir.ok()) return Fail(dir.error), 0;
  if (!dir.exists || !dir.isDirectory) return Fail(ERROR_PATH_NOT_FOUND), 0;
  // Numbers are tried from one that moves with every call and with the process, so that two
  // programs making names in one folder seldom meet; a number whose file exists is passed.
  UINT start = g_nextTempNumber.fetch_add(1) + static_cast<UINT>(::getpid()) * 7919u;
  for (UINT tries = 0; tries < 0xFFFF; ++tries) {
    // Keeps the number within 1 to 0xFFFF, as 0 means failure: a sum of 65534 gives 65535, and
    // 65535 wraps to 1.
    const UINT number = ((start + tries) % 0xFFFF) + 1;
    const std::string name = nameOf(number);
    MappedPath m;
    if (!platform::MapForChange(name.c_str(), m)) return 0;
    // O_EXCL tests for the file and creates it in one step, so two callers cannot both be given
    // the same name.
    const int fd = ::open(m.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      give(m.windowsPath);
      return number;
    }
    // Only a name already taken is worth another number; other errors, such as a folder without
    // write permission, end the search at once.
    if (errno != EEXIST) return Fail(CFileException::ErrnoToOsError(errno)), 0;
  }
  Fail(ERROR_FILE_EXISTS);
  return 0;
}
