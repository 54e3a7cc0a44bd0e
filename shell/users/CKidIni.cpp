#include "shell/users/CKidIni.h"

#include "shell/resources/ShellStringIds.h"

namespace {

// The profile reader drops one pair of quotes around a value: a name that begins and ends
// with the same quote character is written inside a further pair, so it reads back whole.
XString QuotedForProfile(const XString& name) {
  if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') && name.back() == name.front()) {
    return "\"" + name + "\"";
  }
  return name;
}

}  // namespace

bool CKidIni::Read() {
  name_ = GetString(ids::kSectionUserInfo, ids::kUserInfoName, "");
  return CIniFile::Read();
}

bool CKidIni::Write() {
  const bool written = WriteString(ids::kSectionUserInfo, ids::kUserInfoName, QuotedForProfile(name_));
  CIniFile::Write();
  return written;
}
