/*
 * Implements the class library's file object on POSIX descriptors, with Windows paths, error codes
 * and sharing rules. Open maps the name to a host path, checks access and sharing, opens the
 * descriptor and records it in a table shared by the whole process. Reads, writes and seeks then
 * work on that descriptor and throw CFileException on failure. Close and Abort both take the entry
 * out of the table, but only Close reports an error from the host.
 */
#include "platform/machine/CFile.h"

#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/base/WinError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The files this process has open, by host identity, with their access and sharing.
struct ShareEntry {
  unsigned long long id;
  bool read, write, denyRead, denyWrite;
};
using FileKey = std::pair<dev_t, ino_t>;

// Entries are grouped by device and inode, so two names for one host file share a list. The second
// map leads from an entry's id back to its file, which lets Release work without the path. The
// mutex guards all of it.
struct ShareTable {
  std::mutex mutex;
  std::map<FileKey, std::vector<ShareEntry>> open;
  std::map<unsigned long long, FileKey> keys;
  // Ids start at 1 because a shareId_ of 0 means that nothing is registered.
  unsigned long long next = 1;
};

// Built on first use, so a file opened during static initialisation finds the table ready.
ShareTable& Shares() {
  static ShareTable table;
  return table;
}

// Sharing is checked both ways: what the new opener wants against what others deny, and what it
// denies against what others already do. For example, a reader that denies writing is refused
// while a writer has the file open, even if that writer denies nothing.
bool Conflicts(const std::vector<ShareEntry>& existing, const ShareEntry& e) {
  for (const auto& o : existing) {
    if ((e.read && o.denyRead) || (e.write && o.denyWrite) || (e.denyRead && o.read) ||
        (e.denyWrite && o.write)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsHostFileOpen(const std::filesystem::path& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return false;
  ShareTable& t = Shares();
  std::lock_guard lock(t.mutex);
  auto it = t.open.find({st.st_dev, st.st_ino});
  return it != t.open.end() && !it->second.empty();
}

void ThrowWinError(LONG error, const std::string& fileName) {
  throw CFileException(CFileException::OsErrorToException(error), error, fileName);
}

}  // namespace platform

CFile::CFile() = default;

// Unlike Open, which returns FALSE, the constructor reports failure by throwing.
CFile::CFile(LPCSTR fileName, UINT openFlags) {
  CFileException e;
  if (!Open(fileName, openFlags, &e)) throw e;
}

// Abort ignores errors from the host's close, whereas Close could throw out of the destructor.
CFile::~CFile() { Abort(); }

// Any file this object already holds is closed first, even if the new open then fails. The members
// are set only at the very end, so a failed call leaves the object closed.
BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
  Abort();
  const std::string name = fileName ? fileName : "";
  // The exception object is optional, but the thread's last error is set either way.
  auto fail = [&](LONG winError) {
    if (error) {
      error->m_cause = CFileException::OsErrorToException(winError);
      error->m_lOsError = winError;
      error->m_strFileName = name;
    }
    SetLastError(static_cast<DWORD>(winError));
    return FALSE;
  };
  const UINT access = openFlags & 3;
  if (access == 3) return fail(ERROR_INVALID_PARAMETER);
  const platform::MappedPath mp = platform::CurrentMachine().Map(name);
  if (!mp.ok()) return fail(mp.error);
  if (!mp.parentExists) return fail(ERROR_PATH_NOT_FOUND);
  if (mp.isDirectory || mp.isRoot) return fail(ERROR_ACCESS_DENIED);
  if (!mp.exists && !(openFlags & modeCreate)) return fail(ERROR_FILE_NOT_FOUND);
  // Creating counts as writing even with read access, since it can make or empty a file on the
  // drive.
  const bool wantsWrite = access != modeRead || (openFlags & modeCreate);
  if (wantsWrite && platform::DriveIsReadOnly(mp.drive)) return fail(ERROR_ACCESS_DENIED);

  platform::ShareEntry entry{};
  entry.read = access != modeWrite;
  entry.write = access != modeRead;
  switch (openFlags & 0x70) {
    case shareDenyWrite: entry.denyWrite = true; break;
    case shareDenyRead: entry.denyRead = true; break;
    case shareDenyNone: break;
    default: entry.denyRead = entry.denyWrite = true; break;  // exclusive and compatibility
  }

  platform::ShareTable& t = platform::Shares();
  // Held from the sharing check until the entry is added; otherwise two threads could both pass
  // the check and open the file in conflicting ways.
  std::lock_guard lock(t.mutex);
  // Sharing and the read-only attribute are checked before anything is truncated.
  struct stat st;
  // A failed stat usually means that the file is about to be created, so there is no sharing to
  // compare yet.
  if (::stat(mp.host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    if (entry.write && !(st.st_mode & S_IWUSR)) return fail(ERROR_ACCESS_DENIED);
    auto it = t.open.find({st.st_dev, st.st_ino});
    if (it != t.open.end() && platform::Conflicts(it->second, entry)) {
      return fail(ERROR_SHARING_VIOLATION);
    }
  }
  int oflags = O_CLOEXEC | (access == modeWrite ? O_WRONLY : access == modeReadWrite ? O_RDWR : O_RDONLY);
  if (openFlags & modeCreate) {
    oflags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) oflags |= O_TRUNC;
  }
  const int fd = ::open(mp.host.c_str(), oflags, 0644);
  if (fd < 0) return fail(CFileException::ErrnoToOsError(errno));
  // A file just created has no identity until now, so the table key is taken from the open
  // descriptor.
  if (::fstat(fd, &st) != 0) {
    // Saved at once because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return fail(CFileException::ErrnoToOsError(err));
  }
  entry.id = t.next++;
  const platform::FileKey key{st.st_dev, st.st_ino};
  t.open[key].push_back(entry);
  t.keys[entry.id] = key;
  fd_ = fd;
  flags_ = openFlags;
  path_ = mp.windowsPath;
  shareId_ = entry.id;
  return TRUE;
}

// Takes out only this object's entry, as the same file may be open through others. The list is
// dropped once empty, and clearing the id makes a second call harmless.
void CFile::Release() {
  if (shareId_ == 0) return;
  platform::ShareTable& t = platform::Shares();
  std::lock_guard lock(t.mutex);
  auto k = t.keys.find(shareId_);
  if (k != t.keys.end()) {
    auto& list = t.open[k->second];
    std::erase_if(list, [&](const platform::ShareEntry& e) { return e.id == shareId_; });
    if (list.empty()) t.open.erase(k->second);
    t.keys.erase(k);
  }
  shareId_ = 0;
}

void CFile::CheckOpen() const {
  if (fd_ < 0) platform::ThrowWinError(ERROR_INVALID_HANDLE, path_);
}

void CFile::ThrowErrno(int err) const {
  platform::ThrowWinError(CFileException::ErrnoToOsError(err), path_);
}

// Keeps reading until the count is met or the file ends, so a result below count means end of
// file. Errors throw, even after part of the data has arrived.
UINT CFile::Read(void* buffer, UINT count) {
  CheckOpen();
  if (count == 0) return 0;
  if ((flags_ & 3) == modeWrite) platform::ThrowWinError(ERROR_ACCESS_DENIED, path_);
  if (!buffer) platform::ThrowWinError(ERROR_INVALID_PARAMETER, path_);
  auto* p = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, p + done, count - done);
    if (n < 0) {
      // A signal interrupted the call before any data moved, so the same piece is tried again.
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  CheckOpen();
  if (count == 0) return;
  if ((flags_ & 3) == modeRead) platform::ThrowWinError(ERROR_ACCESS_DENIED, path_);
  if (!buffer) platform::ThrowWinError(ERROR_INVALID_PARAMETER, path_);
  const auto* p = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  // A short write means the disk is full, as the class library reports it.
  if (done != count) throw CFileException(CFileException::diskFull, -1, path_);
}

// Works out an absolute target and then moves there. In a file of 100 bytes, an offset of -10 from
// the end gives 90.
LONG CFile::Seek(LONG offset, UINT from) {
  CheckOpen();
  off_t base = 0;
  if (from == current) {
    base = ::lseek(fd_, 0, SEEK_CUR);
  } else if (from == end) {
    struct stat st;
    if (::fstat(fd_, &st) != 0) ThrowErrno(errno);
    base = st.st_size;
  } else if (from != begin) {
    platform::ThrowWinError(ERROR_INVALID_PARAMETER, path_);
  }
  if (base < 0) ThrowErrno(errno);
  // Added in 64 bits so the sum cannot wrap before the range checks. A result that does not fit in
  // LONG is refused before the position moves.
  const long long target = static_cast<long long>(base) + offset;
  if (target < 0) platform::ThrowWinError(ERROR_NEGATIVE_SEEK, path_);
  if (target > std::numeric_limits<LONG>::max()) platform::ThrowWinError(ERROR_SEEK, path_);
  if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) ThrowErrno(errno);
  return static_cast<LONG>(target);
}

