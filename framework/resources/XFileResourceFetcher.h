// Resources stored one per file in a folder, named by the id and the type: the id in decimal
// (a minus sign for negative ids), a dot and the first three characters of the type, such as
// "690003.RBT" for 'RBT ' 690003 and "-5.PCX" for 'PCX ' -5. A loose file holds exactly the
// bytes of the resource, in the reader's byte order.
#pragma once
#include "framework/core/XPath.h"
#include "framework/core/XString.h"
#include "framework/formats/XResType.h"
#include "framework/resources/XResourceFetcher.h"
#include "framework/resources/XResourceRef.h"

// The loose-file name of (type, id).
XString MakeResourceFileName(XResType type, LONG id);

class XFileResourceFetcher : public XResourceFetcher {
 public:
  explicit XFileResourceFetcher(XFolderPath folder);

  // The file folder\name opens for reading.
  bool Has(XResType type, LONG id) override;
  // The file's length; a missing file throws CFileException fileNotFound.
  LONG GetSize(XResType type, LONG id) override;
  void Read(XResType type, LONG id, BYTE* buffer) override;
  // An XFileResourceRef on the file, which measures it at once.
  XResourceRef* NewRef(XResType type, LONG id) override;

  const XFolderPath& GetFolder() const { return folder_; }
  // The path of the file that holds (type, id); empty when the type cannot name a file.
  XString PathOf(XResType type, LONG id) const;

 private:
  XFolderPath folder_;
};

// A fetcher on folder with one reference for the caller, who registers it.
XFileResourceFetcher* NewFileResourceFetcher(const XFolderPath& folder);

// The whole of one loose file.
class XFileResourceRef : public XMemHandleResourceRef {
 public:
  // Measures the file: a missing file throws CFileException fileNotFound and makes nothing.
  explicit XFileResourceRef(XFilePath path);
  const XFilePath& GetPath() const { return path_; }

 protected:
  void ReadData(BYTE* buffer) override;

 private:
  XFilePath path_;
  LONG readOffset_ = 0;
};
