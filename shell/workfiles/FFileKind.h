// One kind of work file that an activity offers in its file dialogs: the kind string its
// header holds (empty: plain files, told by their extension alone), whether a file whose
// header does not match may still be taken by its extension, and the string-table ids of the
// extension (without the dot) and of the description shown in the dialogs' type list.
#pragma once
#include "framework/core/XPath.h"
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

struct FFileKind {
  FFileKind() = default;
  FFileKind(LONG id, XString kind, int acceptByExtension, UINT extensionId, UINT descriptionId)
      : id(id), kind(std::move(kind)), acceptByExtension(acceptByExtension),
        extensionId(extensionId), descriptionId(descriptionId) {}
  // A copy takes the record, not the texts loaded from it (loaded again when needed).
  FFileKind(const FFileKind& other)
      : id(other.id), kind(other.kind), acceptByExtension(other.acceptByExtension),
        extensionId(other.extensionId), descriptionId(other.descriptionId) {}
  FFileKind& operator=(const FFileKind& other);

  // The extension and description texts, loaded from their ids when still empty.
  const XString& GetExtension() const;
  const XString& GetDescription() const;

  // Whether the file at the path is of this kind: its header, read as this kind, is good; or
  // (for a kind without header, or one accepted by extension) the characters after the last
  // "." of its name equal the extension without regard to case. A name without "." is never
  // matched by its extension.
  bool Matches(const XFilePath& path) const;

  LONG id = 0;
  XString kind;
  int acceptByExtension = 0;
  UINT extensionId = 0;
  UINT descriptionId = 0;

 private:
  mutable XString extension_;
  mutable XString description_;
};
