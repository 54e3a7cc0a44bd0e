/*
 * Serves resources from loose files in one folder, turning a type and an id into a path and asking
 * the disk at each call. PathOf is the gate for lookups: it returns an empty path for a type that
 * cannot name a file, which Has reports as absent and the other calls turn into fileNotFound. A
 * reference measures its file when it is made and opens it again when the bytes are wanted.
 */
#include "framework/resources/XFileResourceFetcher.h"

#include "framework/resources/XResourceFile.h"
#include "platform/base/Exceptions.h"

#include <limits>
#include <string>

namespace {

LONG CheckedLength(const XString& path, std::uint64_t length) {
  // A resource size is a signed 32-bit count.
  if (length > std::uint64_t(std::numeric_limits<LONG>::max()))
    throw CFileException(CFileException::genericException, -1, path);
  return static_cast<LONG>(length);
}

// The size must come from CheckedLength: a negative one would turn into a huge unsigned count in
// the cast.
void ReadWhole(const XString& path, std::uint64_t offset, LONG size, BYTE* buffer) {
  XResourceFile file(path);
  file.Open();
  file.ReadAt(offset, static_cast<DWORD>(size), buffer);
}

}  // namespace

// Types that differ only in their fourth character share a file name.
XString MakeResourceFileName(XResType type, LONG id) {
  return std::to_string(id) + "." + ResTypeToText(type).substr(0, 3);
}

XFileResourceFetcher::XFileResourceFetcher(XFolderPath folder)
    : XResourceFetcher('File'), folder_(std::move(folder)) {}

XFileResourceFetcher* NewFileResourceFetcher(const XFolderPath& folder) {
  return new XFileResourceFetcher(folder);
}

XString XFileResourceFetcher::PathOf(XResType type, LONG id) const {
  // A type is four characters of program text; one that holds a separator or a control
  // character would name some other file, so it names none.
  for (char c : ResTypeToText(type).substr(0, 3))
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return {};
  return JoinResourcePath(folder_, MakeResourceFileName(type, id));
}

bool XFileResourceFetcher::Has(XResType type, LONG id) {
  const XString path = PathOf(type, id);
  return !path.empty() && IsResourceFileReadable(path);
}

LONG XFileResourceFetcher::GetSize(XResType type, LONG id) {
  const XString path = PathOf(type, id);
  if (path.empty()) throw CFileException(CFileException::fileNotFound);
  return CheckedLength(path, ResourceFileLength(path));
}

void XFileResourceFetcher::Read(XResType type, LONG id, BYTE* buffer) {
  // Throws before anything is read when the type names no file, so the path below is never empty.
  // The buffer must hold this many bytes.
  const LONG size = GetSize(type, id);
  ReadWhole(PathOf(type, id), 0, size, buffer);
}

XResourceRef* XFileResourceFetcher::NewRef(XResType type, LONG id) {
  const XString path = PathOf(type, id);
  if (path.empty()) throw CFileException(CFileException::fileNotFound);
  return new XFileResourceRef(path);
}

XFileResourceRef::XFileResourceRef(XFilePath path) : path_(std::move(path)) {
  // Uses the member, since the parameter has already been moved from.
  dataSize_ = CheckedLength(path_, ResourceFileLength(path_));
}

void XFileResourceRef::ReadData(BYTE* buffer) {
  ReadWhole(path_, std::uint64_t(readOffset_), dataSize_, buffer);
}
