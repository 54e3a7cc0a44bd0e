// A user folder's "ORVNKID.INI": the user's name in [UserInfo] Name.
#pragma once
#include "shell/users/CIniFile.h"

class CKidIni : public CIniFile {
 public:
  CKidIni() = default;
  explicit CKidIni(const XString& path) { SetFileName(path); }

  // The name from the file (empty when missing, at most 255 characters).
  bool Read() override;
  // The name into the file; false when it could not be written.
  bool Write() override;

  const XString& GetName() const { return name_; }
  void SetName(const XString& name) {
    name_ = name;
    dirty_ = true;
  }

 private:
  XString name_ = "Guest";
};
