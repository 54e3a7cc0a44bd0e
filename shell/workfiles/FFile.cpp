/*
 * Wraps a framework file so that an operation run through Capture turns a file exception into 0
 * and a kept text. ReadHeader and WriteHeader move the author, format bytes and thumbnail between
 * the file and the members, and headerValid_ tells the size methods whether a header counts.
 * written_ follows a save from Open onward, and the destructor uses it to choose between commit
 * and abandon. Set the author and thumbnail before WriteHeader, and call ReadHeader before
 * GetDataSize.
 */
#include "shell/workfiles/FFile.h"

#include "framework/core/XLockable.h"
#include "framework/core/XMessageBox.h"
#include "framework/display/XApplication.h"
#include "framework/formats/XWorkFileFormat.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/services/XMainWindowServices.h"
#include "framework/services/XUserServices.h"
#include "platform/base/Trace.h"
#include "shell/system/ExceptionText.h"
#include "shell/resources/ShellStringIds.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

constexpr char kBadFileFormatText[] = "Unrecognized file format for %1.  File may be corrupt.";

XString AuthorAsWritten(const XString& author) {
  // Without a NUL, find answers npos and the limit decides. Cutting here keeps author_.size() at
  // the written length, which GetHeaderSize relies on.
  return author.substr(0, std::min(author.find('\0'), kMaxWorkFileAuthor));
}

}  // namespace

FFile::FFile(const XString& kind, const XFilePath& path)
    : file_(path), unwindingAtCreation_(std::uncaught_exceptions()), kind_(kind) {
  ResetHeader();
}

FFile::~FFile() { CommitOnDeletion(); }

void FFile::CommitOnDeletion() noexcept {
  // The counts are compared because an FFile may itself be made during unwinding: 1 at creation
  // and 1 now is an ordinary deletion that may commit, 1 and then 2 means a new exception is
  // passing through.
  const bool unwinding = std::uncaught_exceptions() > unwindingAtCreation_;
  if (!file_.IsSaving() || !written_ || file_.SaveFailed() || unwinding) {
    file_.Abandon();
    return;
  }
  try {
    file_.Close();
  } catch (const CFileException& e) {
    // Tracing and reporting can throw as well, and an exception leaving this noexcept function
    // would end the program.
    try {
      platform::Trace::Line("workfile", {{"event", "commit-failed"}, {"file", GetPath().Text()},
                                         {"error", GetExceptionText(e)}});
      if (!ReportException(e, false)) ShowWorkFileMessage(GetExceptionText(e));
    } catch (...) {
      // Nothing more can be told from a deletion.
    }
  }
}

void FFile::ResetHeader() {
  errorText_.clear();
  format1_ = 1;
  format2_ = 0;
  byteOrder_ = 0;
  author_ = AuthorAsWritten(::GetCurrentUserName());
  thumbnail_.reset();
  headerValid_ = 0;
}

void FFile::SetAuthor(const XString& author) { author_ = AuthorAsWritten(author); }

// Catches CFileException alone; other exceptions pass through to the caller. A success clears the
// text, so an earlier failure's text lasts only until the next operation that succeeds.
template <typename Operation>
int FFile::Capture(Operation operation) {
  try {
    operation();
  } catch (const CFileException& e) {
    errorText_ = GetExceptionText(e);
    return 0;
  }
  errorText_.clear();
  return 1;
}

int FFile::Open(int mode) {
  headerValid_ = 0;
  written_ = false;
  return Capture([&] {
    // If this close fails, its exception skips the open below and Open answers 0.
    if (file_.IsOpen()) file_.Close();
    file_.Open(mode == kWrite ? XFile::kModeSave : mode);
  });
}

int FFile::OpenTyped(int, int, int mode) { return Open(mode); }

int FFile::Close() {
  headerValid_ = 0;
  return Capture([&] { file_.Close(); });
}

void FFile::Abandon() {
  headerValid_ = 0;
  file_.Abandon();
}

int FFile::Read(void* buffer, LONG count) {
  return Capture([&] { file_.Read(buffer, count); });
}

int FFile::Write(const void* buffer, LONG count) {
  return Capture([&] {
    file_.Write(buffer, count);
    // Reached only when the write did not throw. A write of 0 bytes does not count, so a save with
    // nothing else in it is abandoned on deletion.
    written_ = written_ || count > 0;
  });
}

int FFile::Seek(LONG offset, int origin) {
  // XFile takes the origin first and the offset second, the reverse of this method.
  return Capture([&] { file_.Seek(origin, offset); });
}

int FFile::GetDataSize(LONG& size) {
  // Before a header is read or written GetHeaderSize gives 0, so this is the whole file's length.
  // On failure size keeps its old value.
  return Capture([&] { size = file_.GetLength() - GetHeaderSize(); });
}

LONG FFile::GetHeaderSize() const {
  if (!headerValid_) return 0;
  // Worked out from the members and not from the file, so a new author or thumbnail set after the
  // header would change the answer.
  return static_cast<LONG>(WorkFileHeaderSize(kind_.size(), author_.size(), thumbnail_ != nullptr));
}

std::vector<BYTE> FFile::ThumbnailRows() const {
  std::vector<BYTE> rows;
  if (!thumbnail_) return rows;
  XLocker lock(*thumbnail_);
  const BYTE* row = thumbnail_->GetFirstRow();
  // A map of another size, or one without pixels, gives no rows, and the header is then written
  // without a thumbnail.
  if (!row || thumbnail_->GetSize() != XSize(kThumbnailWidth, kThumbnailHeight)) return rows;
  rows.resize(kThumbnailBytes);
  for (LONG y = 0; y < kThumbnailHeight; ++y, row += thumbnail_->GetRowStep()) {
    std::memcpy(&rows[std::size_t(y) * kThumbnailWidth], row, kThumbnailWidth);
  }
  return rows;
}

