// File access of the resource code: the loose-file folders and the archives. Everything that
// touches the file system for resources goes through these few calls. Paths are the program's
// Windows paths ("D:\DATA\PLAZA.ELF"), mapped onto host files through the machine's drive
// table.
#pragma once
#include "framework/core/XString.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <cstdio>

// folder and name joined with one backslash.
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
  explicit XResourceFile(XString path) : path_(std::move(path)) {}
  ~XResourceFile() { Close(); }
  XResourceFile(const XResourceFile&) = delete;
  XResourceFile& operator=(const XResourceFile&) = delete;

  // Failure throws CFileException with the system's cause.
  void Open();
  bool IsOpen() const { return file_ != nullptr; }
  void Close();
  std::uint64_t GetLength() const;
  // Exactly count bytes at offset; fewer throw CFileException endOfFile.
  void ReadAt(std::uint64_t offset, DWORD count, BYTE* buffer);
  const XString& GetPath() const { return path_; }

 private:
  XString path_;
  std::FILE* file_ = nullptr;
};
