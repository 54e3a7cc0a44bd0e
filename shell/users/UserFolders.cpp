/*
 * Maps users to numbered folders on disk and back. A scan goes through the direct entries of the
 * program folder, keeps the directories with a user folder's name that are not links, reads the
 * user's name from each ini file and inserts the acceptable ones in the list. Making a user goes
 * the other way: the lowest free number is taken, the folder made and the name written. No state
 * is kept here; each call asks the file system again, so an answer holds only for that moment.
 */
#include "shell/users/UserFolders.h"

#include "framework/settings/XUserNames.h"
#include "shell/users/CKidIni.h"
#include "shell/users/SUserList.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/users/UserNames.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Trace.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

bool Exists(const XString& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const XString& path) {
  const DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsPlainFile(const XString& path) {
  const DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0 && !IsHostLink(path);
}

// Stops at three characters, so "C:\" keeps its backslash while "C:\NEBRIX\" becomes "C:\NEBRIX".
XString WithoutTrailingBackslash(XString s) {
  while (s.size() > 3 && s.back() == '\\') s.pop_back();
  return s;
}

// The user named in a user folder's ini file, when the folder holds one with an acceptable name.
bool ReadUserOf(const XFolderPath& folder, SUser& user) {
  const XFilePath ini = KidIniPath(folder);
  // Checked before reading, so a missing file, or a folder or link in its place, gives no user.
  if (!IsPlainFile(ini)) return false;
  CKidIni kid(ini);
  kid.Read();
  user.name = NormalizeUserName(kid.GetName());
  user.folder = folder;
  return IsAcceptableUserName(user.name);
}

}  // namespace

XFolderPath GetUsersRootFolder() { return XFolderPath(WithoutTrailingBackslash(GetAppFolder().Text())); }

XFolderPath UserFolderPath(const XFolderPath& programFolder, DWORD number) {
  // Room for even a ten-digit DWORD (3 + 10 + 1 = 14 bytes).
  char name[16];
  std::snprintf(name, sizeof name, "Kid%05u", static_cast<unsigned>(number));
  return XFolderPath(programFolder, name);
}

bool IsUserFolderName(const XString& name) {
  if (name.size() != 8) return false;
  if ((name[0] != 'K' && name[0] != 'k') || (name[1] != 'I' && name[1] != 'i') ||
      (name[2] != 'D' && name[2] != 'd')) {
    return false;
  }
  for (size_t i = 3; i < 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

bool IsUserFolderOf(const XFolderPath& folder, const XFolderPath& programFolder) {
  const XString& text = folder.Text();
  const size_t slash = text.rfind('\\');
  if (slash == XString::npos || !IsUserFolderName(text.substr(slash + 1))) return false;
  // The parent keeps its backslash, since "C:" alone would not mean the drive's root. Both paths
  // are mapped first, so the comparison does not depend on how the caller spelled them.
  const platform::MappedPath parent = platform::CurrentMachine().Map(text.substr(0, slash + 1));
  const platform::MappedPath root = platform::CurrentMachine().Map(programFolder.Text());
  if (!parent.ok() || !root.ok() || parent.windowsPath != root.windowsPath) return false;
  return IsFolder(text) && !IsHostLink(text);
}

bool IsHostLink(const XString& windowsPath) {
  const platform::MappedPath m = platform::CurrentMachine().Map(windowsPath);
  if (!m.ok() || m.host.empty()) return false;
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts; with the
  // error code a missing path gives false instead of an exception.
  return std::filesystem::is_symlink(std::filesystem::symlink_status(m.host, ec));
}

XFilePath KidIniPath(const XFolderPath& userFolder) {
  return XFilePath(userFolder, LoadXString(ids::kKidIniFile));
}

XFilePath UserSettingsPath(const XFolderPath& userFolder, const XString& userName) {
  return XFilePath(userFolder, UserSettingsFileName(userName));
}

bool MakeUserFolder(SUser& record, const XFolderPath& programFolder) {
  for (DWORD n = 0; n <= kLastUserFolderNumber; ++n) {
    const XFolderPath folder = UserFolderPath(programFolder, n);
    // The link is asked for separately, so it takes its number even where the attribute query
    // finds nothing behind it.
    if (Exists(folder.Text()) || IsHostLink(folder.Text())) continue;
    MakeFolderTree(folder);
    // A folder that is not there now ends the search; higher numbers are not tried.
    if (!IsFolder(folder.Text())) return false;
    CKidIni kid(KidIniPath(folder));
    kid.SetName(record.name.substr(0, kMaxUserNameLength));
    if (!kid.Write()) {
      DeleteFolderTree(folder);
      return false;
    }
    // Reached only after the ini file is written, so a false result leaves the record's folder as
    // it was.
    record.folder = folder;
    return true;
  }
  return false;
}

void ScanUserFolders(SUserList& list, const XFolderPath& programFolder) {
  const XString pattern = XFilePath(programFolder, "*.*").Text();
  WIN32_FIND_DATA fd;
  const platform::FindHandle find(FindFirstFile(pattern.c_str(), &fd));
  if (!find.valid()) return;
  do {
    // The name test also drops the "." and ".." entries.
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || !IsUserFolderName(fd.cFileName)) continue;
    const XFolderPath folder(programFolder, fd.cFileName);
    if (IsHostLink(folder.Text())) continue;
    try {
      SUser user;
      if (ReadUserOf(folder, user)) list.InsertUser(std::move(user));
    } catch (const CException& e) {
      // A user whose files cannot be read is left out; the others are listed.
      platform::Trace::Line("users", {{"event", "skipped"}, {"folder", folder.Text()}, {"reason", e.GetErrorMessage()}});
    }
  } while (FindNextFile(find.get(), &fd));
}

void RebuildUserList(SUserList& list) {
  // Emptied first, because a scan only adds.
  list.RemoveAllUsers();
  ScanUserFolders(list, list.GetProgramFolder());
}