DWORD CFile::GetPosition() const {
  CheckOpen();
  const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno);
  // Positions beyond 32 bits are reported as the largest DWORD rather than wrapped to a small
  // number.
  return static_cast<DWORD>(std::min<off_t>(pos, 0xFFFFFFFF));
}

DWORD CFile::GetLength() const {
  CheckOpen();
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno);
  return static_cast<DWORD>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
}

// Shortens or extends the file and leaves the position at its new end. The limit is that of LONG
// because the length is passed to Seek.
void CFile::SetLength(DWORD newLength) {
  CheckOpen();
  if ((flags_ & 3) == modeRead) platform::ThrowWinError(ERROR_ACCESS_DENIED, path_);
  if (newLength > static_cast<DWORD>(std::numeric_limits<LONG>::max())) {
    platform::ThrowWinError(ERROR_SEEK, path_);
  }
  // ftruncate does not move the file position, so it is moved here first.
  Seek(static_cast<LONG>(newLength), begin);
  if (::ftruncate(fd_, static_cast<off_t>(newLength)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  if (fd_ < 0) return;
  // fsync gives EINVAL for descriptors that cannot be synchronised, which is not treated as a
  // failure.
  if ((flags_ & 3) != modeRead && ::fsync(fd_) != 0 && errno != EINVAL) ThrowErrno(errno);
}

void CFile::Close() {
  if (fd_ < 0) return;
  Release();
  const int fd = fd_;
  // Cleared before the host's close, so that if an error is thrown the object already counts as
  // closed and the descriptor is not closed twice.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void CFile::Abort() {
  if (fd_ < 0) return;
  Release();
  ::close(fd_);
  fd_ = -1;
}

std::string CFile::GetFileName() const {
  const auto pos = path_.rfind('\\');
  return pos == std::string::npos ? path_ : path_.substr(pos + 1);
}

// Looks the file up again by its stored path, not through the descriptor.
BOOL CFile::GetStatus(CFileStatus& status) const {
  if (fd_ < 0) return FALSE;
  return GetStatus(path_.c_str(), status);
}

BOOL CFile::GetStatus(LPCSTR fileName, CFileStatus& status) {
  const platform::MappedPath mp = platform::CurrentMachine().Map(fileName ? fileName : "");
  if (!mp.ok() || !mp.exists) return FALSE;
  struct stat st;
  if (::stat(mp.host.c_str(), &st) != 0) return FALSE;
  status = CFileStatus{};
  status.m_ctime = st.st_ctime;
  status.m_mtime = st.st_mtime;
  status.m_atime = st.st_atime;
  // Directories report a size of 0, and larger files are capped at the greatest positive LONG.
  status.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<LONG>(std::min<off_t>(st.st_size, 0x7FFFFFFF));
  status.m_attribute = static_cast<BYTE>(platform::HostAttributes(mp) & 0x3F);
  // A long path is cut to leave room for the terminating zero.
  const std::size_t n = std::min<std::size_t>(mp.windowsPath.size(), MAX_PATH - 1);
  std::memcpy(status.m_szFullName, mp.windowsPath.data(), n);
  status.m_szFullName[n] = '\0';
  return TRUE;
}

void CFile::Rename(LPCSTR oldName, LPCSTR newName) {
  // A null name becomes an empty string, because std::string cannot be built from a null pointer.
  if (!MoveFile(oldName, newName)) platform::ThrowWinError(static_cast<LONG>(GetLastError()), oldName ? oldName : "");
}

void CFile::Remove(LPCSTR fileName) {
  if (!DeleteFile(fileName)) platform::ThrowWinError(static_cast<LONG>(GetLastError()), fileName ? fileName : "");
}
