/*
 * Loads a kind's texts on first use and tells whether a file is of the kind, trying its header
 * before its extension.
 */
#include "shell/workfiles/FFileKind.h"

#include "shell/workfiles/FFile.h"
#include "shell/users/UserNames.h"

FFileKind& FFileKind::operator=(const FFileKind& other) {
  if (this == &other) return *this;
  id = other.id;
  kind = other.kind;
  acceptByExtension = other.acceptByExtension;
  extensionId = other.extensionId;
  descriptionId = other.descriptionId;
  // Without this the getters would go on returning the texts of the old ids.
  extension_.clear();
  description_.clear();
  return *this;
}

const XString& FFileKind::GetExtension() const {
  // An empty text counts as not loaded and is looked up again.
  if (extension_.empty()) extension_ = LoadXString(extensionId);
  return extension_;
}

const XString& FFileKind::GetDescription() const {
  if (description_.empty()) description_ = LoadXString(descriptionId);
  return description_;
}

bool FFileKind::Matches(const XFilePath& path) const {
  if (!kind.empty()) {
    FFile file(kind, path);
    if (file.Open(FFile::kRead) && file.ReadHeader()) return true;
    if (!acceptByExtension) return false;
  }
  const XString& text = path.Text();
  const size_t nameStart = text.find_last_of("\\/:");
  const size_t dot = text.rfind('.');
  // A dot before the last separator belongs to a folder, so "A.BMP\PIC" has no extension.
  if (dot == XString::npos || (nameStart != XString::npos && dot < nameStart)) return false;
  const XString& extension = GetExtension();
  return !extension.empty() && UpperUserName(text.substr(dot + 1)) == UpperUserName(extension);
}
