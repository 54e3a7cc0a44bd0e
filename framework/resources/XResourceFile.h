// File access of the resource code: the loose-file folders and the archives. Everything that
// touches the file system for resources goes through these few calls. Paths are the program's
// Windows paths ("D:\DATA\PLAZA.ELF"), mapped onto host files through the machine's drive
// table.
#pragma once
#include "framework/core/XFile.h"
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

// folder and name joined with one backslash (a path over 260 characters: message 1085, then
// CFileException badPath).
XString JoinResourcePath(const XString& folder, const XString& name);
// The file opens for reading.
bool IsResourceFileReadable(const XString& path);
// The length of a file that is not open; a missing file throws CFileException fileNotFound.
std::uint64_t ResourceFileLength(const XString& path);
// The removed-disc test: the root folder of the drive that path begins with exists. False for
// a CD drive whose image is gone, an unknown drive, and a path without a drive letter (a
// network path); a relative path is tested on the current drive.
bool ResourceDriveReady(const XString& path);

// A file opened for reading, read at given offsets.
class XResourceFile {
 public:
  explicit XResourceFile(const XString& path) : path_(path), file_(XFilePath(path)) {}
  XResourceFile(const XResourceFile&) = delete;
  XResourceFile& operator=(const XResourceFile&) = delete;

  // Failure throws CFileException with the system's cause.
  void Open() { file_.Open(XFile::kModeRead); }
  bool IsOpen() const { return file_.IsOpen(); }
  void Close() { file_.Close(); }
  std::uint64_t GetLength();
  // Exactly count bytes at offset; fewer throw CFileException endOfFile.
  void ReadAt(std::uint64_t offset, DWORD count, BYTE* buffer);
  const XString& GetPath() const { return path_; }

 private:
  XString path_;
  XFile file_;
};
