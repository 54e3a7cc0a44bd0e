// The class library's binary file on a Windows path of the current machine. Failures throw
// CFileException with the cause and the Windows error number; Open can report instead.
//
//   CFile f("C:\\DATA\\A.DAT", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
//                               CFile::shareDenyWrite);
//   f.Seek(-4, CFile::end);
//   UINT got = f.Read(buf, 4);     // fewer bytes at the end of the file, no exception
//
// Share flags are honoured between the files this process has open (a conflicting open fails
// with sharingViolation); a file that is open cannot be removed or renamed. A file on a CD-ROM
// drive, or one whose read-only attribute is set, opens for reading only.
#pragma once
#include "platform/base/Exceptions.h"
#include "platform/base/WinTypes.h"

#include <ctime>
#include <filesystem>
#include <string>

struct CFileStatus {
  std::time_t m_ctime = 0;   // creation (the host's status change time)
  std::time_t m_mtime = 0;   // last write
  std::time_t m_atime = 0;   // last access
  LONG m_size = 0;           // bytes (clamped to 0x7FFFFFFF)
  BYTE m_attribute = 0;      // CFile::Attribute bits
  char m_szFullName[MAX_PATH] = {};  // full Windows path
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,      // as shareExclusive
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,         // accepted and ignored: files are binary
    typeBinary = 0x8000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile();
  // Opens at once; throws CFileException on failure.
  CFile(LPCSTR fileName, UINT openFlags);
  // Closes a file still open; errors of that close are dropped.
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // On failure returns FALSE and fills `error` when given (cause, Windows error, file name).
  virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // Reads up to `count` bytes and returns how many were read (fewer only at the end).
  virtual UINT Read(void* buffer, UINT count);
  // Writes all `count` bytes; a short write throws diskFull.
  virtual void Write(const void* buffer, UINT count);
  // Moves the position and returns it; before the start throws badSeek.
  virtual LONG Seek(LONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  virtual DWORD GetPosition() const;
  virtual DWORD GetLength() const;
  // Cuts or extends the file; the position moves to the new end, as the class library's does.
  virtual void SetLength(DWORD newLength);
  virtual void Flush();
  virtual void Close();
  // Closes without reporting errors.
  virtual void Abort();

  BOOL GetStatus(CFileStatus& status) const;
  // The status of a file or folder by path; FALSE when it does not exist.
  static BOOL GetStatus(LPCSTR fileName, CFileStatus& status);
  // Throw CFileException on failure (a missing file: fileNotFound; an open one:
  // sharingViolation; an existing target of Rename: accessDenied).
  static void Rename(LPCSTR oldName, LPCSTR newName);
  static void Remove(LPCSTR fileName);

  bool IsOpen() const { return fd_ >= 0; }
  std::string GetFilePath() const { return path_; }  // the full Windows path
  std::string GetFileName() const;                   // the name after the last backslash

 private:
  void CheckOpen() const;
  [[noreturn]] void ThrowErrno(int err) const;
  void Release();

  int fd_ = -1;
  UINT flags_ = 0;
  std::string path_;
  unsigned long long shareId_ = 0;
};

namespace platform {
// True when this process holds the host file open through a CFile.
bool IsHostFileOpen(const std::filesystem::path& host);
// Throws the CFileException for a failed Windows-style call.
[[noreturn]] void ThrowWinError(LONG error, const std::string& fileName);
}  // namespace platform
