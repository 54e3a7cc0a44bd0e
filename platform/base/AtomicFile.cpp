#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace platform {
namespace {

int WriteAll(int fd, std::string_view contents) {
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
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

}  // namespace

std::string TemporarySuffix() {
  static std::atomic<unsigned> serial{0};
  return ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  return path.string() + TemporarySuffix();
}

int CommitTemporaryFile(const std::filesystem::path& temp, const std::filesystem::path& path) {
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
  if (err == 0 && ::link(temp.c_str(), path.c_str()) != 0) err = errno;
  ::unlink(temp.c_str());
  if (err == 0) SyncFolderOf(path);
  return err;
}

int WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path temp = TemporaryPathFor(path);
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