void FFile::TakeThumbnail(const std::vector<BYTE>& rows) {
  auto map = std::make_unique<XPixelMap>(XSize(kThumbnailWidth, kThumbnailHeight));
  {
    XLocker lock(*map);
    BYTE* row = map->GetFirstRow();
    if (!row) return;  // no pixels could be made: the header is still good, shown without picture
    for (LONG y = 0; y < kThumbnailHeight; ++y, row += map->GetRowStep()) {
      std::memcpy(row, &rows[std::size_t(y) * kThumbnailWidth], kThumbnailWidth);
    }
  }
  thumbnail_ = std::move(map);
}

int FFile::WriteHeader() {
  if (kind_.empty()) return 1;
  // Stays 0 until both the seek and the write have succeeded, so a half-written header is not
  // counted.
  headerValid_ = 0;
  XWorkFileHeader header;
  header.kind = kind_;
  header.format1 = format1_;
  header.format2 = format2_;
  header.byteOrder = 0;
  header.author = author_;
  header.thumbnail = ThumbnailRows();
  // Dropping the map keeps GetHeaderSize in step with a header that was written without a
  // thumbnail.
  if (thumbnail_ && header.thumbnail.empty()) thumbnail_.reset();  // a map without pixels
  const std::vector<BYTE> bytes = EncodeWorkFileHeader(header);
  if (!Seek(0, XFile::kFromStart)) return 0;
  if (!Write(bytes.data(), static_cast<LONG>(bytes.size()))) return 0;
  byteOrder_ = 0;
  headerValid_ = 1;
  return 1;
}

int FFile::FailHeader(const XString& error) {
  headerValid_ = 0;
  Seek(0, XFile::kFromStart);
  errorText_ = error;
  return 0;
}

int FFile::ReadHeader() {
  thumbnail_.reset();
  if (kind_.empty()) return 1;
  headerValid_ = 0;
  std::vector<BYTE> bytes;
  const int read = Capture([&] {
    file_.Seek(XFile::kFromStart, 0);
    const LONG length = file_.GetLength();
    // XFile's Read must deliver the full count, so a file shorter than the largest header is asked
    // for just its own length. A negative length counts as 0.
    bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(std::max<LONG>(length, 0)),
                                       MaxWorkFileHeaderSize(kind_.size())));
    file_.Read(bytes.data(), static_cast<LONG>(bytes.size()));
  });
  if (!read) return FailHeader(errorText_);
  const XWorkFileParse parse = ParseWorkFileHeader(bytes.data(), bytes.size(), &kind_);
  // A header that breaks off gets the end-of-file text; other parse failures get the bad-format
  // text below.
  if (parse.status == XWorkFileStatus::kTruncated) {
    return FailHeader(GetExceptionText(CFileException(CFileException::endOfFile, -1, GetPath().Text())));
  }
  if (parse.status != XWorkFileStatus::kOk) return FailHeader(FormatBadFileFormat(GetPath()));
  // The read above may have run past the header into the activity's data, as it asks for the
  // largest possible header, so the position goes back to the header's real end.
  if (!Seek(static_cast<LONG>(parse.size), XFile::kFromStart)) return FailHeader(errorText_);
  format1_ = parse.header.format1;
  format2_ = parse.header.format2;
  byteOrder_ = parse.header.byteOrder;
  author_ = parse.header.author;
  if (parse.thumbnail) TakeThumbnail(parse.header.thumbnail);
  headerValid_ = 1;
  return 1;
}

void FFile::MakeThumbnail(const XPixelMap& picture) {
  const XSize size(kThumbnailWidth, kThumbnailHeight);
  if (thumbnail_) {
    thumbnail_->Resize(size);
  } else {
    thumbnail_ = std::make_unique<XPixelMap>(size);
  }
  XLocker lock(*thumbnail_);
  XPixelMapDrawer drawer(*thumbnail_);
  const XSize from = picture.GetSize();
  // The target below is one pixel wider and higher than the map; the clip keeps the drawing to the
  // map's own 132 by 100.
  const XRect clip(0, 0, kThumbnailWidth, kThumbnailHeight);
  drawer.DrawPixelMap(picture, XRect(0, 0, from.cx, from.cy),
                      XRect(0, 0, kThumbnailWidth + 1, kThumbnailHeight + 1), &clip, 0);
}

const BYTE* FFile::SkipHeader(int& byteOrder, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  // The null kind accepts a header of whatever kind. On failure byteOrder is left as it was; on
  // success the result points into the caller's buffer and lasts as long as that does.
  const XWorkFileParse parse = ParseWorkFileHeader(bytes, size, nullptr, false);
  if (parse.status != XWorkFileStatus::kOk) return nullptr;
  byteOrder = parse.header.IsSwapped() ? 1 : 0;
  return bytes + parse.size;
}

void FFile::ReportError() const { ShowWorkFileMessage(errorText_); }

XString FormatBadFileFormat(const XFilePath& path) {
  XString text = LoadXString(ids::kBadFileFormat);
  if (text.empty()) text = kBadFileFormatText;
  // Only the first "%1" is replaced, so a "%1" within the path itself stays as it is.
  if (const auto at = text.find("%1"); at != XString::npos) text.replace(at, 2, path.Text());
  return text;
}

void ReportBadFileFormat(const XFilePath& path) { ShowWorkFileMessage(FormatBadFileFormat(path)); }

void ShowWorkFileMessage(const XString& text) {
  if (XApplication* app = GetApplication()) {
    app->Alert(text);
  } else {
    XMessageBox(text, XMB_OK);
  }
}
