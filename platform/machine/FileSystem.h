// Win32-style file and folder calls on Windows paths of the current machine. Each returns
// FALSE (or INVALID_HANDLE_VALUE, INVALID_FILE_ATTRIBUTES) on failure and leaves the Windows
// error number in GetLastError().
//
//   WIN32_FIND_DATA fd;
//   HANDLE h = FindFirstFile("C:\\USERS\\*.*", &fd);   // ".", ".." and then names by name
//   if (h != INVALID_HANDLE_VALUE) { do { ... } while (FindNextFile(h, &fd)); FindClose(h); }
// or, where the loop may be left by an exception, platform::FindHandle closes it.
#pragma once
#include "platform/machine/Machine.h"
#include "platform/base/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  DWORD dwReserved0 = 0;
  DWORD dwReserved1 = 0;
  char cFileName[MAX_PATH] = {};
  char cAlternateFileName[14] = {};
};

// Fails when the folder exists (ERROR_ALREADY_EXISTS) or its parent does not
// (ERROR_PATH_NOT_FOUND). The security argument is ignored.
BOOL CreateDirectory(LPCSTR path, void* security = nullptr);
// Fails for a folder that is not empty (ERROR_DIR_NOT_EMPTY), that is or holds the current
// directory (ERROR_CURRENT_DIRECTORY), or a file (ERROR_DIRECTORY).
BOOL RemoveDirectory(LPCSTR path);
// Fails for a folder or a read-only file (ERROR_ACCESS_DENIED), a file this process has open
// (ERROR_SHARING_VIOLATION), a missing file (ERROR_FILE_NOT_FOUND).
BOOL DeleteFile(LPCSTR path);
// Moves or renames a file or folder; fails when the new name exists (ERROR_ALREADY_EXISTS),
// except for a change of case of the same name. Files move between drives, folders do not
// (ERROR_NOT_SAME_DEVICE).
BOOL MoveFile(LPCSTR existingPath, LPCSTR newPath);
// Copies a file; with failIfExists an existing target fails with ERROR_FILE_EXISTS. The copy
// replaces the target only once it is complete.
BOOL CopyFile(LPCSTR existingPath, LPCSTR newPath, BOOL failIfExists);
DWORD GetFileAttributes(LPCSTR path);
// Only the read-only bit changes anything on the host.
BOOL SetFileAttributes(LPCSTR path, DWORD attributes);
// Lists the entries of a folder that match the wildcard pattern of the path's last name;
// "." and ".." come first in folders other than a root, the rest by name. No match:
// ERROR_FILE_NOT_FOUND; missing folder: ERROR_PATH_NOT_FOUND.
HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data);
BOOL FindNextFile(HANDLE find, WIN32_FIND_DATA* data);  // ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE find);

// A name for a temporary file in `folder`: the folder, up to three characters of the prefix, the
// number in four hexadecimal digits and ".TMP" ("C:\\WINDOWS\\TEMP\\PDT1A2B.TMP"). With `unique`
// 0 a number whose file does not exist yet is chosen and the file is made, empty (the call's
// answer is the number); otherwise the name of that number is given and nothing is made. The
// buffer holds MAX_PATH characters. 0 on failure (a folder that is missing or cannot be
// written), with the error in GetLastError().
UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName);

// The process's error mode: the boxes Windows shows itself for a missing disc or file. There are
// no such boxes here, so the mode is only kept; the answer is the mode before.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
UINT SetErrorMode(UINT mode);

namespace platform {
// A search of FindFirstFile that ends (FindClose) when it goes, however the loop over it ends.
class FindHandle {
 public:
  explicit FindHandle(HANDLE find) : find_(find) {}
  ~FindHandle() {
    if (valid()) FindClose(find_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return find_; }
  bool valid() const { return find_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE find_;
};
// The searches of FindFirstFile not closed yet.
int OpenFindCount();

// True for drives that cannot be written (a CD-ROM drive).
bool DriveIsReadOnly(char letter);
// The Windows attributes of a mapped path that exists.
DWORD HostAttributes(const MappedPath& path);
}  // namespace platform
