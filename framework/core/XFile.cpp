/*
 * Wraps a CFile with a path and open modes, and adds saves that replace the old file only at the
 * end. A save runs from OpenForSave, which opens a temporary file, through writes, seeks and
 * length changes run by Saving, to CommitSave, which puts the result in place. A non-empty
 * savePath_ marks a save in progress, and saveFailure_ holds its first failed step, which makes
 * Close refuse the commit. Abandon is the way out that keeps the old file.
 */
#include "framework/core/XFile.h"

#include "platform/base/AtomicFile.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/base/WinError.h"

#include <string_view>

namespace {

// What a file must be for a new version to replace it, as the class library's open for
// writing would find: a path whose folder exists, not a folder, not on a read-only drive, not
// read-only itself and not open in this process. Throws CFileException naming the path.
platform::MappedPath CheckReplaceable(const XFilePath& path) {
  const platform::MappedPath m = platform::CurrentMachine().Map(path.Text());
  if (!m.ok()) platform::ThrowWinError(m.error, path.Text());
  if (!m.parentExists) platform::ThrowWinError(ERROR_PATH_NOT_FOUND, path.Text());
  if (m.isDirectory || m.isRoot || platform::DriveIsReadOnly(m.drive)) {
    platform::ThrowWinError(ERROR_ACCESS_DENIED, path.Text());
  }
  if (m.exists && (platform::HostAttributes(m) & FILE_ATTRIBUTE_READONLY)) {
    platform::ThrowWinError(ERROR_ACCESS_DENIED, path.Text());
  }
  if (platform::IsHostFileOpen(m.host)) platform::ThrowWinError(ERROR_SHARING_VIOLATION, path.Text());
  return m;
}

}  // namespace

XFile::XFile(XFilePath path) : path_(std::move(path)) {}

XFile::XFile(const XFolderPath& folder, const XString& name) : path_(folder, name) {}

// A save still open here is dropped, not committed; only Close commits.
XFile::~XFile() { Abandon(); }

template <typename Step>
auto XFile::Saving(Step step) -> decltype(step()) {
  // Outside a save, failures pass through unchanged and are not remembered.
  if (!IsSaving()) return step();
  try {
    return step();
  } catch (CFileException& e) {
    e.m_strFileName = path_.Text();
    // Later failures are often consequences of the first, so the first is kept for Close. The step
    // still throws to its caller.
    if (!saveFailure_) saveFailure_ = e;
    throw;
  }
}

LONG XFile::GetLength() {
  if (open_) return static_cast<LONG>(file_.GetLength());
  CFileStatus status;
  if (!CFile::GetStatus(path_.c_str(), status)) {
    throw CFileException(CFileException::fileNotFound, -1, path_.Text());
  }
  return status.m_size;
}

void XFile::SetLength(LONG bytes) {
  Saving([&] { file_.SetLength(static_cast<DWORD>(bytes < 0 ? 0 : bytes)); });
}

void XFile::Open(int mode) {
  if (mode == kModeSave) {
    // If the open file is itself a save, this commits it, and a failed commit throws before the
    // new save starts.
    if (open_) Close();
    OpenForSave();
    return;
  }
  UINT flags = CFile::typeBinary;
  switch (mode) {
    case kModeRead:
      flags |= CFile::modeRead | CFile::shareDenyWrite;
      break;
    case kModeWrite:
      flags |= CFile::modeWrite | CFile::shareDenyRead;
      break;
    case kModeReadWrite:
      flags |= CFile::modeReadWrite | CFile::shareDenyRead;
      break;
    case kModeRewrite:
      flags |= CFile::modeWrite | CFile::shareDenyRead | CFile::modeCreate;
      break;
    default:
      throw CFileException(CFileException::genericException, -1, path_.Text());
  }
  // Modes 1 and 2 create only a missing file. Should one appear between this check and the open,
  // modeNoTruncate keeps its contents.
  if ((mode == kModeWrite || mode == kModeReadWrite) &&
      GetFileAttributes(path_.c_str()) == INVALID_FILE_ATTRIBUTES) {
    flags |= CFile::modeCreate | CFile::modeNoTruncate;
  }
  // Comes after the mode check, so an unknown mode throws and leaves the file that is open
  // untouched.
  if (open_) Close();
  CFileException error;
  open_ = file_.Open(path_.c_str(), flags, &error) != FALSE;
  if (!open_) throw error;
}

