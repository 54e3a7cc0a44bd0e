#include "framework/core/XPath.h"

#include "framework/core/XMessageBox.h"
#include "platform/machine/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace {

bool EndsWithSeparator(const XString& s, bool slashToo) {
  return !s.empty() && (s.back() == '\\' || (slashToo && s.back() == '/'));
}

// Trailing backslashes removed; one at the first position stays.
XString WithoutTrailingBackslashes(XString s) {
  while (s.size() > 1 && s.back() == '\\') s.pop_back();
  return s;
}

bool Exists(const XString& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The full path of a folder: relative paths are taken from the current folder without making
// anything current.
XString FullPath(const XString& path) {
  char buf[kMaxPathLength + 1];
  const DWORD n = GetFullPathName(path.c_str(), sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return {};
  return XString(buf, n);
}

// When the entry is a symbolic link on the host, removes the link itself (never what it
// points at) and answers true; `ok` tells whether that worked.
bool RemoveIfLink(const std::filesystem::path& hostFolder, const XString& name, bool& ok) {
  if (hostFolder.empty()) return false;
  const std::filesystem::path host = hostFolder / name;
  std::error_code ec;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(host, ec))) return false;
  ok = ::unlink(host.c_str()) == 0;
  return true;
}

bool DeleteTreeAt(const XString& folder, int depth) {
  if (depth > 64) return false;  // deeper than any path of 260 characters can go
  const platform::MappedPath mapped = platform::CurrentMachine().Map(folder);
  if (!mapped.ok() || !mapped.isDirectory) return false;
  const XString prefix = EndsWithSeparator(folder, false) ? folder : folder + "\\";
  // Links first, straight on the host: those that lead off the drive are not even listed to
  // the program, and none is ever followed.
  {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(mapped.host, ec), end; !ec && it != end;
         it.increment(ec)) {
      const XString name = it->path().filename().string();
      bool removed = true;
      if (!name.empty() && name[0] != '.' && RemoveIfLink(mapped.host, name, removed) && !removed) {
        return false;
      }
    }
  }
  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile((prefix + "*.*").c_str(), &fd);
  bool ok = true;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const XString name = fd.cFileName;
      if (name.empty() || name[0] == '.') continue;  // ".", ".." and every dot name stay
      if (prefix.size() + name.size() > kMaxPathLength) {
        ok = false;
        break;
      }
      const XString path = prefix + name;
      if (RemoveIfLink(mapped.host, name, ok)) {
        if (!ok) break;
        continue;
      }
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        ok = DeleteTreeAt(path, depth + 1);
      } else {
        ok = DeleteFile(path.c_str()) != FALSE;
      }
    } while (ok && FindNextFile(h, &fd));
    FindClose(h);
  }
  if (!ok) return false;
  return RemoveDirectory(folder.c_str()) != FALSE;
}

}  // namespace

void ThrowPathTooLong() {
  XMessageBoxById(kPathTooLongMessage, kPathTooLongText, XMB_OK | XMB_ICONSTOP);
  throw CFileException(CFileException::badPath, -1);
}

XFolderPath::XFolderPath(const XFolderPath& parent, const XString& name) {
  XString s = parent.text_;
  if (!s.empty() && s.back() != '\\') s += '\\';
  s += name;
  if (s.size() > kMaxPathLength) ThrowPathTooLong();
  text_ = std::move(s);
}

XFolderPath XFolderPath::GetParent() const {
  const size_t i = text_.rfind('\\');
  return i == XString::npos ? *this : XFolderPath(text_.substr(0, i));
}

XFilePath::XFilePath(const XFolderPath& folder, const XString& name) {
  XString s = folder.Text();
  if (!s.empty() && !EndsWithSeparator(s, true)) s += '\\';
  s += name;
  if (s.size() > kMaxPathLength) ThrowPathTooLong();
  text_ = std::move(s);
}

XFolderPath XFilePath::GetFolder() const {
  const size_t i = text_.rfind('\\');
  return i == XString::npos ? XFolderPath(text_) : XFolderPath(text_.substr(0, i));
}

XString XFilePath::GetName() const {
  const size_t i = text_.rfind('\\');
  return i == XString::npos ? text_ : text_.substr(i + 1);
}

XFolderPath GetAppFolder() {
  char buf[kMaxPathLength + 1] = {};
  const DWORD n = GetModuleFileName(nullptr, buf, kMaxPathLength);
  XString s(buf, n);
  const size_t i = s.rfind('\\');
  return XFolderPath(i == XString::npos ? XString() : s.substr(0, i + 1));
}

void MakeFolderTree(const XFolderPath& folder) {
  const XString path = WithoutTrailingBackslashes(folder.Text());
  if (path.empty() || Exists(path)) return;
  const XString full = FullPath(path);
  if (full.size() < 3) return;
  // "C:\A\B": every prefix ending before a backslash after the root, then the whole path.
  const XString all = full + "\\";
  for (size_t i = 3; i < all.size(); ++i) {
    if (all[i] != '\\') continue;
    const XString prefix = WithoutTrailingBackslashes(all.substr(0, i));
    if (!Exists(prefix)) CreateDirectory(prefix.c_str());  // failures are ignored
  }
}

bool DeleteFolderTree(const XFolderPath& folder) {
  const XString full = FullPath(WithoutTrailingBackslashes(folder.Text()));
  if (full.empty()) return false;
  // A link named as the folder is removed itself.
  const platform::MappedPath parent = platform::CurrentMachine().Map(XFolderPath(full).GetParent().Text());
  bool ok = false;
  if (parent.ok() && RemoveIfLink(parent.host, XFilePath(full).GetName(), ok)) return ok;
  return DeleteTreeAt(full, 0);
}

bool FolderExists(const XFolderPath& folder) {
  const XString path = WithoutTrailingBackslashes(folder.Text());
  return !path.empty() && Exists(path);
}

int MovePath(const XString& oldPath, const XString& newPath) {
  return MoveFile(oldPath.c_str(), newPath.c_str()) ? 0 : -1;
}

bool RemoveFile(const XFilePath& file) { return DeleteFile(file.c_str()) != FALSE; }

bool IsFileReadable(const XFilePath& file) {
  CFile f;
  if (!f.Open(file.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
  f.Abort();
  return true;
}
