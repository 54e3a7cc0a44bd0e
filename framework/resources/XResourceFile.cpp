#include "framework/resources/XResourceFile.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

XString JoinResourcePath(const XString& folder, const XString& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  return folder + "/" + name;
}

bool IsResourceFileReadable(const XString& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::uint64_t ResourceFileLength(const XString& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) throw CFileException(CFileException::fileNotFound, -1, path);
  return size;
}

bool ResourceDriveReady(const XString& path) {
  // A network path names no drive.
  if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'))
    return false;
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  return fs::is_directory(parent.empty() ? fs::path(".") : parent, ec);
}

void XResourceFile::Open() {
  Close();
  std::error_code ec;
  if (fs::is_directory(path_, ec)) throw CFileException(CFileException::accessDenied, 5, path_);
  std::FILE* f = std::fopen(path_.c_str(), "rb");
  if (!f) CFileException::ThrowErrno(errno, path_);
  file_ = f;
}

void XResourceFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::uint64_t XResourceFile::GetLength() const {
  if (!file_) return ResourceFileLength(path_);
  std::error_code ec;
  const auto size = fs::file_size(path_, ec);
  if (ec) throw CFileException(CFileException::hardIO, -1, path_);
  return size;
}

void XResourceFile::ReadAt(std::uint64_t offset, DWORD count, BYTE* buffer) {
  if (!file_) throw CFileException(CFileException::fileNotFound, -1, path_);
  if (count == 0) return;
  if (offset > std::uint64_t(INT64_MAX) ||
      fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0)
    throw CFileException(CFileException::badSeek, -1, path_);
  if (std::fread(buffer, 1, count, file_) != count) throw CFileException(CFileException::endOfFile);
}
