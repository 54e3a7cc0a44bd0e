// Folder and file paths, built, split and tested in one place: every composed path obeys the
// system's 260-character limit, and every failure of that limit looks the same (message 1085
// in a message box with the stop icon, then CFileException badPath). Also the program's own
// folder, making and deleting whole folder trees, and small file tests.
#pragma once
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

constexpr size_t kMaxPathLength = 260;
constexpr UINT kPathTooLongMessage = 1085;
inline constexpr const char kPathTooLongText[] =
    "A file path is too long to be handled by the system.  Aborting...";

// Shows message 1085 and throws CFileException badPath (operating-system error -1, no name).
[[noreturn]] void ThrowPathTooLong();

class XFolderPath {
 public:
  XFolderPath() = default;
  XFolderPath(const char* text) : text_(text ? text : "") {}  // NOLINT: paths come as text
  XFolderPath(XString text) : text_(std::move(text)) {}       // NOLINT
  // parent, a backslash unless the parent is empty or ends with one, then name; refused over
  // the limit.
  XFolderPath(const XFolderPath& parent, const XString& name);
  XFolderPath(const XFolderPath&) = default;
  XFolderPath& operator=(const XFolderPath&) = default;

  // The text before the last backslash; the whole text when there is none.
  XFolderPath GetParent() const;

  const XString& Text() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  bool IsEmpty() const { return text_.empty(); }
  operator const XString&() const { return text_; }  // NOLINT
  friend bool operator==(const XFolderPath&, const XFolderPath&) = default;

 private:
  XString text_;
};

class XFilePath {
 public:
  XFilePath() = default;
  XFilePath(const char* text) : text_(text ? text : "") {}  // NOLINT
  XFilePath(XString text) : text_(std::move(text)) {}       // NOLINT
  // The folder and the name with a backslash between them unless the folder is empty or ends
  // with a backslash or slash; refused over the limit.
  XFilePath(const XFolderPath& folder, const XString& name);
  XFilePath(const XFilePath&) = default;
  XFilePath& operator=(const XFilePath&) = default;

  // The text before the last backslash (the whole text when there is none).
  XFolderPath GetFolder() const;
  // The text after the last backslash (the whole text when there is none).
  XString GetName() const;

  const XString& Text() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  bool IsEmpty() const { return text_.empty(); }
  operator const XString&() const { return text_; }  // NOLINT
  friend bool operator==(const XFilePath&, const XFilePath&) = default;

 private:
  XString text_;
};

// The running program's folder, with its trailing backslash.
XFolderPath GetAppFolder();

// Creates every missing folder of the path; reports nothing. The current drive and folder are
// left alone.
void MakeFolderTree(const XFolderPath& folder);
// Deletes the folder with everything in it, except names beginning with "." (whose folders
// therefore stay). Works on absolute paths and leaves the current folder alone; a link is
// removed itself, never followed; the walk stops at the first entry that cannot be deleted.
// Answers whether the folder is gone (callers may ignore it).
bool DeleteFolderTree(const XFolderPath& folder);
// Trailing backslashes removed (one at the first position stays): whether the path exists.
bool FolderExists(const XFolderPath& folder);
// Moves or renames a file or folder: 0 on success, -1 on failure.
int MovePath(const XString& oldPath, const XString& newPath);
bool RemoveFile(const XFilePath& file);
// The file opens for reading; it is closed again at once.
bool IsFileReadable(const XFilePath& file);
