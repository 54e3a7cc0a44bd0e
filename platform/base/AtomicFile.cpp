/*
 * Writes, commits and sweeps up temporary files that stand beside their targets.
 * WriteFileAtomically creates one, fills and closes it, then hands it to CommitTemporaryFile,
 * which syncs it, renames it and syncs the folder; CommitNewFile does the same with a link in
 * place of the rename. The names carry the writer's process number, which RemoveLeftTemporaryFiles
 * reads back to tell abandoned files from those still being written.
 */
#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace platform {
namespace {

int WriteAll(int fd, std::string_view contents) {
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; a signal
    // that interrupts it before any byte is written is just a retry.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// fsync flushes the file, not just what this descriptor wrote, so a fresh read-only one will do
// after the writer has closed its own. The first error is the one returned.
int SyncFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) != 0 ? errno : 0;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// Makes a rename in the folder durable; a folder that cannot be synced changes nothing.
void SyncFolderOf(const std::filesystem::path& path) {
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

constexpr std::string_view kTemporaryMark = ".tmp";

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The process number in a temporary name (IsTemporaryName holds), or -1 when it is too long
// to be one.
long ProcessOfTemporaryName(const std::string& name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  // The search for the dash starts at the mark, so dashes in the file's own name do not count:
  // "my-file.tmp12-0" has its mark at 7 and its dash at 13, which leaves 13 - 7 - 4 = 2 digits,
  // "12".
  const std::string digits = name.substr(mark + kTemporaryMark.size(), name.find('-', mark) - mark - kTemporaryMark.size());
  // Nine digits fit a 32-bit long; a longer run could make stol throw.
  if (digits.size() > 9) return -1;
  return std::stol(digits);
}

// The process still runs (a signal could reach it, or it is not ours to signal).
bool ProcessRuns(long pid) {
  if (pid <= 0) return false;
  // Signal 0 delivers nothing and only checks that the process exists. Zero and negative numbers
  // are turned away above because kill takes them as process groups.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool IsTemporaryName(const std::string& fileName) {
  const std::size_t mark = fileName.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return false;
  const std::string_view rest = std::string_view(fileName).substr(mark + kTemporaryMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return false;
  return AllDigits(rest.substr(0, dash)) && AllDigits(rest.substr(dash + 1));
}

std::vector<std::filesystem::path> RemoveLeftTemporaryFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> removed;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::filesystem::directory_entry& entry = *it;
    // Kept apart from ec, so that one entry whose type cannot be read does not end the walk.
    std::error_code kind;
    if (!entry.is_regular_file(kind) || entry.is_symlink(kind)) continue;
    const std::string name = entry.path().filename().string();
    if (!IsTemporaryName(name)) continue;
    const long pid = ProcessOfTemporaryName(name);
    if (pid == ::getpid() || ProcessRuns(pid)) continue;
    if (::unlink(entry.path().c_str()) == 0) removed.push_back(entry.path());
  }
  return removed;
}

std::string TemporarySuffix() {
  // Atomic, so that threads naming files at once get different numbers.
  static std::atomic<unsigned> serial{0};
  return ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  return path.string() + TemporarySuffix();
}

int CommitTemporaryFile(const std::filesystem::path& temp, const std::filesystem::path& path) {
  // The contents must reach the disk before the name changes, or a crash could leave the new name
  // on incomplete data.
  int err = SyncFile(temp);
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  SyncFolderOf(path);
  return 0;
}

int CommitNewFile(const std::filesystem::path& temp, const std::filesystem::path& path) {
  int err = SyncFile(temp);
  // link gives the same file a second name, so removing the temporary name below leaves `path`
  // intact; errno is saved first because unlink may change it.
  if (err == 0 && ::link(temp.c_str(), path.c_str()) != 0) err = errno;
  ::unlink(temp.c_str());
  if (err == 0) SyncFolderOf(path);
  return err;
}

int WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path temp = TemporaryPathFor(path);
  // O_EXCL makes the open fail if the name is already taken, rather than write into that file.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // as the umask says
  if (fd < 0) return errno;
  int err = WriteAll(fd, contents);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  return CommitTemporaryFile(temp, path);
}

}  // namespace platform
