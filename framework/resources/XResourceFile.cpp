#include "framework/resources/XResourceFile.h"

#include "platform/Exceptions.h"
#include "platform/Machine.h"
#include "platform/WinError.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The cause the class library reports for a Windows error of an open.
int CauseOfOsError(LONG error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return CFileException::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_FILENAME_EXCED_RANGE: return CFileException::badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return CFileException::tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: return CFileException::accessDenied;
    case ERROR_NOT_READY: return CFileException::hardIO;
    case ERROR_SHARING_VIOLATION: return CFileException::sharingViolation;
    case ERROR_LOCK_VIOLATION: return CFileException::lockViolation;
    default: return CFileException::genericException;
  }
}

// The host file of an existing file (not a folder); the Windows error otherwise.
LONG MapFile(const XString& path, fs::path& host) {
  const platform::MappedPath m = platform::CurrentMachine().Map(path);
  if (!m.ok()) return m.error;
  if (!m.parentExists) return ERROR_PATH_NOT_FOUND;
  if (!m.exists) return ERROR_FILE_NOT_FOUND;
  if (m.isDirectory) return ERROR_ACCESS_DENIED;
  host = m.host;
  return ERROR_SUCCESS;
}

}  // namespace

XString JoinResourcePath(const XString& folder, const XString& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  return folder + "\\" + name;
}

bool IsResourceFileReadable(const XString& path) {
  fs::path host;
  if (MapFile(path, host) != ERROR_SUCCESS) return false;
  std::FILE* f = std::fopen(host.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::uint64_t ResourceFileLength(const XString& path) {
  fs::path host;
  std::error_code ec;
  std::uint64_t size = 0;
  if (MapFile(path, host) == ERROR_SUCCESS) size = fs::file_size(host, ec);
  if (host.empty() || ec) throw CFileException(CFileException::fileNotFound, -1, path);
  return size;
}

bool ResourceDriveReady(const XString& path) {
  const platform::Machine& machine = platform::CurrentMachine();
  char letter = 0;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    letter = path[0];
  } else {
    // A relative path lies on the current drive; a network path names no drive at all.
    const platform::MappedPath m = machine.Map(path);
    if (!m.ok()) return false;
    letter = m.drive;
  }
  const char root[] = {letter, ':', '\\', '\0'};
  const platform::MappedPath m = machine.Map(root);
  return m.ok() && m.exists && m.isDirectory;
}

void XResourceFile::Open() {
  Close();
  fs::path host;
  const LONG error = MapFile(path_, host);
  if (error != ERROR_SUCCESS) throw CFileException(CauseOfOsError(error), error, path_);
  std::FILE* f = std::fopen(host.c_str(), "rb");
  if (!f) CFileException::ThrowErrno(errno, path_);
  file_ = f;
}

void XResourceFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::uint64_t XResourceFile::GetLength() const {
  if (!file_) return ResourceFileLength(path_);
  struct stat st {};
  if (fstat(fileno(file_), &st) != 0) throw CFileException(CFileException::hardIO, -1, path_);
  return static_cast<std::uint64_t>(st.st_size);
}

void XResourceFile::ReadAt(std::uint64_t offset, DWORD count, BYTE* buffer) {
  if (!file_) throw CFileException(CFileException::fileNotFound, -1, path_);
  if (count == 0) return;
  if (offset > std::uint64_t(INT64_MAX) ||
      fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0)
    throw CFileException(CFileException::badSeek, -1, path_);
  if (std::fread(buffer, 1, count, file_) != count) throw CFileException(CFileException::endOfFile);
}
