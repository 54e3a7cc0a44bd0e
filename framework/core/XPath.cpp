#include "framework/core/XPath.h"

#include "framework/core/XMessageBox.h"
#include "platform/Exceptions.h"
#include "platform/Machine.h"

namespace {

bool EndsWithSeparator(const XString& s, bool slashToo) {
  return !s.empty() && (s.back() == '\\' || (slashToo && s.back() == '/'));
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
