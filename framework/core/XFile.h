// The program's file object: a path plus a class-library file with three open modes, exact
// reads, and failures reported as CFileException.
//
// Modes 1 and 2 keep an existing file's contents, so a writer that rewrites a file with fewer
// bytes must cut it: savers open with kModeRewrite, which empties the file first, call
// TruncateHere when they are done writing, or hand the whole contents to SaveWholeFile, which
// also keeps the old file whole should the save fail.
//
// kModeSave writes a new version of the file that takes the old one's place only when it is
// wholly written: the writes go to a temporary file beside it (the platform's atomic file
// writer names it), and Close commits it (flushed to the disk, renamed over the old file) when
// every write, seek and length change since the open succeeded. A failed commit, or a save
// that Close does not commit because a write failed, throws from Close; the old file is then
// as it was and the temporary file is gone. Abandon, and the destructor of a save that was
// never closed, drop the temporary file and keep the old one. A caller that wants to undo a
// failed save drops the temporary file that way; it never removes the file at the path, which
// is still the old work.
#pragma once
#include "framework/core/XPath.h"
#include "platform/machine/CFile.h"
#include "platform/base/WinTypes.h"

#include <optional>
#include <string>

class XFile {
 public:
  enum Mode : int {
    kModeRead = 0,       // read, deny write to others, never created
    kModeWrite = 1,      // write, deny read to others, created when missing, never truncated
    kModeReadWrite = 2,  // read and write, deny read to others, as mode 1
    kModeRewrite = 3,    // write, deny read to others, created when missing, emptied first
    kModeSave = 4,       // write a new file that replaces the old one at Close (see above)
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
  // Never throws, except for a save (kModeSave) that is not committed: the commit's failure,
  // or the first failure of a write, seek or length change since the open.
  virtual void Close();
  // Closes without committing a save (its temporary file is removed, the old file kept); any
  // other open file is closed as Close does. Never throws.
  void Abandon();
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
  // True while a save (kModeSave) is open and not yet committed.
  bool IsSaving() const { return !savePath_.empty(); }
  // True while such a save has had a write, seek or length change fail (Close would throw it).
  bool SaveFailed() const { return saveFailure_.has_value(); }
  const XFilePath& GetPath() const { return path_; }

 private:
  void OpenForSave();
  void CommitSave();
  // Runs a step of a save, remembering its first failure (named after the file, not the
  // temporary file) for Close.
  template <typename Step>
  auto Saving(Step step) -> decltype(step());

  XFilePath path_;
  CFile file_;
  bool open_ = false;
  std::string savePath_;                     // the temporary file's Windows path while saving
  std::optional<CFileException> saveFailure_;  // the first failed step of the save
};
