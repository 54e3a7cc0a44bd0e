/*
 * Builds the texts of the exception family and translates between host errno values, Windows error
 * numbers and CFileException causes. A failed host call goes through ThrowErrno, which derives
 * both the cause and the Windows number from one errno; GetErrorMessage later turns the cause and
 * the file name into a sentence, and what() hands that out as a C string. The mapping functions
 * keep no state, and unlisted values end in a general failure.
 */
#include "platform/base/Exceptions.h"

#include <cerrno>

// GetErrorMessage is virtual and builds strings, so it can throw, which must not escape a noexcept
// function. The text is kept in what_ so that the returned pointer outlives the call; it holds
// until the next what() on this object or the object's end.
const char* CException::what() const noexcept {
  try {
    what_ = GetErrorMessage();
  } catch (...) {
    what_.clear();
  }
  return what_.empty() ? "CException" : what_.c_str();
}

std::string CFileException::GetErrorMessage() const {
  // Indexed by Cause, so the order must match the enum: entry 5 is accessDenied, entry 14
  // endOfFile.
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unspecified error occurred while accessing",
      "was not found.",
      "contains an invalid path.",
      "could not be opened because there are too many open files.",
      "Access to %1 was denied.",
      "An invalid file handle was associated with",
      "could not be removed because it is the current directory.",
      "could not be created because the directory is full.",
      "Seek failed on",
      "A hardware I/O error was reported while accessing",
      "A sharing violation occurred while accessing",
      "A locking violation occurred while accessing",
      "Disk full while accessing",
      "An attempt was made to access beyond the end of",
  };
  const int n = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));
  // m_cause is a public int, so a value outside 0 to 14 takes the general text instead of reading
  // past the table.
  std::string text = (m_cause >= 0 && m_cause < n) ? kTexts[m_cause] : kTexts[genericException];
  const std::string name = m_strFileName.empty() ? "an unnamed file" : m_strFileName;
  if (const auto pos = text.find("%1"); pos != std::string::npos) {
    text.replace(pos, 2, name);
  } else if (m_cause == fileNotFound || m_cause == badPath || m_cause == tooManyOpenFiles ||
             m_cause == removeCurrentDir || m_cause == directoryFull) {
    text = name + " " + text;
  } else if (m_cause != none) {
    text += " " + name + ".";
  }
  return text;
}

int CFileException::ErrnoToCause(int err) {
  switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EDQUOT: return diskFull;
    default: return genericException;
  }
}

// Finer than the cause: ENOTDIR and ENAMETOOLONG are both badPath there, but 3 and 206 here.
// OsErrorToException leads either number back to badPath.
LONG CFileException::ErrnoToOsError(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;         // ERROR_FILE_NOT_FOUND
    case ENOTDIR: return 3;        // ERROR_PATH_NOT_FOUND
    case EMFILE:
    case ENFILE: return 4;         // ERROR_TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;         // ERROR_ACCESS_DENIED
    case EBADF: return 6;          // ERROR_INVALID_HANDLE
    case EBUSY: return 32;         // ERROR_SHARING_VIOLATION
    case ESPIPE: return 25;        // ERROR_SEEK
    case EIO: return 1117;         // ERROR_IO_DEVICE
    case ENOSPC:
    case EDQUOT: return 112;       // ERROR_DISK_FULL
    case EEXIST: return 183;       // ERROR_ALREADY_EXISTS
    case ENAMETOOLONG: return 206; // ERROR_FILENAME_EXCED_RANGE
    default: return 31;            // ERROR_GEN_FAILURE
  }
}

// Takes the errno as an argument, so the caller can save it before another call changes it. A zero
// still throws, with the cause none.
void CFileException::ThrowErrno(int err, const std::string& fileName) {
  throw CFileException(ErrnoToCause(err), ErrnoToOsError(err), fileName);
}

// Several numbers fall together, such as 21, 29, 30 and 1117 in hardIO, so the number cannot be
// recovered from the cause.
int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0: return none;
    case 2: return fileNotFound;                   // ERROR_FILE_NOT_FOUND
    case 3:                                        // ERROR_PATH_NOT_FOUND
    case 15:                                       // ERROR_INVALID_DRIVE
    case 53:                                       // ERROR_BAD_NETPATH
    case 123:                                      // ERROR_INVALID_NAME
    case 161:                                      // ERROR_BAD_PATHNAME
    case 206:                                      // ERROR_FILENAME_EXCED_RANGE
    case 267: return badPath;                      // ERROR_DIRECTORY
    case 4: return tooManyOpenFiles;               // ERROR_TOO_MANY_OPEN_FILES
    case 5:                                        // ERROR_ACCESS_DENIED
    case 19:                                       // ERROR_WRITE_PROTECT
    case 80:                                       // ERROR_FILE_EXISTS
    case 183: return accessDenied;                 // ERROR_ALREADY_EXISTS
    case 6: return invalidFile;                    // ERROR_INVALID_HANDLE
    case 16: return removeCurrentDir;              // ERROR_CURRENT_DIRECTORY
    case 25:                                       // ERROR_SEEK
    case 131: return badSeek;                      // ERROR_NEGATIVE_SEEK
    case 21:                                       // ERROR_NOT_READY
    case 29:                                       // ERROR_WRITE_FAULT
    case 30:                                       // ERROR_READ_FAULT
    case 1117: return hardIO;                      // ERROR_IO_DEVICE
    case 32: return sharingViolation;              // ERROR_SHARING_VIOLATION
    case 33: return lockViolation;                 // ERROR_LOCK_VIOLATION
    case 38: return endOfFile;                     // ERROR_HANDLE_EOF
    case 39:                                       // ERROR_HANDLE_DISK_FULL
    case 112: return diskFull;                     // ERROR_DISK_FULL
    default: return genericException;
  }
}
