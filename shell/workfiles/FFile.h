// A saved work of an activity (a movie, a tessellation idea): a file that begins with the
// work-file header (framework/formats/XWorkFileFormat.h: signature, kind, author, thumbnail)
// and goes on with the activity's own data. FFile holds the framework file, the header's
// values, the text of the last failure and the thumbnail. A kind string that is empty means a
// plain file without header.
//
// Every operation answers 1 for success and 0 for failure; file errors never escape, their
// text is kept (GetErrorText, empty after every success) for the caller to show (ReportError).
//
// Saving: Open(1) begins a new version of the file, written beside it; MakeThumbnail from the
// activity's screen, WriteHeader, then the activity's Writes; Close puts the new version in
// place of the old one only when every write succeeded, and answers 0 with the error text
// when it could not (the old file is then as it was). Deleting an FFile whose save was written
// and not closed commits it as Close would, unless one of its writes failed or the deletion
// comes from an exception unwinding: then the old file stays. A commit that fails there is
// reported through the program's exception reporter (a message box) and the trace. A save that
// is abandoned, or that nothing was written to, leaves the old file alone. A caller that drops
// a save calls Abandon: it never removes the file at the path, which still holds the old work.
//
// Opening: Open(0), ReadHeader, then the activity reads GetDataSize bytes. A file that is not
// a work file of the kind fails with FormatBadFileFormat's text; the file stays open at offset
// 0 so that a caller may still read it as a plain file.
#pragma once
#include "framework/core/XFile.h"
#include "framework/core/XPath.h"
#include "framework/core/XString.h"
#include "platform/base/Exceptions.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

class XPixelMap;

class FFile {
 public:
  enum Mode : int { kRead = 0, kWrite = 1, kReadWrite = 2 };

  FFile(const XString& kind, const XFilePath& path);
  virtual ~FFile();
  FFile(const FFile&) = delete;
  FFile& operator=(const FFile&) = delete;

  // No error, format bytes 1 and 0, byte order 0, the current user as author, no thumbnail,
  // header not valid.
  void ResetHeader();

  // Closes an open file first (a save in progress is committed). Mode 0 reads, 1 writes a new
  // version of the file (see above), 2 reads and writes the file in place.
  int Open(int mode);
  // The same; type and creator mean nothing on this system.
  int OpenTyped(int type, int creator, int mode);
  // Closes the file; a save is committed here (0 and the error text when it is not).
  int Close();
  // Closes without committing a save: the new version is dropped, the old file kept.
  void Abandon();

  // Exactly count bytes, or a failure.
  int Read(void* buffer, LONG count);
  int Write(const void* buffer, LONG count);
  // Origins as XFile's: 0 from the start, 1 from the end, 2 from the current position.
  int Seek(LONG offset, int origin);
  // The length of the activity's data: the file's length less the header's.
  int GetDataSize(LONG& size);
  // The header's length while it is valid (read or written), else 0.
  LONG GetHeaderSize() const;

  // Writes the header at the start of the file (nothing for a plain file); always in this
  // program's byte order.
  int WriteHeader();
  // Reads and checks the header at the start of the file and leaves the position behind it
  // (nothing for a plain file).
  int ReadHeader();
  // Makes the thumbnail from a picture: the whole picture stretched onto (0, 0, 133, 101)
  // and cut to the 132 by 100 thumbnail.
  void MakeThumbnail(const XPixelMap& picture);

  // For a work file held whole in memory (`size` bytes): the address of the activity's data
  // behind its header, whatever its kind, with byteOrder set to 1 when the header says the
  // data are byte-swapped, else 0. Null when the bytes hold no whole header.
  static const BYTE* SkipHeader(int& byteOrder, const void* data, std::size_t size);

  XString GetErrorText() const { return errorText_; }
  // Shows the error text in the application's message box.
  void ReportError() const;

  XFile& GetFile() { return file_; }
  XFilePath GetPath() const { return file_.GetPath(); }
  const XString& GetKind() const { return kind_; }
  const XString& GetAuthor() const { return author_; }
  // The author written by WriteHeader (cut at a NUL and to 300 characters).
  void SetAuthor(const XString& author);
  BYTE GetFormatByte1() const { return format1_; }
  BYTE GetFormatByte2() const { return format2_; }
  // The byte order of the header read: 0 this program's, else the data are byte-swapped.
  BYTE GetByteOrder() const { return byteOrder_; }
  bool IsHeaderValid() const { return headerValid_ != 0; }
  // The thumbnail read or made; null when there is none.
  XPixelMap* GetThumbnail() const { return thumbnail_.get(); }

 private:
  // Runs a file operation: 1 and no error text, or 0 with the exception's text.
  template <typename Operation>
  int Capture(Operation operation);
  int FailHeader(const XString& error);
  // The deletion's commit of a save left open, or its abandon (see above); never throws.
  void CommitOnDeletion() noexcept;
  void TakeThumbnail(const std::vector<BYTE>& rows);
  std::vector<BYTE> ThumbnailRows() const;

  XFile file_;
  bool written_ = false;  // something was written since the save began
  int unwindingAtCreation_;  // the exceptions unwinding when this file was made
  int headerValid_ = 0;
  XString errorText_;
  XString kind_;
  BYTE format1_ = 1;
  BYTE format2_ = 0;
  BYTE byteOrder_ = 0;
  XString author_;
  std::unique_ptr<XPixelMap> thumbnail_;
};

// String 1086, "Unrecognized file format for %1.  File may be corrupt.", for the path.
XString FormatBadFileFormat(const XFilePath& path);
// Shows it in the application's message box.
void ReportBadFileFormat(const XFilePath& path);
// Shows a text in the application's message box (the framework's box before the application
// starts).
void ShowWorkFileMessage(const XString& text);
