#include "framework/resources/XElfFetcher.h"

#include "framework/services/XMachineServices.h"
#include "platform/base/Exceptions.h"

XElfFetcher* NewElfFetcher(const XString& path) {
  XReferenceHolder<XElfFetcher> fetcher(new XElfFetcher(path));
  fetcher->Open();
  return fetcher.release();
}

XElfFetcher::XElfFetcher(const XString& path)
    : XResourceFetcher('Elf '), file_(path), driveLetter_(path.empty() ? 0 : path[0]) {}

XElfFetcher::~XElfFetcher() {
  // The base releases the cached references after this; those still in use were detached
  // by the final release, so none reads from the closed file.
  file_.Close();
  open_ = false;
}

namespace {

// The drive is tested on the Windows 95 family (not Windows NT, major version 4 or more), the
// version the platform reports; Windows NT made no such test.
bool TestsDrives() {
  const DWORD version = GetOSVersionWord();
  return (version & 0x80000000u) != 0 && (version & 0xFFu) >= 4;
}

}  // namespace

void XElfFetcher::TestDrive() const {
  if (!TestsDrives()) return;
  if (!ResourceDriveReady(file_.GetPath()))
    throw CFileException(CFileException::hardIO, -1, file_.GetPath());
}

void XElfFetcher::Open() {
  TestDrive();
  file_.Open();
  open_ = true;
  try {
    directory_ = ReadElfDirectory(file_.GetLength(), [this](DWORD offset, DWORD count, BYTE* buffer) {
      ReadAt(offset, count, buffer);
    });
  } catch (CFileException& e) {
    // The directory reader knows no file: the report names the archive.
    file_.Close();
    open_ = false;
    if (e.m_strFileName.empty()) e.m_strFileName = file_.GetPath();
    throw;
  } catch (...) {
    file_.Close();
    open_ = false;
    throw;
  }
}

void XElfFetcher::ReadAt(DWORD offset, DWORD count, BYTE* buffer) {
  if (!open_) throw CFileException(CFileException::fileNotFound, -1, file_.GetPath());
  TestDrive();
  file_.ReadAt(offset, count, buffer);
}

const XElfEntry* XElfFetcher::Find(XResType type, LONG id) {
  if (last_ && lastType_ == type && lastId_ == id) return last_;
  ++searches_;
  const XElfEntry* found = directory_.Find(type, id);
  if (found) {
    last_ = found;
    lastType_ = type;
    lastId_ = id;
  }
  return found;
}

const XElfEntry& XElfFetcher::Entry(XResType type, LONG id) {
  const XElfEntry* e = Find(type, id);
  if (!e) throw CResourceException();
  return *e;
}

bool XElfFetcher::Has(XResType type, LONG id) { return Find(type, id) != nullptr; }

LONG XElfFetcher::GetSize(XResType type, LONG id) { return Entry(type, id).size; }

void XElfFetcher::Read(XResType type, LONG id, BYTE* buffer) {
  const XElfEntry& e = Entry(type, id);
  ReadAt(e.offset, static_cast<DWORD>(e.size), buffer);
}

XResourceRef* XElfFetcher::NewRef(XResType type, LONG id) {
  return new XElfResourceRef(this, Entry(type, id));
}

XElfResourceRef::XElfResourceRef(XElfFetcher* archive, const XElfEntry& entry)
    : archive_(archive), entrySize_(entry.size), entryOffset_(entry.offset),
      swap_(archive->NeedsSwap()) {
  dataSize_ = entry.size;
}

void XElfResourceRef::ReadData(BYTE* buffer) {
  if (!archive_) throw CFileException(CFileException::fileNotFound);
  archive_->ReadAt(entryOffset_, static_cast<DWORD>(entrySize_), buffer);
}
