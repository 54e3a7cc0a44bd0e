// The resource source on the art folder, the folder that holds the user folders. Users can
// write there, so it serves nothing but the published works of the gallery rings ('RXM '
// 490000+n, 'RBT ' 690000+n, 'PCX ' 790500+n, n below 20): any other file placed there (a
// text, a picture under another id) is never taken for one of the program's resources.
#pragma once
#include "framework/resources/XFileResourceFetcher.h"

class FArtFolderFetcher : public XFileResourceFetcher {
 public:
  explicit FArtFolderFetcher(XFolderPath folder) : XFileResourceFetcher(std::move(folder)) {}

  bool Has(XResType type, LONG id) override;
  // Anything but a published work: CFileException fileNotFound, as a missing file.
  LONG GetSize(XResType type, LONG id) override;
  void Read(XResType type, LONG id, BYTE* buffer) override;
  XResourceRef* NewRef(XResType type, LONG id) override;
};