void XFile::OpenForSave() {
  // Checked before anything is created, so a refused save leaves no temporary file behind.
  const platform::MappedPath target = CheckReplaceable(path_);
  const std::string temp = target.windowsPath + platform::TemporarySuffix();
  CFileException error;
  const UINT flags = CFile::typeBinary | CFile::modeWrite | CFile::shareExclusive | CFile::modeCreate;
  if (!file_.Open(temp.c_str(), flags, &error)) {
    error.m_strFileName = path_.Text();
    throw error;
  }
  // Set only after the open succeeded, since IsSaving goes by this path.
  savePath_ = temp;
  saveFailure_.reset();
  open_ = true;
}

void XFile::CommitSave() {
  // Takes the exception by value: Abandon resets saveFailure_, which a reference could be pointing
  // into.
  auto fail = [this](CFileException e) {
    e.m_strFileName = path_.Text();
    Abandon();
    throw e;
  };
  if (saveFailure_) fail(*saveFailure_);
  platform::MappedPath target;
  try {
    file_.Flush();
    file_.Close();
    // The file may have been opened or made read-only since the save began.
    target = CheckReplaceable(path_);
  } catch (const CFileException& e) {
    fail(e);
  }
  // Mapped while savePath_ still holds the path; clearing it then ends the save, whatever the
  // rename returns.
  const platform::MappedPath temp = platform::CurrentMachine().Map(savePath_);
  savePath_.clear();
  open_ = false;
  if (const int err = platform::CommitTemporaryFile(temp.host, target.host)) {
    CFileException::ThrowErrno(err, path_.Text());
  }
}

void XFile::Close() {
  if (IsSaving()) {
    CommitSave();
    return;
  }
  try {
    if (file_.IsOpen()) file_.Close();
  } catch (...) {
    // A failing close is swallowed here, so that outside a save Close does not throw and still
    // ends with open_ false.
    file_.Abort();
  }
  open_ = false;
}

void XFile::Abandon() {
  if (!IsSaving()) {
    file_.Abort();
    open_ = false;
    return;
  }
  // The temporary file was opened with shareExclusive, so it has to be closed before it can be
  // deleted.
  file_.Abort();
  DeleteFile(savePath_.c_str());
  savePath_.clear();
  saveFailure_.reset();
  open_ = false;
}

LONG XFile::Seek(int origin, LONG offset) {
  UINT from = CFile::begin;
  // Any origin other than these two counts from the start.
  if (origin == kFromEnd) from = CFile::end;
  if (origin == kFromCurrent) from = CFile::current;
  // Remembered like a write, because after a failed seek later writes would land in the wrong
  // place.
  return Saving([&] { return file_.Seek(offset, from); });
}

LONG XFile::GetPosition() { return static_cast<LONG>(file_.GetPosition()); }

void XFile::Read(void* buffer, LONG count) {
  if (count <= 0) return;
  const UINT got = file_.Read(buffer, static_cast<UINT>(count));
  // A short read has already filled part of the buffer and moved the position when this throws.
  if (got < static_cast<UINT>(count)) throw CFileException(CFileException::endOfFile, -1);
}

void XFile::Write(const void* buffer, LONG count) {
  if (count <= 0) return;
  Saving([&] { file_.Write(buffer, static_cast<UINT>(count)); });
}

void XFile::TruncateHere() {
  Saving([&] {
    // After 60 bytes are written over a 100-byte file, the position is 60 and the last 40 bytes
    // are cut; the seek then makes sure writing goes on from there.
    const DWORD pos = file_.GetPosition();
    file_.SetLength(pos);
    file_.Seek(static_cast<LONG>(pos), CFile::begin);
  });
}

void XFile::SaveWholeFile(const XFilePath& path, const void* data, size_t size) {
  const platform::MappedPath m = CheckReplaceable(path);
  // The explicit size lets the data contain zero bytes.
  const int err = platform::WriteFileAtomically(
      m.host, std::string_view(static_cast<const char*>(data), size));
  if (err != 0) CFileException::ThrowErrno(err, path.Text());
}
