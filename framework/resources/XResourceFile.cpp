/*
 * Gives the resource code its file lengths, reads at offsets and a test for a missing disc. Paths
 * go through XFilePath or the machine's drive table, and failures of length and range become
 * CFileException carrying the path. An XResourceFile must be opened before ReadAt, which seeks
 * anew on each non-empty read and so does not depend on the previous position.
 */
#include "framework/resources/XResourceFile.h"

#include "framework/core/XPath.h"
#include "platform/base/Exceptions.h"
#include "platform/machine/Machine.h"

#include <cctype>
#include <limits>

XString JoinResourcePath(const XString& folder, const XString& name) {
  return XFilePath(XFolderPath(folder), name).Text();
}

bool IsResourceFileReadable(const XString& path) { return IsFileReadable(XFilePath(path)); }

std::uint64_t ResourceFileLength(const XString& path) {
  XFile file{XFilePath(path)};
  const LONG length = file.GetLength();
  if (length < 0) throw CFileException(CFileException::genericException, -1, path);
  return static_cast<std::uint64_t>(length);
}

bool ResourceDriveReady(const XString& path) {
  const platform::Machine& machine = platform::CurrentMachine();
  char letter = 0;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    letter = path[0];
  } else {
    // A relative path lies on the current drive; a network path names no drive at all.
    const platform::MappedPath m = machine.Map(path);
    if (!m.ok()) return false;
    letter = m.drive;
  }
  const char root[] = {letter, ':', '\\', '\0'};
  const platform::MappedPath m = machine.Map(root);
  return m.ok() && m.exists && m.isDirectory;
}

std::uint64_t XResourceFile::GetLength() {
  const LONG length = file_.GetLength();
  if (length < 0) throw CFileException(CFileException::genericException, -1, path_);
  return static_cast<std::uint64_t>(length);
}

void XResourceFile::ReadAt(std::uint64_t offset, DWORD count, BYTE* buffer) {
  if (!file_.IsOpen()) throw CFileException(CFileException::fileNotFound, -1, path_);
  if (count == 0) return;
  constexpr auto kMax = std::uint64_t(std::numeric_limits<LONG>::max());
  // Seek and Read take a signed LONG, so both values are checked before the casts could turn them
  // negative.
  if (offset > kMax || count > kMax) throw CFileException(CFileException::badSeek, -1, path_);
  file_.Seek(XFile::kFromStart, static_cast<LONG>(offset));
  file_.Read(buffer, static_cast<LONG>(count));
}
