/*
 * Puts the IsPublishedArt test in front of the base class's look-ups, so a refused id never gets
 * as far as a file: Has answers false, and the size, read and reference calls throw before the
 * base class is called.
 */
#include "shell/application/FArtFolderFetcher.h"

#include "shell/application/GalleryRings.h"
#include "platform/base/Exceptions.h"

namespace {

void RequirePublished(XResType type, LONG id) {
  if (!IsPublishedArt(type, id)) throw CFileException(CFileException::fileNotFound);
}

}  // namespace

bool FArtFolderFetcher::Has(XResType type, LONG id) {
  return IsPublishedArt(type, id) && XFileResourceFetcher::Has(type, id);
}

LONG FArtFolderFetcher::GetSize(XResType type, LONG id) {
  RequirePublished(type, id);
  return XFileResourceFetcher::GetSize(type, id);
}

void FArtFolderFetcher::Read(XResType type, LONG id, BYTE* buffer) {
  RequirePublished(type, id);
  XFileResourceFetcher::Read(type, id, buffer);
}

XResourceRef* FArtFolderFetcher::NewRef(XResType type, LONG id) {
  RequirePublished(type, id);
  return XFileResourceFetcher::NewRef(type, id);
}
