// The program's file object: a path plus a class-library file with three open modes, exact
// reads, and failures reported as CFileException.
//
// Modes 1 and 2 keep an existing file's contents, so a writer that rewrites a file with fewer
// bytes must cut it: savers open with kModeRewrite, which empties the file first, call
// TruncateHere when they are done writing, or hand the whole contents to SaveWholeFile, which
// also keeps the old file whole should the save fail.
#pragma once
#include "framework/core/XPath.h"
#include "platform/machine/CFile.h"
#include "platform/base/WinTypes.h"

class XFile {
 public:
  enum Mode : int {
    kModeRead = 0,       // read, deny write to others, never created
    kModeWrite = 1,      // write, deny read to others, created when missing, never truncated
    kModeReadWrite = 2,  // read and write, deny read to others, as mode 1
    kModeRewrite = 3,    // write, deny read to others, created when missing, emptied first
  };
  enum Origin : int { kFromStart = 0, kFromEnd = 1, kFromCurrent = 2 };

  explicit XFile(XFilePath path);
  // The folder and name joined as file paths are (refused over 260 characters).
  XFile(const XFolderPath& folder, const XString& name);
  virtual ~XFile();
  XFile(const XFile&) = delete;
  XFile& operator=(const XFile&) = delete;

  // The open file's length; for a closed file, the size of the file on disk (fileNotFound
  // when there is none).
  virtual LONG GetLength();
  virtual void SetLength(LONG bytes);
  // Throws CFileException with the cause the open reported; the file then stays closed.
  virtual void Open(int mode);
  virtual void Open(int, int, int mode) { Open(mode); }
  // Never throws.
  virtual void Close();
  virtual LONG Seek(int origin, LONG offset);
  virtual LONG GetPosition();
  // Exactly count bytes, or endOfFile; a count of 0 or less reads nothing.
  virtual void Read(void* buffer, LONG count);
  // A count of 0 or less writes nothing.
  virtual void Write(const void* buffer, LONG count);

  // Cuts the file at the current position (the end of what a rewrite wrote).
  void TruncateHere();

  // Replaces the file's contents with these bytes: written to a new file beside it, then put
  // in its place, so a failure leaves the old contents. Throws CFileException.
  static void SaveWholeFile(const XFilePath& path, const void* data, size_t size);

  bool IsOpen() const { return open_; }
  const XFilePath& GetPath() const { return path_; }

 private:
  XFilePath path_;
  CFile file_;
  bool open_ = false;
};
