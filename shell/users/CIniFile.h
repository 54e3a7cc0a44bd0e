// A small ini file read and written as a whole record: the file's name, whether it has been
// read, and whether the record has changes that are not yet in the file. Destroying a record
// with changes writes it through this class's own Write, so a derived record's data are
// written only by its own Write, never by the destruction.
#pragma once
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

class CIniFile {
 public:
  CIniFile() = default;
  virtual ~CIniFile();
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;

  // Loaded 1, dirty 0. Answers whether the file could be read.
  virtual bool Read();
  // Dirty 0. Answers whether everything reached the file.
  virtual bool Write();

  void SetFileName(const XString& path) { fileName_ = path; }
  const XString& GetFileName() const { return fileName_; }
  bool IsLoaded() const { return loaded_; }
  bool IsDirty() const { return dirty_; }

  // The file's value of (section, key), at most 255 characters; the default when a string id
  // has no text.
  XString GetString(UINT sectionId, UINT keyId, const XString& def) const;
  // Writes one value; false when a string id has no text or the file cannot be written.
  bool WriteString(UINT sectionId, UINT keyId, const XString& value) const;

 protected:
  bool loaded_ = false;
  bool dirty_ = false;

 private:
  XString fileName_ = "kid.ini";
};
