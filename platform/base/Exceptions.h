// The class library's exception family. Thrown by value, caught by reference:
//   throw CFileException(CFileException::endOfFile, 0, path);
//   catch (const CException& e) { e.GetErrorMessage(); }
#pragma once
#include "platform/base/WinTypes.h"

#include <exception>
#include <string>

class CException : public std::exception {
 public:
  ~CException() override = default;
  // The text a report shows; empty when the exception has no text of its own.
  virtual std::string GetErrorMessage() const { return {}; }
  const char* what() const noexcept override;

 private:
  mutable std::string what_;
};

class CFileException : public CException {
 public:
  // Cause codes, with the class library's values.
  enum Cause : int {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG osError = -1, std::string fileName = {})
      : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}
  std::string GetErrorMessage() const override;

  // Maps a host errno to the cause the class library would report.
  static int ErrnoToCause(int err);
  // Maps a host errno to the Windows error number (ERROR_FILE_NOT_FOUND = 2, ...).
  static LONG ErrnoToOsError(int err);
  // Maps a Windows error number to the cause the class library reports for it.
  static int OsErrorToException(LONG osError);
  // Throws the exception for a failed host call.
  [[noreturn]] static void ThrowErrno(int err, const std::string& fileName);

  int m_cause;
  LONG m_lOsError;
  std::string m_strFileName;
};

class CResourceException : public CException {
 public:
  CResourceException() = default;
  explicit CResourceException(std::string why) : why_(std::move(why)) {}
  std::string GetErrorMessage() const override { return why_; }

 private:
  std::string why_;
};

class CMemoryException : public CException {
 public:
  std::string GetErrorMessage() const override { return "Out of memory."; }
};

// Thrown to end an operation the user cancelled; its report shows nothing.
class CUserException : public CException {};

// A request for something the object does not support.
class CNotSupportedException : public CException {};
